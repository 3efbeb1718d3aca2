// The hint about contracts coming up for renewal: shown at "Contracte" by the main window once
// the administration step has unlocked the program, naming how many expire within the settings'
// days; none when no contract does.
#include "app/accesscontrol.h"
#include "app/mainwindowcontroller.h"
#include "contracts/expiringcontracts.h"
#include "platform/scriptedinteraction.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/settings.h"
#include "store/tables.h"
#include "ui/app/tform3.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// Each data row gets a temporary database filled with contracts, its settings, a controller and
// the main form; the test then clicks the administration button and reads the balloon. The form
// gets the hint through the controller's `renewalHint` callback, which works on that database and
// a fixed day. The checks depend on their order: no hint before the click, the expected one or
// none after it, and no visible one after a second click.
class RenewalHintTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesHowManyExpireAfterTheAdministrationStep_data() {
        QTest::addColumn<QList<int>>("expiries"); // days from today
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("hint"); // empty: none shown
        // Both ends of the period count: of -5, 0, 30, 60 and 61 days, 0, 30 and 60 are taken,
        // which gives 3. With the setting empty the period is 60 days.
        QTest::newRow("three of five") << QList<int>{-5, 0, 30, 60, 61} << QString()
                                       << u"3 contracte expira in urmatoarele 60 de zile."_s;
        QTest::newRow("one") << QList<int>{3, 100} << QString()
                             << u"Un contract expira in urmatoarele 60 de zile."_s;
        QTest::newRow("setting of 7 days")
            << QList<int>{3, 7, 8} << u"7"_s << u"2 contracte expira in urmatoarele 7 zile."_s;
        // The parentheses make twenty copies of 1; braces would make a list of two numbers.
        QTest::newRow("twenty") << QList<int>(20, 1) << QString()
                                << u"20 de contracte expira in urmatoarele 60 de zile."_s;
        QTest::newRow("none soon") << QList<int>{-1, 90} << QString() << QString();
        QTest::newRow("no contracts") << QList<int>{} << QString() << QString();
    }

    void namesHowManyExpireAfterTheAdministrationStep() {
        QFETCH(QList<int>, expiries);
        QFETCH(QString, setting);
        QFETCH(QString, hint);
        // Declared before the database and the form, so the folder is removed only after they are
        // destroyed.
        QTemporaryDir dir;
        store::Environment env;
        env.programFolder = env.dataFolder = env.localDataFolder = env.windowsFolder = dir.path();
        store::Database db(env.dataFolder);
        store::CreateMissingTables(db);
        // A fixed day for both the rows and the callback, so the counts don't depend on the clock.
        const QDate today(2026, 11, 2);
        for (int i = 0; i < expiries.size(); ++i)
            db.execute(u"INSERT INTO Contract (IDCON, NRCON, DATACON, EXPIRA, NUME1) VALUES "
                       "(?, ?, ?, ?, 'POPESCU ION')"_s,
                       {i + 1, i + 1, today.addYears(-5), today.addDays(expiries[i])});
        store::Settings settings(env);
        settings.WriteSetting(QLatin1StringView(contracts::ExpiringDaysSection),
                              QLatin1StringView(contracts::ExpiringDaysKey), setting);
        store::AdminSettings admin;
        platform::ScriptedInteraction ui;
        app::AccessControl access(env, settings, ui);
        app::MainWindowController controller(env, admin, ui, access);
        // Captures by reference: `db`, `settings` and `today` are declared before the form and so
        // outlive it.
        controller.renewalHint = [&] { return contracts::renewalHint(db, settings, today); };
        ui::TForm3 form(controller, ui);
        form.show();
        QVERIFY(!form.contractsHint()); // nothing before the program is unlocked

        form.findChild<QToolButton*>(u"MButAdm"_s)->click(); // no password: unlocked fully
        QVERIFY(env.adminUnlocked);
        QWidget* balloon = form.contractsHint();
        if (hint.isEmpty()) {
            QVERIFY(!balloon);
            return;
        }
        QVERIFY(balloon);
        QVERIFY(balloon->isVisible());
        QCOMPARE(balloon->findChild<QLabel*>(u"HintTitle"_s)->text(), u"Contracte de reinnoit"_s);
        QCOMPARE(balloon->findChild<QLabel*>(u"HintText"_s)->text(), hint);
        // It points at "Contracte", which the step has just shown.
        auto* contracte = form.findChild<QToolButton*>(u"MBut1"_s);
        QVERIFY(contracte->isVisible());
        // Taken in screen coordinates, since the balloon's own geometry is compared with it
        // directly.
        const QRect button(contracte->mapToGlobal(QPoint(0, 0)), contracte->size());
        QVERIFY(balloon->geometry().top() >= button.top());
        QVERIFY(balloon->geometry().left() <= button.right());
        // A second click opens the administration window instead and shows no new hint.
        balloon->close();
        form.findChild<QToolButton*>(u"MButAdm"_s)->click();
        // The form is asked again instead of reusing `balloon`, so both a dropped hint and a
        // merely hidden one pass.
        QVERIFY(!form.contractsHint() || !form.contractsHint()->isVisible());
    }
};

QTEST_MAIN(RenewalHintTest)
#include "renewalhint_test.moc"
