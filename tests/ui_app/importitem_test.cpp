// "Import contracte" of "Utilitare": in its place in the menu, disabled until wired, enabled with
// full rights and never in read-only mode (an import writes contracts), and it runs its action.
#include "app/accesscontrol.h"
#include "app/mainwindowcontroller.h"
#include "platform/scriptedinteraction.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "ui/app/tform3.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Builds the main window over a temporary folder and checks one entry of its utilities menu under
// three combinations of wiring and read-only state. Each row sets the environment flags first,
// then wires the action, then creates and refreshes the form. One expected value serves twice: for
// the enabled state of the item and for whether its action runs.
class ImportItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enabledOnlyWithFullRights_data() {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("full rights") << true << false << true;
        QTest::newRow("read-only") << true << true << false;
        QTest::newRow("not wired") << false << false << false;
    }

    void enabledOnlyWithFullRights() {
        QFETCH(bool, wired);
        QFETCH(bool, readOnly);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        store::Environment env;
        env.programFolder = env.dataFolder = env.localDataFolder = env.windowsFolder = dir.path();
        env.adminUnlocked = true;
        env.readOnly = readOnly;
        store::Settings settings(env);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::AccessControl access(env, settings, ui);
        app::MainWindowController controller(env, admin, ui, access);
        int runs = 0;
        if (wired)
            controller.menu.importContracts = [&] { ++runs; };
        ui::TForm3 form(controller, ui);
        form.refresh();
        QAction* item = form.findChild<QAction*>(u"ImportContracte"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"Import contracte"_s);
        // The index is zero-based, so the item is the fourth action; a separator above it would
        // count too.
        QCOMPARE(form.utilitiesMenu()->actions().indexOf(item), 3); // after the tarla move
        QCOMPARE(item->isEnabled(), enabled);
        // A disabled QAction ignores trigger(), so the test calls the controller directly. In the
        // read-only row the function is set, yet runs must stay 0, which shows that the controller
        // refuses by itself.
        controller.menuItemTriggered(u"ImportContracte"_s);
        QCOMPARE(runs, enabled ? 1 : 0);
    }
};

QTEST_MAIN(ImportItemTest)
#include "importitem_test.moc"
