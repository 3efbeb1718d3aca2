// The password prompt, the new-password prompt and the beeps of a mismatched password change.
#include "app/accesscontrol.h"
#include "modal.h"
#include "store/settings.h"
#include "testkit/programfolder.h"
#include "ui/app/tcontor.h"
#include "ui/app/terori.h"
#include "ui/app/tform5.h"
#include "ui/app/widgetinteraction.h"
#include "ui/safety/teditpassf.h"
#include "ui/widgets/balloonhint.h"
#include "ui/widgets/problemhint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives two password prompts and the message about a mismatched change as a user does, with typed
// keys and button clicks. Each test ends up blocked in a modal loop, so it first queues its input
// with whenModal and only then makes the blocking call. Execute answers with an optional: a value
// when the user confirms, nullopt when the prompt is left another way. The last test runs the
// access logic against the message box, with the beep replaced by a counter.
class PasswordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void promptShowsAsterisksAndReturnsTheText() {
        ui::TForm5 prompt;
        QCOMPARE(prompt.windowTitle(), u"Autentificare"_s);
        QVERIFY(prompt.findChild<QLabel*>(u"Label1"_s)->text() == u"Introduceti parola"_s);
        auto* edit = prompt.findChild<QLineEdit*>(u"Edit1"_s);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // The echo mode alone leaves the masking character to the style, so the style is asked for
        // it with this field as the widget.
        QCOMPARE(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
                 int(u'*'));

        test::whenModal([](QWidget* w) {
            auto* e = w->findChild<QLineEdit*>(u"Edit1"_s);
            QTest::keyClicks(e, u"Parola 1"_s);
            QTest::keyClick(e, Qt::Key_Return);
        });
        QCOMPARE(prompt.Execute(), std::optional<QString>(u"Parola 1"_s));

        // Shown again: the field starts empty; "&Verifica" with nothing typed returns "".
        test::whenModal([](QWidget* w) {
            QVERIFY(w->findChild<QLineEdit*>(u"Edit1"_s)->text().isEmpty());
            w->findChild<QPushButton*>(u"VerificaB"_s)->click();
        });
        // An optional that holds an empty string is not nullopt: confirming an empty field still
        // counts as an answer.
        QCOMPARE(prompt.Execute(), std::optional<QString>(QString()));
    }

    void promptClosedOtherwiseReturnsNothing_data() {
        QTest::addColumn<QString>("how");
        // Except for "Esc", the value is the object name of the button to click.
        QTest::newRow("Inchide") << u"InchideB"_s;
        QTest::newRow("Esc") << u"Esc"_s;
    }
    void promptClosedOtherwiseReturnsNothing() {
        QFETCH(QString, how);
        ui::TForm5 prompt;
        test::whenModal([how](QWidget* w) {
            // Text is typed before leaving, so the nullopt below shows that it is dropped and not
            // returned.
            QTest::keyClicks(w->findChild<QLineEdit*>(u"Edit1"_s), u"X"_s);
            if (how == u"Esc"_s)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(how)->click();
        });
        QCOMPARE(prompt.Execute(), std::nullopt);
    }

    void newPassword_upperCaseCleaned_emptyIsPointedAt() {
        ui::TEditPassF dialog;
        QCOMPARE(dialog.windowTitle(), u"Schimbare parola"_s);
        auto* edit = dialog.findChild<QLineEdit*>(u"PassN"_s);
        QCOMPARE(edit->maxLength(), 40);
        bool hinted = false;
        bool stayedOpen = false;
        bool enterKeptItOpen = false;
        test::whenModal([&](QWidget* w) {
            auto* e = w->findChild<QLineEdit*>(u"PassN"_s);
            auto* memorize = w->findChild<QPushButton*>(u"MemoreazaB"_s);
            // Three spaces must count as no password at all.
            QTest::keyClicks(e, u"   "_s);
            memorize->click();
            // The hint and the visibility are read while the dialog is still open and kept in
            // flags. They are checked after Execute returns, since a failing QVERIFY in here would
            // leave only the lambda.
            auto* hint = qobject_cast<ui::BalloonHint*>(ui::currentProblemHint());
            hinted = hint && hint->text() == u"Nu ati scris nicio parola!"_s;
            stayedOpen = w->isVisible();
            e->clear();
            // Outer spaces go, the inner run of three becomes one, the quote is dropped and the
            // rest is upper-cased, which gives NOUA PAROLA.
            QTest::keyClicks(e, u"  noua   parola\""_s);
            QTest::keyClick(e, Qt::Key_Return); // moves on, does not close
            enterKeptItOpen = w->isVisible();
            memorize->click();
        });
        QCOMPARE(dialog.Execute(), std::optional<QString>(u"NOUA PAROLA"_s));
        QVERIFY(hinted);
        QVERIFY(stayedOpen);
        QVERIFY(enterKeptItOpen);
    }

    void newPasswordRenuntReturnsNothing() {
        ui::TEditPassF dialog;
        test::whenModal([](QWidget* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(u"PassN"_s), u"abc"_s);
            w->findChild<QPushButton*>(u"RenuntB"_s)->click();
        });
        QCOMPARE(dialog.Execute(), std::nullopt);
    }

    // Once for the error kind of the box and once more.
    void mismatchedChangeBeepsTwice() {
        testkit::ProgramFolder folder;
        store::Environment& env = folder.env;
        store::Settings settings(env);
        ui::TErori box;
        ui::TContor contor;
        ui::WidgetInteraction seam(box, contor);
        int beeps = 0;
        // The counter must be in place before changePassword, which beeps through this seam.
        seam.setBeep([&] { ++beeps; });
        app::AccessControl access(env, settings, seam);
        QString shown;
        test::whenModal([&](QWidget* w) {
            shown = w->findChild<QLabel*>(u"EroText"_s)->text();
            w->findChild<QPushButton*>(u"BE4"_s)->click();
        });
        // The call returns only after the queued click on BE4 has closed the box, so shown and
        // beeps are final when compared below.
        QCOMPARE(access.changePassword(u"UNU"_s, u"DOI"_s), app::AccessControl::Change::Mismatch);
        QCOMPARE(shown, u"Nu ati scris parola noua la fel in cele doua casute !"_s);
        QCOMPARE(beeps, 2);
    }
};

QTEST_MAIN(PasswordsTest)
#include "passwords_test.moc"
