// The message box: buttons by bits and their places, the kinds, focus, Esc and the beep; and the
// typed seam that shows it.
#include "modal.h"
#include "platform/interaction.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/widgetinteraction.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using ui::TErori;

using namespace Qt::Literals::StringLiterals;

// Drives the message box at two levels: the numeric one, where `prepare` only lays the box out and
// `Mesaj` runs it and returns a number, and the typed one, where `WidgetInteraction` wraps the
// same box. Tests that run the box hand `test::whenModal` an action first, because `Mesaj` and
// `message` return only after the box has closed. What is true only while the box is open, such as
// its title or visible buttons, is therefore captured inside that action and compared afterwards.
class TEroriTest : public QObject {
    Q_OBJECT
private:
    QPushButton* button(TErori& box, const char* name) {
        return box.findChild<QPushButton*>(QLatin1String(name));
    }

private Q_SLOTS:
    // The bits are 1 for BE1, 2 for BE2, 4 for BE4 and 8 for BE3, so 12 shows BE3 and BE4 in that
    // order, by name and not by bit value. Buttons are 72 wide: two stand 138 apart, a gap of 66,
    // three 103 apart, a gap of 31, and four 83 apart, a gap of 11. In these rows the first
    // button's left is one less than the gap: 65, 30 and 10.
    void buttonsArePlacedByTheGapRule_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<int>>("lefts");
        QTest::newRow("OK") << 4 << QStringList{u"BE4"_s} << QList<int>{134};
        QTest::newRow("Da Nu") << 3 << QStringList{u"BE1"_s, u"BE2"_s} << QList<int>{65, 203};
        QTest::newRow("OK Renunt: Renunt first")
            << 12 << QStringList{u"BE3"_s, u"BE4"_s} << QList<int>{65, 203};
        QTest::newRow("Da Nu Renunt")
            << 11 << QStringList{u"BE1"_s, u"BE2"_s, u"BE3"_s} << QList<int>{30, 133, 236};
        QTest::newRow("all four") << 15 << QStringList{u"BE1"_s, u"BE2"_s, u"BE3"_s, u"BE4"_s}
                                  << QList<int>{10, 93, 176, 259};
        QTest::newRow("bits above 8 ignored")
            << (16 | 2) << QStringList{u"BE2"_s} << QList<int>{134};
    }
    void buttonsArePlacedByTheGapRule() {
        QFETCH(int, buttons);
        QFETCH(QStringList, shown);
        QFETCH(QList<int>, lefts);
        TErori box;
        box.prepare(QStringLiteral("H"), QStringLiteral("T"), buttons, 2);
        for (const char* name : {"BE1", "BE2", "BE3", "BE4"}) {
            QPushButton* b = button(box, name);
            QVERIFY(b);
            // Also the index into `lefts`, which runs parallel to `shown`; -1 means that the
            // button must be hidden.
            const qsizetype at = shown.indexOf(QLatin1String(name));
            // `isHidden` gives the button's own state, whereas `isVisible` would also depend on
            // the box being on screen.
            QCOMPARE(!b->isHidden(), at >= 0);
            if (at >= 0) {
                QCOMPARE(b->x(), lefts[at]);
                QCOMPARE(b->y(), 138);
                QCOMPARE(b->size(), QSize(72, 25));
            }
        }
        // The captions are compared in every row, on hidden buttons too, so they must not depend
        // on the bits.
        QCOMPARE(button(box, "BE1")->text(), QStringLiteral("&Da"));
        QCOMPARE(button(box, "BE2")->text(), QStringLiteral("&Nu"));
        QCOMPARE(button(box, "BE3")->text(), QStringLiteral("&Renunt"));
        QCOMPARE(button(box, "BE4")->text(), QStringLiteral("&OK"));
    }

    void layoutOfTheBox() {
        TErori box;
        box.prepare(QStringLiteral("Titlu"), QStringLiteral("Un text\npe doua randuri"), 4, 0);
        // The box keeps a fixed size, and the text area is 65 high from y 56, so it ends at 121,
        // above the buttons at 138.
        QCOMPARE(box.size(), QSize(336, 171));
        auto* text = box.findChild<QLabel*>(QStringLiteral("EroText"));
        QVERIFY(text);
        QCOMPARE(text->geometry(), QRect(8, 56, 321, 65));
        QCOMPARE(text->text(), QStringLiteral("Un text\npe doua randuri"));
        QVERIFY(text->wordWrap());
        QCOMPARE(text->alignment(), Qt::AlignCenter);
        auto* heading = box.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(heading->pos(), QPoint(48, 16));
        QVERIFY(heading->font().bold());
        QCOMPARE(heading->text(), QStringLiteral("Titlu"));
        QCOMPARE(box.palette().color(QPalette::Window), QColor(239, 239, 239));
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void kindsGiveTitleAndBeep_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("beeps");
        QTest::newRow("0 warning") << 0 << u"Atentie !"_s << 0;
        QTest::newRow("1 error") << 1 << u"Eroare"_s << 1;
        QTest::newRow("2 information") << 2 << u"Informatie"_s << 0;
        QTest::newRow("3 confirmation") << 3 << u"Confirmare"_s << 0;
        // A kind outside 0 to 3, negative ones included, falls back to the error title and its
        // single beep.
        QTest::newRow("7 is an error too") << 7 << u"Eroare"_s << 1;
        QTest::newRow("-1 is an error too") << -1 << u"Eroare"_s << 1;
    }
    void kindsGiveTitleAndBeep() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, beeps);
        TErori box;
        int beeped = 0;
        box.setBeep([&] { ++beeped; });
        QString seenTitle;
        test::whenModal([&](QWidget* w) {
            seenTitle = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        // Esc gives 2 even though only OK is shown, so the result doesn't need a Renunt button.
        QCOMPARE(box.Mesaj(QStringLiteral("H"), QStringLiteral("T"), 4, kind), 2);
        QCOMPARE(seenTitle, title);
        QCOMPARE(beeped, beeps);
    }

    void noButtons_returns2WithoutShowingOrBeeping() {
        TErori box;
        int beeped = 0;
        box.setBeep([&] { ++beeped; });
        // Kind 1 would beep if the box were run, so a count of 0 shows that the call returns
        // before that step. No modal action is set here: a box that did open would have nothing to
        // close it.
        QCOMPARE(box.Mesaj(QStringLiteral("H"), QStringLiteral("T"), 0, 1), 2);
        QVERIFY(!box.isVisible());
        QCOMPARE(beeped, 0);
    }

    void answers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press"); // a button's name, "Enter" or "Esc"
        QTest::addColumn<int>("result");
        QTest::newRow("Da") << 3 << u"BE1"_s << 6;
        QTest::newRow("Nu") << 3 << u"BE2"_s << 7;
        QTest::newRow("Renunt") << 12 << u"BE3"_s << 2;
        QTest::newRow("OK") << 12 << u"BE4"_s << 1;
        // Enter goes to the button with the focus, which is the first one shown: BE1 for 3, but
        // BE3 for 12, hence 2 and not OK's 1.
        QTest::newRow("Enter presses Da first") << 3 << u"Enter"_s << 6;
        QTest::newRow("Enter presses Renunt before OK") << 12 << u"Enter"_s << 2;
        QTest::newRow("Enter on OK alone") << 4 << u"Enter"_s << 1;
        QTest::newRow("Esc") << 3 << u"Esc"_s << 2;
    }
    void answers() {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, result);
        TErori box;
        box.setBeep([] {});
        test::whenModal([&](QWidget* w) {
            // The key is sent to the focused widget because the focus is what is being tested; the
            // box itself takes it only when no widget has the focus.
            if (press == QLatin1String("Enter"))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                                Qt::Key_Return);
            else if (press == QLatin1String("Esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(press)->click();
        });
        QCOMPARE(box.Mesaj(QStringLiteral("H"), QStringLiteral("T"), buttons, 3), result);
    }

    // The seam's typed buttons and kinds reach the box, and the button pressed comes back typed.
    void seamShowsTheTypedButtonsAndAnswersTyped() {
        using platform::Answer;
        using platform::Button;
        using platform::MessageKind;
        struct Case {
            platform::Buttons buttons;
            MessageKind kind;
            const char* press;
            Answer answer;
            QString title;
            QStringList shown;
        };
        // Between them the four cases use each kind once and press each button once, so a swapped
        // mapping of either shows up.
        const Case cases[] = {
            {Button::Da | Button::Nu,
             MessageKind::Confirmation,
             "BE2",
             Answer::Nu,
             u"Confirmare"_s,
             {u"BE1"_s, u"BE2"_s}},
            {Button::Da | Button::Nu,
             MessageKind::Warning,
             "BE1",
             Answer::Da,
             u"Atentie !"_s,
             {u"BE1"_s, u"BE2"_s}},
            {Button::Ok, MessageKind::Error, "BE4", Answer::Ok, u"Eroare"_s, {u"BE4"_s}},
            {Button::Ok | Button::Renunt,
             MessageKind::Information,
             "BE3",
             Answer::Renunt,
             u"Informatie"_s,
             {u"BE3"_s, u"BE4"_s}},
        };
        for (const Case& c : cases) {
            TErori box;
            ui::TContor progress;
            ui::WidgetInteraction seam(box, progress);
            // The beep is replaced through the seam, which keeps the Error case silent.
            seam.setBeep([] {});
            QString title;
            QStringList shown;
            test::whenModal([&](QWidget* w) {
                title = w->windowTitle();
                // Visibility is read before the click below, since closing the box hides its
                // buttons as well.
                for (QPushButton* b : w->findChildren<QPushButton*>())
                    if (b->isVisible())
                        shown.append(b->objectName());
                w->findChild<QPushButton*>(QLatin1String(c.press))->click();
            });
            QCOMPARE(seam.message(u"H"_s, u"T"_s, c.buttons, c.kind), c.answer);
            QCOMPARE(title, c.title);
            // `findChildren` gives no order by name, so the names are sorted to match the expected
            // lists, which are written in name order.
            shown.sort();
            QCOMPARE(shown, c.shown);
        }
    }

    // Closing the window counts like Esc: 2, although the buttons offered are Da and Nu, whose own
    // results are 6 and 7.
    void closeBoxReturns2() {
        TErori box;
        test::whenModal([](QWidget* w) { w->close(); });
        QCOMPARE(box.Mesaj(QStringLiteral("H"), QStringLiteral("T"), 3, 0), 2);
    }
};

QTEST_MAIN(TEroriTest)
#include "terori_test.moc"
