// The administration window driven offscreen: its lists and defaults, what it shows of the
// settings files, saving with "&Memoreaza", closing with Esc, and the password group.
#include "app/administration.h"
#include "platform/scriptedinteraction.h"
#include "testkit/programfolder.h"
#include "ui/app/tform4.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Exercises TForm4 together with app::Administration over real settings files in a temporary
// folder. Each test calls prepare() first and then builds the settings, the controller and the
// window on the same env. Where saving or closing matters, the edits are queued on a timer before
// openModal(), which returns only once the window has closed. Outcomes are read from the settings,
// from AdminSettings and from the hints kept by the scripted interaction.
class TForm4Test : public QObject {
    Q_OBJECT

    std::unique_ptr<testkit::ProgramFolder> folder;
    // A copy of the folder's environment, so its paths are good only while that folder exists.
    store::Environment env;

    // Every test in folders of its own: one test's saved settings are not another's.
    void prepare() {
        folder = std::make_unique<testkit::ProgramFolder>();
        // Without this, env would keep the paths of the previous test's folder, which the line
        // above has just destroyed.
        env = folder->env;
    }

private Q_SLOTS:
    void showsTheSettingsWithTheirDefaults() {
        prepare();
        store::Settings settings(env);
        // Not a number, so the window has to show 5.5 in its place.
        settings.WriteSetting(u"CONST"_s, u"CASSP"_s, u"abc"_s);
        // An index counted from zero: 0 is ALBA, and 41 is the last of the 42 entries, BUCURESTI.
        settings.WriteSetting(u"CONST"_s, u"JUDET"_s, u"41"_s);
        settings.WriteSetting(u"CONST"_s, u"TIPLOC"_s, u"2"_s);
        // Written by hand or by an older version: read as it would be stored.
        settings.WriteSetting(u"CONST"_s, u"COMUNA"_s, u"  b\u00e2rse\u0219ti    \"NOUA\"  "_s);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::Administration controller(env, settings, admin, ui);
        controller.setBackupRoots({});
        // Fills admin from the settings, so it has to come after the values are written and before
        // the window shows them.
        controller.load();
        TForm4 window(controller, admin, ui);
        window.showSettings();
        QCOMPARE(window.windowTitle(), u"Administrare program"_s);
        auto* judet = window.findChild<QComboBox*>(u"JudetC"_s);
        QCOMPARE(judet->count(), 42);
        QCOMPARE(judet->itemText(0), u"ALBA"_s);
        QCOMPARE(judet->currentText(), u"BUCURESTI"_s);
        // Outer blanks and quotes are gone, inner blanks are reduced to one, and the letters are
        // capitals. The ș with a comma below comes out as Ş with a cedilla.
        QCOMPARE(admin.commune, u"B\u00c2RSE\u015eTI NOUA"_s);
        QCOMPARE(window.findChild<QLineEdit*>(u"ComunaE"_s)->text(), admin.commune);
        QCOMPARE(window.findChild<QComboBox*>(u"TipLocC"_s)->currentText(), u"MUNICIPIUL"_s);
        QCOMPARE(window.findChild<QLineEdit*>(u"CASSP"_s)->text(), u"5.5"_s);
        // This value and the days below were not written above, so they are the defaults.
        QCOMPARE(window.findChild<QLineEdit*>(u"SalarMin"_s)->text(), u"2300"_s);
        QCOMPARE(window.findChild<QLineEdit*>(u"ZileExpirare"_s)->text(), u"60"_s);
        QCOMPARE(window.findChild<QLabel*>(u"CaleServer"_s)->text(), u"-"_s);
        QCOMPARE(window.findChild<QLabel*>(u"CaleSalvari"_s)->text(), u"-"_s);
        // Where the data are: the clerk and whoever helps can find them.
        QCOMPARE(window.findChild<QLabel*>(u"CaleDate"_s)->toolTip(),
                 QDir::toNativeSeparators(env.localDataFolder));
        // U+200B is a zero-width space, which lets a long path wrap; without it the text must be
        // the exact path.
        QCOMPARE(window.findChild<QLabel*>(u"CaleDate"_s)->text().remove(QChar(0x200B)),
                 QDir::toNativeSeparators(env.localDataFolder)); // broken only where it may wrap

        // The numeric fields take only their digits.
        auto* baza = window.findChild<QLineEdit*>(u"BazaC"_s);
        baza->clear();
        QTest::keyClicks(baza, u"1234.567"_s);
        // Three digits fit before the point and two after it: the 4 and the 7 are refused.
        QCOMPARE(baza->text(), u"123.56"_s);
        auto* zile = window.findChild<QLineEdit*>(u"ZileExpirare"_s);
        zile->clear();
        QTest::keyClicks(zile, u"1-2,3x45678"_s);
        // The dash, the comma and the x are refused, and after 1234 the field is full, so 5678 is
        // dropped.
        QCOMPARE(zile->text(), u"1234"_s);

        // The models menu: seven entries, enabled when the program carries the model.
        auto* models = window.findChild<QMenu*>(u"ModeleMenu"_s);
        QCOMPARE(models->actions().size(), 7);
        QCOMPARE(models->actions().first()->text(), u"Contract de Arenda"_s);
    }

