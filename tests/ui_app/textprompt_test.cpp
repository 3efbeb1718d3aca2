// The one-line text question: it takes no more than its limit, shows a good part of it at once,
// and tells a cancel from an empty answer.
#include "ui/widgets/textprompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

// Runs ui::askText through four table rows. For each, a zero-delay timer fires inside the dialog's
// own event loop, measures the input field, types the text one character at a time and closes with
// Return or Escape. The answer and the measured width are checked once the call returns.
class TextPromptTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void remarkOf120CharactersShowsHalfOfItAndKeepsTheLimit() {
        struct Case {
            QString typed;
            bool accept;
            std::optional<QString> answer;
        };
        // Ten characters over the limit: the first 120 must come back and the last ten key presses
        // must change nothing.
        const QString long130 = QString(130, u'x');
        const Case cases[] = {
            {u"Salvare inainte de inventar, \u0219coala"_s, true,
             u"Salvare inainte de inventar, \u0219coala"_s},
            {long130, true, long130.left(120)},
            {QString(), true, QString()},
            {u"renunt"_s, false, std::nullopt},
        };
        for (const Case& c : cases) {
            int width = 0, wanted = 0;
            // Has to be queued before askText, which returns only after the dialog has closed.
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                QVERIFY(dialog);
                auto* edit = dialog->findChild<QLineEdit*>();
                QVERIFY(edit);
                width = edit->contentsRect().width();
                // Sixty characters are half of the limit; at an average of 7 pixels each the field
                // needs 420.
                wanted = edit->fontMetrics().averageCharWidth() * 60;
                for (const QChar ch : c.typed) { // as a Romanian keyboard types, ș included
                    QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
                    QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
                }
                QTest::keyClick(edit, c.accept ? Qt::Key_Return : Qt::Key_Escape);
            });
            const std::optional<QString> answer =
                ui::askText(nullptr, u"Transmitere salvare"_s, u"Observatii"_s, 120);
            QCOMPARE(answer, c.answer);
            QVERIFY2(width >= wanted, qPrintable(u"%1 < %2"_s.arg(width).arg(wanted)));
        }
    }
};

QTEST_MAIN(TextPromptTest)
#include "textprompt_test.moc"
