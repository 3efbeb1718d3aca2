// "Expira curand" of the register window: only the contracts expiring within the settings' days,
// soonest first, whatever the list's order; the days follow the setting.
#include "registerinstall.h"
#include "registerwindowset.h"
#include "testkit/programfolder.h"

#include "contracts/expiringcontracts.h"
#include "platform/scriptedinteraction.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class RenewalFilterTest : public QObject, RegisterInstall {
    Q_OBJECT

    const QDate today{2026, 3, 10};

    // The contract numbers the grid shows, top to bottom.
    static QStringList shownNumbers(TEvidente& window) {
        auto* grid = window.findChild<QTableView*>(u"SMDBGrid3"_s);
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(install.dir.isValid());
        db = std::make_unique<store::Database>(env.dataFolder);
        settings = std::make_unique<store::Settings>(env);
        // Number, then days from today to the expiry; inserted so that neither the file's order
        // nor the list's (date, number) order is the expiry order.
        const QList<std::pair<int, int>> contracts{{1, 60}, {2, -1},  {3, 0},  {4, 61},
                                                   {5, 10}, {6, 400}, {7, 59}, {8, 10}};
        int id = 0;
        for (const auto& [number, days] : contracts) {
            ++id;
            db->execute(u"INSERT INTO Contract (IDCON, TIPCON, NRCON, DATACON, EXPIRA, NUME1, "
                        "NUME2, TIPPLATA) VALUES (?, 'ARENDA', ?, ?, ?, ?, 'AGRO SRL', 'LEI')"_s,
                        {id, number, today.addYears(-3).addDays(-number), today.addDays(days),
                         u"ARENDATOR %1"_s.arg(number)});
        }
    }

    void filtersToTheContractsExpiringSoonSoonestFirst_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("shown");
        // Same-day expiries (5 and 8) keep the list's order: by date, so 8 before 5.
        QTest::newRow("default 60 days")
            << QString() << QStringList{u"3"_s, u"8"_s, u"5"_s, u"7"_s, u"1"_s};
        QTest::newRow("10 days") << u"10"_s << QStringList{u"3"_s, u"8"_s, u"5"_s};
        QTest::newRow("unreadable setting")
            << u"zece"_s << QStringList{u"3"_s, u"8"_s, u"5"_s, u"7"_s, u"1"_s};
        QTest::newRow("a year and more")
            << u"400"_s << QStringList{u"3"_s, u"8"_s, u"5"_s, u"7"_s, u"1"_s, u"4"_s, u"6"_s};
    }

    void filtersToTheContractsExpiringSoonSoonestFirst() {
        QFETCH(QString, setting);
        QFETCH(QStringList, shown);
        settings->WriteSetting(QLatin1StringView(contracts::ExpiringDaysSection),
                               QLatin1StringView(contracts::ExpiringDaysKey), setting);
        RegisterWindowSet set(*db, env, *settings, admin, ui);
        set.reg.today = [this] { return today; };
        TEvidente& window = set.window;
        window.ShowRegister();
        auto* total = window.findChild<QLabel*>(u"TotalC"_s);
        QCOMPARE(total->text(), u"7"_s); // every contract but the one expired yesterday
        auto* soon = window.findChild<QCheckBox*>(u"ExpiraCurand"_s);
        QVERIFY(soon);
        QCOMPARE(soon->text(), u"Expira curand"_s);
        soon->setChecked(true);
        QCOMPARE(shownNumbers(window), shown);
        QCOMPARE(total->text(), QString::number(shown.size()));
        // A title click sorts the list but the filter keeps the soonest first: only contracts
        // expiring the same day (5 and 8) follow the names.
        set.reg.sortContractsBy(store::schema::f::NUME1);
        QStringList byName = shown;
        byName.swapItemsAt(byName.indexOf(u"8"_s), byName.indexOf(u"5"_s));
        QCOMPARE(shownNumbers(window), byName);
        soon->setChecked(false);
        QCOMPARE(total->text(), u"7"_s);
    }
};

QTEST_MAIN(RenewalFilterTest)
#include "renewal_test.moc"