    void memoreazaWritesAndEscDoesNot() {
        prepare();
        store::Settings settings(env);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::Administration controller(env, settings, admin, ui);
        controller.setBackupRoots({});
        controller.load();
        TForm4 window(controller, admin, ui);

        QTimer::singleShot(0, &window, [&] {
            auto* comuna = window.findChild<QLineEdit*>(u"ComunaE"_s);
            comuna->clear();
            QTest::keyClicks(comuna, u"  ciurea   \"noua\" "_s);
            QTest::keyClick(&window, Qt::Key_Escape);
        });
        window.openModal();
        // In effect for the rest of the run, as it would be stored.
        QCOMPARE(admin.commune, u"CIUREA NOUA"_s);
        // Escape keeps the new commune in memory only; the settings file has not been touched.
        QVERIFY(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s).isEmpty());

        QTimer::singleShot(0, &window, [&] {
            window.findChild<QLineEdit*>(u"Impozit"_s)->setText(u"16"_s);
            window.findChild<QLineEdit*>(u"ZileExpirare"_s)->setText(u"90"_s);
            window.findChild<QPushButton*>(u"MemoB"_s)->click();
        });
        window.openModal();
        // This field was not edited in the second opening: the name typed before Escape is still
        // in effect and is saved with the rest.
        QCOMPARE(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s), u"CIUREA NOUA"_s);
        QCOMPARE(settings.ReadSetting(u"CONST"_s, u"IMPOZIT"_s), u"16"_s);
        QCOMPARE(settings.ReadSetting(u"CONST"_s, u"ZILEEXPIRARE"_s), u"90"_s);
        QVERIFY(ui.hints.isEmpty());
        // Set to a folder, this variable makes the test leave a picture of the window there.
        if (!qEnvironmentVariableIsEmpty("TERRAGEST_RENDER_DIR")) {
            window.show();
            window.grab().save(qEnvironmentVariable("TERRAGEST_RENDER_DIR") + u"/admin.png"_s);
        }
    }

    // Days outside 1..3660 are pointed at and nothing is written; the window stays open until
    // they are mended or the clerk gives up.
    void memoreazaRefusesRenewalDaysOutOfRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("zero") << u"0"_s << false;
        QTest::newRow("one day") << u"1"_s << true;
        QTest::newRow("ten years") << u"3660"_s << true;
        QTest::newRow("a day past ten years") << u"3661"_s << false;
    }
    void memoreazaRefusesRenewalDaysOutOfRange() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        prepare();
        store::Settings settings(env);
        // A valid value that differs from those typed, so that a refused save can be recognised by
        // the 45 still in place.
        settings.WriteSetting(u"CONST"_s, u"ZILEEXPIRARE"_s, u"45"_s);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::Administration controller(env, settings, admin, ui);
        controller.setBackupRoots({});
        controller.load();
        TForm4 window(controller, admin, ui);
        bool stayedOpen = false;
        QString shown;
        QTimer::singleShot(0, &window, [&] {
            auto* zile = window.findChild<QLineEdit*>(u"ZileExpirare"_s);
            shown = zile->text();
            zile->setText(typed);
            window.findChild<QPushButton*>(u"MemoB"_s)->click();
            stayedOpen = window.isVisible();
            // An accepted save has already closed the window. After a refusal it must be closed
            // here, or openModal() would not return.
            if (stayedOpen)
                window.reject();
        });
        window.openModal();
        QCOMPARE(shown, u"45"_s);
        QCOMPARE(stayedOpen, !accepted);
        QCOMPARE(settings.ReadSetting(u"CONST"_s, u"ZILEEXPIRARE"_s), accepted ? typed : u"45"_s);
        // Memory follows the same rule as the file: 3660 is taken over, while 3661 leaves 45.
        QCOMPARE(admin.expiringDays, accepted ? typed.toInt() : 45);
        if (accepted) {
            QVERIFY(ui.hints.isEmpty());
        } else {
            QCOMPARE(ui.hints.size(), 1);
            QCOMPARE(ui.hints.first().text, u"Numarul de zile trebuie sa fie intre 1 si 3660!"_s);
            // The hint carries the object name of the field it points at.
            QCOMPARE(ui.hints.first().controlName, u"ZileExpirare"_s);
        }
    }

    void passwordFieldsReachTheirHandler() {
        prepare();
        store::Settings settings(env);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::Administration controller(env, settings, admin, ui);
        TForm4 window(controller, admin, ui);
        QStringList seen;
        // Receives both texts as typed, even though they differ: the window passes them on without
        // comparing them.
        window.changePassword = [&](const QString& a, const QString& b) { seen = {a, b}; };
        QTest::keyClicks(window.passwordField(), u"abc"_s);
        QTest::keyClick(window.passwordField(), Qt::Key_Return); // moves to the second field
        QTest::keyClicks(window.passwordRepeatField(), u"abd"_s);
        QTest::keyClick(window.passwordRepeatField(), Qt::Key_Return); // acts as the button
        QCOMPARE(seen, (QStringList{u"abc"_s, u"abd"_s}));
        QCOMPARE(window.passwordField()->echoMode(), QLineEdit::Password);
        QCOMPARE(window.passwordField()->maxLength(), 32);
    }
};

QTEST_MAIN(TForm4Test)
#include "tform4_test.moc"
