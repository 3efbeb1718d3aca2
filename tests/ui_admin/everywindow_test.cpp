// Every window of the program, as the program creates and wires them, walked offscreen while the
// main window is up: every field that takes a number is the one number field and reads a
// decimal comma as a decimal point.
#include "../programinstall.h"
#include "platform/scriptedinteraction.h"
#include "ui/app/programwindows.h"
#include "ui/widgets/numberfield.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `walk` over the program's windows while its main window is shown, then closes it.
void withEveryWindow(const std::function<void(const QList<QWidget*>& windows)>& walk) {
    testkit::ProgramInstall install(u"PC - clerk"_s);
    platform::ScriptedInteraction ui;
    ui::ProgramWindows windows(install.env, ui);
    windows.loadAdministration();
    QTimer::singleShot(0, [&] {
        QList<QWidget*> all;
        for (QWidget* w : QApplication::allWidgets())
            if (w->isWindow() && !w->objectName().isEmpty())
                all.append(w);
        walk(all);
        ui.answers.enqueue(platform::Answer::Nu); // no copy of today's data
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "Form3"_L1)
                w->close();
    });
    QTimer::singleShot(20000, [] { // should a check fail, the main window still closes
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    });
    windows.showMainWindow(u"Terragest  ver.1.0134"_s, u"Lucru local."_s);
}

// A field takes numbers when its validator refuses a letter and takes a digit.
bool takesNumbers(const QLineEdit* edit) {
    const QValidator* v = edit->validator();
    if (!v)
        return false;
    QString letter = u"a"_s, digit = u"7"_s;
    int pos = 1;
    return v->validate(letter, pos) == QValidator::Invalid &&
           v->validate(digit, pos) != QValidator::Invalid;
}

// What the field shows after `keys` were typed into it, empty before.
QString typed(QLineEdit* edit, const QString& keys) {
    edit->clear();
    QTest::keyClicks(edit, keys);
    return edit->text();
}

QString nameOf(const QLineEdit* edit) {
    return edit->window()->objectName() + u'/' +
           (edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName());
}

} // namespace

class EveryWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyNumberFieldTakesACommaAsTheDecimalPoint() {
        QSet<QString> seen;
        QStringList faults;
        withEveryWindow([&](const QList<QWidget*>& windows) {
            for (QWidget* window : windows)
                for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
                    if (!takesNumbers(edit))
                        continue;
                    const QString name = nameOf(edit);
                    seen.insert(name);
                    const auto* number =
                        qobject_cast<const ui::NumberValidator*>(edit->validator());
                    if (!number) {
                        faults << name + u": a validator of its own"_s;
                        continue;
                    }
                    // Typed as a user types, whatever state the window is in.
                    const bool enabled = edit->isEnabled(), readOnly = edit->isReadOnly();
                    edit->setEnabled(true);
                    edit->setReadOnly(false);
                    const QString comma = typed(edit, u"2,5"_s), point = typed(edit, u"2.5"_s);
                    edit->setReadOnly(readOnly);
                    edit->setEnabled(enabled);
                    if (comma != point)
                        faults << name + u": \"2,5\" gives "_s + comma + u", \"2.5\" gives "_s +
                                      point;
                    else if (number->decimals() > 0 && comma != u"2.5"_s)
                        faults << name + u": \"2,5\" gives "_s + comma;
                    else if (number->decimals() == 0 && comma.contains(u'.'))
                        faults << name + u": a whole number took "_s + comma;
                }
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk reached the windows of every subsystem.
        for (const QString& field : {u"TAddPret/Pret"_s, u"TAddParc/Supraf"_s, u"TAddParc/Siruta"_s,
                                     u"TAddCon/Valoare"_s, u"TEvidente/NrCon"_s})
            QVERIFY2(seen.contains(field),
                     qPrintable(QStringList(seen.begin(), seen.end()).join(u' ')));
    }
};

QTEST_MAIN(EveryWindowTest)
#include "everywindow_test.moc"
