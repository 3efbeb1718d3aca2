// The program's windows wired together, driven offscreen as a user would: the administration
// step unlocks the main window, "Contracte" opens the register and disables the main window
// until the register closes, and closing the main window logs the start and the end.
#include "platform/folders.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "testkit/programfolder.h"
#include "ui/app/programwindows.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class ProgramWindowsTest : public QObject {
    Q_OBJECT

    static QWidget* topLevel(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                return w;
        return nullptr;
    }

    // Should a check in the window fail, the main window still closes and the test ends.
    static void closeEverythingShouldAStepFail() {
        QTimer::singleShot(10000, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                w->close();
        });
    }

private Q_SLOTS:
    void administrationStepRegisterAndClosing() {
        testkit::ProgramFolder install(
            testkit::Layout().withTables().homeInside().forUser(u"PC - clerk"_s));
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
        closeEverythingShouldAStepFail();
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

    // The menus the user knows, by object name and caption, in menu order ("Verificarebaza1"
    // opens the submenu holding "VerificareSuprafata"). Once the session is built and the
    // administration step has unlocked the window, every one of them runs something.
    void everyMenuEntryIsEnabledOnceTheSessionIsBuilt() {
        const QList<QPair<QString, QString>> expected = {
            {u"RaportCurteadeConturi1"_s, u"Raport Curtea de Conturi"_s},
            {u"Listediverse1"_s, u"Liste diverse"_s},
            {u"ListaSup"_s, u"Lista Suprafete"_s},
            {u"ListedupaArendasArendator1"_s, u"Centralizator Parcele - Arendasi"_s},
            {u"BorderouContracteTarlale1"_s, u"Borderou Contracte - Tarlale"_s},
            {u"BorderouContracteBlocurifizice1"_s, u"Borderou Contracte - Blocuri fizice"_s},
            {u"Centralizatorpearendatori1"_s, u"Centralizator pe Arendatori"_s},
            {u"BorderouPlati1"_s, u"Borderou Plati Arenda"_s},
            {u"BorderouPlatipeproduse1"_s, u"Borderou Plati pe produse"_s},
            {u"Centralizatorplati1"_s, u"Centralizator Plati efectuate"_s},
            {u"APIARapoarte1"_s, u"A.P.I.A. - Tabel Centralizator"_s},
            {u"StatisticaRaport1"_s, u"Statistica - Raport"_s},
            {u"Declaratia1121"_s, u"Declaratia 112"_s},
            {u"SaveB"_s, u"Salvare / Incarcare baza de date"_s},
            {u"Verificarebaza1"_s, u"Verificare baza de date"_s},
            {u"VerificareSuprafata"_s, u"Verificare Suprafata din contract cu Suma parcelelor"_s},
            {u"MutaDenAct"_s, u"Muta Denumirea tarlalei la Act de proprietate"_s},
            {u"ImportContracte"_s, u"Import contracte"_s},
            {u"Condicadesugestii1"_s, u"Condica de sugestii"_s},
            {u"Istoricmodificaridate1"_s, u"Istoricul modificarii datelor"_s},
            {u"Repararetabele1"_s, u"Reparare tabele"_s},
        };
        testkit::ProgramFolder install(
            testkit::Layout().withTables().homeInside().forUser(u"PC - clerk"_s));
        platform::ScriptedInteraction ui;
        ui::ProgramWindows windows(install.env, ui);
        windows.loadAdministration();

        QList<QPair<QString, QString>> shown;
        QStringList disabled;
        QTimer::singleShot(0, [&] {
            QWidget* main = topLevel(u"Form3"_s);
            QVERIFY(main);
            main->findChild<QToolButton*>(u"MButAdm"_s)->click(); // no password: full rights
            std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
                const QList<QAction*> actions = menu->actions();
                for (const QAction* a : actions) {
                    shown.append({a->objectName(), a->text()});
                    if (!a->isEnabled())
                        disabled.append(a->objectName());
                    if (a->menu())
                        walk(a->menu());
                }
            };
            for (const char* name : {"PopupMenu1", "PopupMenu2"})
                walk(main->findChild<QMenu*>(QLatin1String(name)));
            ui.answers.enqueue(platform::Answer::Nu); // no copy of today's data
            main->close();
        });
        closeEverythingShouldAStepFail();
        windows.showMainWindow(u"Terragest  ver.1.0134"_s, u"Lucru local."_s);
        QCOMPARE(shown, expected);
        QCOMPARE(disabled, QStringList());
    }
};

QTEST_MAIN(ProgramWindowsTest)
#include "programwindows_test.moc"
