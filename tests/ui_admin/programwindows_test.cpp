// The program's windows wired together, driven offscreen as a user would: the administration
// step unlocks the main window, "Contracte" opens the register and disables the main window
// until the register closes, and closing the main window logs the start and the end.
#include "../programinstall.h"
#include "platform/folders.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "ui/app/programwindows.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

class ProgramWindowsTest : public QObject {
    Q_OBJECT

    static QWidget* topLevel(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                return w;
        return nullptr;
    }

private Q_SLOTS:
    void administrationStepRegisterAndClosing() {
        testkit::ProgramInstall install(u"PC - clerk"_s);
        store::Environment& env = install.env;
        platform::ScriptedInteraction ui;
        ui::ProgramWindows windows(env, ui);
        windows.loadAdministration();

        bool registerOpened = false, mainDisabled = false, mainEnabledAgain = false;
        QTimer::singleShot(0, [&] {
            QWidget* main = topLevel(u"Form3"_s);
            QVERIFY(main);
            auto* contracte = main->findChild<QToolButton*>(u"MBut1"_s);
            QVERIFY(!contracte->isVisible());
            main->findChild<QToolButton*>(u"MButAdm"_s)->click(); // no password: full rights
            QVERIFY(contracte->isVisible());
            ui.answers.enqueue(platform::Answer::Nu); // the commune is not filled in: not now
            contracte->click();
            QWidget* reg = topLevel(u"TEvidente"_s);
            registerOpened = reg && reg->isVisible();
            mainDisabled = !main->isEnabled();
            if (reg)
                reg->close();
            mainEnabledAgain = main->isEnabled();
            ui.answers.enqueue(platform::Answer::Nu); // no copy of today's data
            main->close();
        });
        // Should a check above fail, the main window still closes and the test ends.
        QTimer::singleShot(10000, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        });
        windows.showMainWindow(u"Terragest  ver.1.0134"_s, u"Lucru local."_s);
        // The first root tried: the home folder the installation points at, or drive D.
        QVERIFY(
            QFileInfo(
                QDir(platform::DefaultBackupRoots().constFirst()).filePath(u"Salvari_Terragest"_s))
                .isDir());

        QVERIFY(registerOpened);
        QVERIFY(mainDisabled);
        QVERIFY(mainEnabledAgain);
        QVERIFY(env.adminUnlocked);
        QVERIFY(!env.readOnly);
        QStringList shown;
        for (const auto& m : ui.messages)
            shown.append(m.heading);
        QCOMPARE(shown, (QStringList{u"Administrare"_s, u"Atentionare"_s, u"Salvare Automata"_s}));
        store::Database db(env.dataFolder);
        const store::ResultSet log =
            db.query(u"SELECT ACTIUNE, UTILIZATOR FROM Log ORDER BY IDLOG"_s);
        QCOMPARE(log.rowCount(), 2);
        QCOMPARE(log.rows[0][0].toString(), u"Pornire Terragest"_s);
        QCOMPARE(log.rows[1][0].toString(), u"Inchidere Terragest"_s);
        QCOMPARE(log.rows[0][1].toString(), u"PC - clerk"_s);
    }
};

QTEST_MAIN(ProgramWindowsTest)
#include "programwindows_test.moc"
