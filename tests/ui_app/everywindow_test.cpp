// Every window of the program, as the program creates and wires them, walked offscreen while the
// main window is up: every field that takes a number is the one number field and reads a
// decimal comma as a decimal point; on a 1280 x 800 screen, over a generated commune, no label,
// button, title or column cuts its text. Widths are measured with each widget's own font and
// size hints, so the check holds whatever fonts the machine has.
#include "datagen/generator.h"
#include "platform/scriptedinteraction.h"
#include "testkit/programfolder.h"
#include "textfit.h"
#include "ui/app/programwindows.h"
#include "ui/contracts/tevidente.h"
#include "ui/contracts/tlistasuprafete.h"
#include "ui/widgets/numberfield.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `walk` over the program's windows while its main window is shown, then closes it; with
// `contracts`, over a generated commune of that many contracts.
void withEveryWindow(const std::function<void(const QList<QWidget*>& windows)>& walk,
                     int contracts = 0) {
    testkit::ProgramFolder install(
        testkit::Layout().withTables().homeInside().forUser(u"PC - clerk"_s));
    if (contracts > 0) {
        datagen::Options options;
        options.contracts = contracts;
        options.distinctNames = true;
        QDir(install.env.dataFolder).removeRecursively(); // the generator makes the tables
        QDir().mkpath(install.env.dataFolder);
        datagen::generate(install.env.dataFolder, options);
    }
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

    // In the style of each system the program runs on (both exist everywhere).
    void everyWindowFitsItsTextsAt1280x800_data() {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << u"Fusion"_s;
        QTest::newRow("Windows") << u"Windows"_s;
    }

    // On a 1280 x 800 screen, with a commune's names, codes and surfaces in the lists.
    void everyWindowFitsItsTextsAt1280x800() {
        QFETCH(const QString, style);
        QStyle* chosen = QStyleFactory::create(style);
        QVERIFY2(chosen, qPrintable(style));
        const QString before = QApplication::style()->name();
        QApplication::setStyle(chosen);
        const auto restore = qScopeGuard([&] { QApplication::setStyle(before); });
        QStringList faults;
        QStringList walked;
        withEveryWindow(
            [&](const QList<QWidget*>& windows) {
                for (QWidget* window : windows) {
                    if (window->inherits("QMenu") || window->objectName() == "Form1"_L1)
                        continue;
                    if (auto* reg = qobject_cast<TEvidente*>(window))
                        reg->ShowRegister();
                    else if (auto* surfaces = qobject_cast<TListaSuprafete*>(window))
                        surfaces->ListaSupClick();
                    else
                        window->show();
                    // Opened as it opens, within the screen.
                    window->resize(window->size().boundedTo(QSize(1280, 800)));
                    QApplication::processEvents();
                    walked << window->objectName();
                    faults << testkit::textCuts(window);
                    // The surfaces list shows every column of a parcel without scrolling.
                    if (auto* surfaces = qobject_cast<TListaSuprafete*>(window)) {
                        auto* grid = surfaces->findChild<QAbstractScrollArea*>(u"SMDBGrid1"_s);
                        if (!grid)
                            faults << u"TListaSuprafete: no grid SMDBGrid1"_s;
                        else if (grid->horizontalScrollBar()->maximum() > 0)
                            faults << u"TListaSuprafete/SMDBGrid1: its columns are %1 px wider "
                                      "than the grid"_s.arg(grid->horizontalScrollBar()->maximum());
                    }
                    if (const QString dir = qEnvironmentVariable("TERRAGEST_RENDER_DIR");
                        !dir.isEmpty())
                        window->grab().save(dir + u'/' + window->objectName() + u'-' + style +
                                            u".png"_s);
                    if (window->objectName() != "Form3"_L1)
                        window->hide();
                }
            },
            60);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk saw the windows of every subsystem.
        for (const QString& name :
             {u"Form3"_s, u"TForm4"_s, u"Sugestii"_s, u"NetF"_s, u"TEvidente"_s, u"TAddCon"_s,
              u"TAddParc"_s, u"TListaSuprafete"_s, u"TPlatiF"_s, u"TAddDP"_s, u"TAddP"_s,
              u"TFiltrare"_s, u"TSelPlatiP"_s})
            QVERIFY2(walked.contains(name), qPrintable(walked.join(u' ')));
    }
};

QTEST_MAIN(EveryWindowTest)
#include "everywindow_test.moc"
