// The sale price dialog: its texts and names, the price check, Enter and Esc, and the price kept
// between openings.

#include "platform/scriptedinteraction.h"
#include "testkit/render.h"
#include "ui/contracts/taddpret.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Drives the dialog through its child controls, found by object name, and checks what it shows,
// accepts and returns. Each test builds its own ScriptedInteraction and dialog, so hints and the
// stored price never pass from one test to another. Tests of the fields use show() and act at
// once. Tests of the result use openModal(), which blocks, so their steps are queued on a zero
// timer beforehand and run inside the dialog's event loop. Those steps end by closing a dialog
// that is still visible, so a key without effect fails a check instead of hanging the run.
class TAddPretTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheDialogAsDrawn();
    void priceBelowOneKeepsTheDialogOpenWithAHint();
    void continuareAcceptsAndTheNextOpeningKeepsThePrice();
    void escapeCancels();
    void fieldTakesEightDigitsAndTwoDecimals_data();
    void fieldTakesEightDigitsAndTwoDecimals();
};

void TAddPretTest::showsTheDialogAsDrawn() {
    platform::ScriptedInteraction ui;
    TAddPret dialog(ui);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Cerere si Oferta de vanzare"));
    auto* pret = dialog.findChild<QLineEdit*>(QStringLiteral("Pret"));
    QVERIFY(pret);
    QCOMPARE(pret->text(), QStringLiteral("0"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("MemoBut"))->text(),
             QStringLiteral("&Continuare"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("CloseBut"))->text(),
             QStringLiteral("&Renunt"));
    // The label is searched by its text alone, so it may have any object name and any place among
    // the labels.
    bool labelled = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labelled = labelled || label->text() == QStringLiteral("Pretul de vanzare (lei)");
    QVERIFY(labelled);
    testkit::render(dialog, QStringLiteral("TAddPret"));
}

void TAddPretTest::priceBelowOneKeepsTheDialogOpenWithAHint() {
    platform::ScriptedInteraction ui;
    TAddPret dialog(ui);
    dialog.show();
    auto* pret = dialog.findChild<QLineEdit*>(QStringLiteral("Pret"));
    // 0.5 fits the field's format of two decimals but lies below one, so it is the check behind
    // the button that refuses it, not the field.
    pret->setText(QStringLiteral("0.5"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("MemoBut")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(ui.hints.size(), 1);
    QCOMPARE(ui.hints[0].text, QStringLiteral("Lipseste Pretul!"));
    QCOMPARE(ui.hints[0].controlName, QStringLiteral("Pret"));
}

void TAddPretTest::continuareAcceptsAndTheNextOpeningKeepsThePrice() {
    platform::ScriptedInteraction ui;
    TAddPret dialog(ui);
    // Results are gathered in flags and checked after openModal() returns: a failing QVERIFY
    // inside the lambda would leave only the lambda, with the dialog still open.
    bool focusOnPrice = false;
    bool enterMovedOn = false;
    QTimer::singleShot(0, &dialog, [&] {
        // hasFocus() is true only in the active window, so the focus checks have to wait for
        // activation.
        if (QTest::qWaitForWindowActive(&dialog)) {
            auto* pret = dialog.findChild<QLineEdit*>(QStringLiteral("Pret"));
            focusOnPrice = pret->hasFocus();
            QTest::keyClicks(pret, QStringLiteral("1500.5")); // the text was selected: replaced
            QTest::keyClick(pret, Qt::Key_Return);
            enterMovedOn = dialog.findChild<QPushButton*>(QStringLiteral("MemoBut"))->hasFocus();
            // Sent to whatever has the focus: the button if the first Enter moved on, which then
            // accepts the dialog.
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        }
        if (dialog.isVisible())
            dialog.reject();
    });
    QVERIFY(dialog.openModal());
    QVERIFY(focusOnPrice);
    QVERIFY(enterMovedOn);
    QCOMPARE(dialog.price(), QStringLiteral("1500.5"));
    QVERIFY(ui.hints.isEmpty());

    QString shown;
    // Second opening of the same object. The text is read before any typing, so 1500.5 can only
    // come from the first acceptance.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.findChild<QLineEdit*>(QStringLiteral("Pret"))->text();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("MemoBut")),
                          Qt::LeftButton);
        if (dialog.isVisible())
            dialog.reject();
    });
    QVERIFY(dialog.openModal());
    QCOMPARE(shown, QStringLiteral("1500.5"));
}

void TAddPretTest::escapeCancels() {
    platform::ScriptedInteraction ui;
    TAddPret dialog(ui);
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        if (dialog.isVisible())
            dialog.accept(); // Esc failed: end with the wrong answer
    });
    QVERIFY(!dialog.openModal());
    // The button is tried on the same dialog after Esc, so a cancelled dialog must also open
    // again.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CloseBut")),
                          Qt::LeftButton);
        if (dialog.isVisible())
            dialog.accept();
    });
    QVERIFY(!dialog.openModal());
}

void TAddPretTest::fieldTakesEightDigitsAndTwoDecimals_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Nine digits are typed and the ninth is dropped.
    QTest::newRow("eightDigits") << QStringLiteral("123456789") << QStringLiteral("12345678");
    QTest::newRow("twoDecimals") << QStringLiteral("12.345") << QStringLiteral("12.34");
    QTest::newRow("noLetters") << QStringLiteral("1a2") << QStringLiteral("12");
    QTest::newRow("commaIsThePoint") << QStringLiteral("1500,50") << QStringLiteral("1500.50");
}

void TAddPretTest::fieldTakesEightDigitsAndTwoDecimals() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    platform::ScriptedInteraction ui;
    TAddPret dialog(ui);
    dialog.show();
    auto* pret = dialog.findChild<QLineEdit*>(QStringLiteral("Pret"));
    // The field starts with "0"; without clearing, the typed digits would be added to it.
    pret->clear();
    // Typed key by key, because setText() would go past the filtering of input that this test is
    // about.
    QTest::keyClicks(pret, typed);
    QCOMPARE(pret->text(), kept);
}

QTEST_MAIN(TAddPretTest)
#include "taddpret_test.moc"
