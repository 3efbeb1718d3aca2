// The payment reports: which contracts and payments each one takes, what it works out, what the
// filled sheet shows, and that their work tables and model copies go on every path.
#include "paymentsfixture.h"
#include "testkit/romaniannames.h"

#include "payments/amountdue.h"
#include "reports/declaration112.h"
#include "reports/paymentsummary.h"
#include "reports/productpaymentslip.h"
#include "reports/rentpaymentslip.h"
#include "sql/dberror.h"
#include "store/files.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes one field of each row as text, in row order, so comparing the list with the expected one
// checks at once which rows came, how many and in what order.
QStringList column(const store::ResultSet& rows, const QString& name) {
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.value(i, name).toString();
    return out;
}

struct Declaration : PaymentsFixture {
    // In order: first and last day of the period, lessor, lessee and year. An empty name or a year
    // of 0 leaves that choice open, so by default only the period narrows the rows.
    reports::Declaration112Choices choices{QDate(2024, 5, 1), QDate(2024, 5, 31), {}, {}, 0};
};

TEST_F(Declaration, moneyPaymentsOfThePeriodPerLessorWithWhatWasWithheld) {
    const payments::Constants rates = payments::Constants::from(admin);
    // The contract keeps the lessor's name in one field, and the declaration splits it at the
    // first space: POPESCU and ION VASILE below, while IONESCU alone leaves the first name empty.
    const int a =
        contract({{u"NUME1"_s, u"POPESCU ION VASILE"_s}, {u"CNP1"_s, u"1800101000001"_s}});
    const int b = contract({{u"NUME1"_s, u"IONESCU"_s}, {u"CNP1"_s, u"2800101000002"_s}});
    const int c = contract({{u"NUME1"_s, u"DOAR PRODUSE"_s}});
    const int d = contract({{u"NUME1"_s, u"COMODATAR X"_s}, {u"TIPCON"_s, u"COMODAT"_s}});
    // Two payments adding up to the net of 30000 (base 18000: no contribution).
    const double net30000 = payments::netDue(30000, rates).net;
    // The two payments sit on the first and the last day, so both ends of the period count. For
    // 30000 gross the tax is 10% of 18000 and the net 28200, paid here as 27200 and 1000 and
    // expected back as one row.
    payment(a, {{u"PLATA"_s, net30000 - 1000}, {u"DATAP"_s, QDate(2024, 5, 1)}});
    payment(a, {{u"PLATA"_s, 1000}, {u"DATAP"_s, QDate(2024, 5, 31)}});
    payment(a, {{u"PLATA"_s, 777}, {u"DATAP"_s, QDate(2024, 6, 1)}}); // after the period
    payment(a, {{u"DEPLATA"_s, 9999}});                               // an amount due
    // The base, 60% of 50000, is 30000 and passes 12 minimum wages of 2300, which is 27600. So a
    // contribution of 5.5% of 27600, or 1518, comes off besides the tax of 3000 and leaves 45482.
    payment(b, {{u"PLATA"_s, payments::netDue(50000, rates).net}});
    // Paid in produce, so DOAR PRODUSE gets no row; the COMODAT contract on the next line gets
    // none either, though its payment is in money.
    payment(c, {{u"PLATA"_s, 500}, {u"TIPPLATA"_s, 1}, {u"PRODUS"_s, u"GRAU"_s}});
    payment(d, {{u"PLATA"_s, 500}});
    admin.countyIndex = 1;

    const store::ResultSet rows = reports::declaration112Rows(*db, env, choices, admin, ui);
    // Stops the test on a wrong count, because the loop below indexes the rows directly.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(column(rows, u"NUME"_s), (QStringList{u"IONESCU"_s, u"POPESCU"_s}));
    EXPECT_EQ(column(rows, u"PRENUME"_s), (QStringList{QString(), u"ION VASILE"_s}));
    EXPECT_EQ(column(rows, u"JUD"_s), QStringList(2, admin.countyName()));
    // Each list runs net, gross, base, contribution, tax, as the result's columns do from index 3.
    // The payments hold only the net; the other four are worked back from it, hence the tolerance
    // of one leu.
    const QList<QList<double>> expected{{45482, 50000, 30000, 1518, 3000},
                                        {net30000, 30000, 18000, 0, 1800}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(rows.rows[i][3 + k].toDouble(), expected[i][k], 1.0)
                << rows.names[3 + k].toStdString() << " of "
                << rows.rows[i][0].toString().toStdString();
    EXPECT_TRUE(leftovers(u"D112"_s).isEmpty());
}

TEST_F(Declaration, choicesNarrowTheRows) {
    const int a = contract({{u"NUME1"_s, u"A"_s}, {u"NUME2"_s, u"X SRL"_s}});
    const int b = contract({{u"NUME1"_s, u"B"_s}, {u"NUME2"_s, u"Y SRL"_s}});
    // Paid in 2024 but for the year 2023. The period looks at DATAP and the year choice at
    // ANAFERENT, so this payment is in the period and still drops out when 2024 is chosen.
    payment(a, {{u"PLATA"_s, 100}, {u"ANAFERENT"_s, 2023}});
    payment(b, {{u"PLATA"_s, 200}});
    struct Case {
        const char* name;
        reports::Declaration112Choices choices;
        QStringList lessors;
    };
    // The fixture's default DATAP: a period of this single day finds both payments, and the day
    // before finds none.
    const QDate from(2024, 5, 10);
    const std::vector<Case> cases{
        {"same-day period", {from, from, {}, {}, 0}, {u"A"_s, u"B"_s}},
        {"year", {from, from, {}, {}, 2024}, {u"B"_s}},
        {"lessee", {from, from, {}, u"X SRL"_s, 0}, {u"A"_s}},
        {"lessor", {from, from, u"B"_s, {}, 0}, {u"B"_s}},
        {"day before", {from.addDays(-1), from.addDays(-1), {}, {}, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column(reports::declaration112Rows(*db, env, c.choices, admin, ui), u"NUME"_s),
                  c.lessors);
    }
}

// Runs the report twice on the same data, to the end and then with a failing statement, and
// expects the same state after both: no D112 work table left and the progress display back at
// depth 0.
TEST_F(Declaration, theSheetAndNoWorkFileLeftAlsoWhenAStatementFails) {
    payment(contract({{u"NUME1"_s, u"POP ANA"_s}}), {{u"PLATA"_s, 9400}});
    reports::TExportXLSModel engine(ui, env.programFolder);
    reports::Declaratia112(engine, *db, env, choices, admin, ui);
    EXPECT_EQ(engine.ReadCell(1, 1).toString(), u"numefam"_s);
    EXPECT_EQ(engine.ReadCell(2, 1).toString(), u"POP"_s);
    EXPECT_EQ(engine.ReadCell(2, 2).toString(), u"ANA"_s);
    // The gross worked back from the 9400 paid. Below the contribution threshold only the tax
    // comes off, 10% of a 60% base or 6% in all, and 9400 / 0.94 = 10000.
    EXPECT_EQ(engine.ReadCell(2, 6).toDouble(), 10000);
    engine.close();
    EXPECT_TRUE(leftovers(u"D112"_s).isEmpty());
    EXPECT_EQ(ui.progressDepth, 0);

    // With the table's file gone the report cannot read the payments. The error must still reach
    // the caller as a DbError, with the clean-up done on the way out.
    QFile::remove(db->tableFile(u"Plati2"_s));
    reports::TExportXLSModel failing(ui, env.programFolder);
    EXPECT_THROW(reports::Declaratia112(failing, *db, env, choices, admin, ui), store::DbError);
    EXPECT_TRUE(leftovers(u"D112"_s).isEmpty());
    EXPECT_EQ(ui.progressDepth, 0);
}

struct RentSlip : PaymentsFixture {
    // In order: lessor, lessee, year, first and last contract number.
    reports::PaymentSlipChoices choices{{}, {}, 2024, 1, 999999};
};

TEST_F(RentSlip, leasesOfTheYearWithTheirRentForTheWholeSurface) {
    admin.wheatPrice = 9000; // 0.9 lei/kg
    // The rent is per hectare: 3 ha at 800 kg make 2400. The row keeps the kilograms and the price
    // of 0.9 apart instead of multiplying them. A start on 1 June still counts for the year, one
    // day before contract 2's.
    contract({{u"NRCON"_s, 1},
              {u"DATACON"_s, QDate(2024, 6, 1)},
              {u"SUPRAFT"_s, 3},
              {u"VALOARE"_s, 800},
              {u"TIPPLATA"_s, u"KG/HA"_s},
              {u"ADRESA1"_s, u"STR. MARE 1"_s},
              {u"LOC1"_s, u"LUNCA"_s},
              {u"CISERIA"_s, u"XZ"_s},
              {u"CINR"_s, u"123456"_s}});
    contract({{u"NRCON"_s, 2}, {u"DATACON"_s, QDate(2024, 6, 2)}}); // starts too late
    contract({{u"NRCON"_s, 3}, {u"EXPIRA"_s, QDate(2024, 1, 1)}});  // over on 1 January
    // Ends one day after contract 3 and is in. Its EURO rent of 150 is taken as it stands, not
    // times the surface as for contract 5, where 2 x 500 gives 1000.
    contract({{u"NRCON"_s, 4},
              {u"EXPIRA"_s, QDate(2024, 1, 2)},
              {u"SUPRAFT"_s, 2},
              {u"VALOARE"_s, 150},
              {u"TIPPLATA"_s, u"EURO"_s}});
    contract({{u"NRCON"_s, 5}, {u"SUPRAFT"_s, 2}, {u"VALOARE"_s, 500}, {u"JUD1"_s, u"IASI"_s}});
    contract({{u"NRCON"_s, 6}, {u"TIPCON"_s, u"COMODAT"_s}});

    const store::ResultSet rows = reports::rentPaymentSlipRows(*db, env, choices, admin, ui);
    // Ordered by payment mode, then number.
    EXPECT_EQ(column(rows, u"NRCON"_s), (QStringList{u"4"_s, u"1"_s, u"5"_s}));
    const QList<double> value{150, 2400, 1000}, price{1, 0.9, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(rows.value(i, u"VALOARE"_s).toDouble(), value[i]) << i;
        EXPECT_DOUBLE_EQ(rows.value(i, u"PRETU"_s).toDouble(), price[i]) << i;
    }
    EXPECT_EQ(rows.value(1, u"ADRESA1"_s).toString(), u"STR. MARE 1 loc.LUNCA"_s);
    // Empty parts of the address bring neither a label nor a space, so a lease with only a county
    // starts straight at jud.
    EXPECT_EQ(rows.value(2, u"ADRESA1"_s).toString(), u"jud.IASI"_s);
    EXPECT_EQ(rows.value(1, u"CI"_s).toString(), u"XZ 123456"_s);
    EXPECT_TRUE(leftovers(u"BPA"_s).isEmpty());
}

TEST_F(RentSlip, choicesOfLessorLesseeAndNumbers) {
    contract({{u"NRCON"_s, 10}, {u"NUME1"_s, u"A"_s}, {u"NUME2"_s, u"X SRL"_s}});
    contract({{u"NRCON"_s, 20}, {u"NUME1"_s, u"B"_s}, {u"NUME2"_s, u"Y SRL"_s}});
    struct Case {
        const char* name;
        reports::PaymentSlipChoices choices;
        QStringList numbers;
    };
    // Both bounds at 0 mean no limit on the number, while a range turned round, 20 to 10, is not
    // swapped and finds nothing. A bound need not be an existing number: 11 lies between the two
    // contracts.
    const std::vector<Case> cases{
        {"all", {{}, {}, 2024, 1, 999999}, {u"10"_s, u"20"_s}},
        {"lessor", {u"B"_s, {}, 2024, 1, 999999}, {u"20"_s}},
        {"lessee", {{}, u"X SRL"_s, 2024, 1, 999999}, {u"10"_s}},
        {"from 11", {{}, {}, 2024, 11, 999999}, {u"20"_s}},
        {"no bounds", {{}, {}, 2024, 0, 0}, {u"10"_s, u"20"_s}},
        {"to below from", {{}, {}, 2024, 20, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(column(reports::rentPaymentSlipRows(*db, env, c.choices, admin, ui), u"NRCON"_s),
                  c.numbers);
    }
}

TEST_F(RentSlip, sheetHeaderRatesAndThePriceReminder) {
    contract({{u"SUPRAFT"_s, 2}, {u"VALOARE"_s, 500}});
    reports::TExportXLSModel engine(ui, env.programFolder);
    reports::BorderouPlati(engine, *db, env, choices, admin, ui);
    EXPECT_EQ(engine.ReadCell(1, 1).toString(), u"Arendas : * indiferent *"_s);
    // Twelve minimum wages of 2300, the threshold for the contribution. Row 10 then holds the
    // lease's rent, 2 x 500.
    EXPECT_EQ(engine.ReadCell(3, 19).toDouble(), 27600);
    EXPECT_EQ(engine.ReadCell(10, 8).toDouble(), 1000);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QString::fromLatin1(reports::RentSlipReminder));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
}

struct Summary : PaymentsFixture {};

TEST_F(Summary, theStoredGrossOfTheAmountsDueAndThePaymentsPerContract) {
    // The summary lists this COMODAT contract, a type the declaration and the rent slip leave out.
    const int a = contract({{u"NRCON"_s, 7}, {u"TIPCON"_s, u"COMODAT"_s}});
    // KG/HA: 2161 lei as 2401.11 kg at 0.9; its net under the delivered settings is 2031.
    payment(a, {{u"DEPLATA"_s, 2031}, {u"BUC"_s, 2401.11}, {u"PRETU"_s, 0.9}});
    payment(a, {{u"PLATA"_s, 1000}});
    // For 2023, so with 2024 chosen neither its 500 nor its 532 may reach the totals of contract
    // 7.
    payment(a, {{u"DEPLATA"_s, 500}, {u"ANAFERENT"_s, 2023}, {u"BUC"_s, 532}, {u"PRETU"_s, 1}});
    const int b = contract({{u"NRCON"_s, 8}});
    payment(b, {{u"DEPLATA"_s, 45482}, {u"BUC"_s, 50000}, {u"PRETU"_s, 1}});

    reports::TExportXLSModel engine(ui, env.programFolder);
    // The report's date is passed in, which keeps the header line below the same whatever day the
    // test runs.
    reports::Centralizatorplati(engine, *db, env, {{}, {}, 2024, 1, 999999}, QDate(2025, 2, 3));
    EXPECT_EQ(engine.ReadCell(3, 1).toString(), u"pe anul 2024, la data de 03.02.2025"_s);
    // Each list starts with gross, net due and paid. The gross is BUC times PRETU rounded to the
    // leu, 2401.11 x 0.9 = 2160.999 giving 2161, not worked back from the net as in the
    // declaration.
    const QList<QList<double>> expected{{2161, 2031, 1000, 1031}, {50000, 45482, 0, 45482}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(engine.ReadCell(7 + i, 7 + k).toDouble(), expected[i][k])
                << "row " << i << " column " << k;
    EXPECT_TRUE(leftovers(u"CenP"_s).isEmpty());
}

struct ProductSlip : PaymentsFixture {};

TEST_F(ProductSlip, unpaidContractsFirstThenOneBlockPerProduct) {
    const int a = contract({{u"NUME1"_s, u"A"_s}, {u"NRCON"_s, 1}});
    const int b = contract({{u"NUME1"_s, u"B"_s}, {u"NRCON"_s, 2}});
    contract({{u"NUME1"_s, u"C"_s}, {u"NRCON"_s, 3}});                         // unpaid
    contract({{u"NUME1"_s, u"D"_s}, {u"NRCON"_s, 4}, {u"NUME2"_s, u"ALT"_s}}); // other lessee
    payment(a, {{u"PRODUS"_s, u"GRAU"_s}, {u"BUC"_s, 100}, {u"PLATA"_s, 90}});
    // Same contract and product as the payment above, so the slip adds the two into one row of 100
    // + 50 = 150.
    payment(a, {{u"PRODUS"_s, u"GRAU"_s}, {u"BUC"_s, 50}, {u"PLATA"_s, 45}});
    payment(b, {{u"PRODUS"_s, u"ULEI"_s}, {u"BUC"_s, 10}, {u"PLATA"_s, 80}});
    payment(b, {{u"PLATA"_s, 300}, {u"ANAFERENT"_s, 2023}}); // another year

    const QList<reports::ProductBlock> blocks =
        reports::productSlipBlocks(*db, env, {2024, u"AGRO SRL"_s}, ui);
    ASSERT_EQ(blocks.size(), 3);
    // The unpaid contracts come as a block with an empty product, ahead of the named ones; the
    // sheet titles it Contracte neplatite.
    EXPECT_EQ(blocks[0].product, QString());
    EXPECT_EQ(column(blocks[0].rows, u"NUME1"_s), QStringList{u"C"_s});
    EXPECT_EQ(blocks[1].product, u"GRAU"_s);
    EXPECT_EQ(blocks[1].rows.value(0, u"CANT"_s).toDouble(), 150);
    EXPECT_EQ(blocks[2].product, u"ULEI"_s);
    EXPECT_EQ(column(blocks[2].rows, u"NUME1"_s), QStringList{u"B"_s});

    reports::TExpXLSOLE engine(ui, [&](const QString& base, const QString& ext) {
        return store::MakeTempFileName(env, base, ext);
    });
    reports::BorderouPlatipeproduse(engine, *db, env, {2024, u"AGRO SRL"_s}, false, ui);
    EXPECT_EQ(engine.ReadCell(4, 3).toString(), u"Contracte neplatite"_s);
    EXPECT_EQ(engine.ReadCell(4, 5).toString(), QString()); // the model's own marker
    // A block with one line takes six rows: title at 4, line at 7, next title at 10. The row
    // numbers checked here hold only while each block has a single contract.
    EXPECT_EQ(engine.ReadCell(7, 6).toString(), u"C"_s);
    EXPECT_EQ(engine.ReadCell(10, 3).toString(), u"GRAU"_s);
    EXPECT_EQ(engine.ReadCell(13, 7).toDouble(), 150);
    EXPECT_EQ(engine.ReadCell(16, 3).toString(), u"ULEI"_s);
    EXPECT_EQ(engine.ReadCell(19, 8).toDouble(), 80);
    EXPECT_TRUE(leftovers(u"BPlati"_s).isEmpty());
    EXPECT_TRUE(leftovers(u"BordPlati"_s).isEmpty());
}

} // namespace

namespace {

using testkit::InRomanianOrder;
using testkit::RomanianNames;

TEST_F(Summary, andTheProductSlipListLessorsInRomanianOrder) {
    for (const QString& name : RomanianNames) {
        const int id = contract({{u"NUME1"_s, name}});
        // 1000 gross less 60 tax is 940. This amount due feeds the summary and the GRAU payment
        // below feeds the product slip, so one set of contracts serves both lists.
        payment(id, {{u"DEPLATA"_s, 940}, {u"BUC"_s, 1000}, {u"PRETU"_s, 1}});
        payment(id, {{u"PRODUS"_s, u"GRAU"_s}, {u"BUC"_s, 10}, {u"PLATA"_s, 9}});
    }
    EXPECT_EQ(column(reports::paymentSummaryRows(*db, {{}, {}, 2024, 1, 999999}), u"NUME1"_s),
              InRomanianOrder);
    const QList<reports::ProductBlock> blocks =
        reports::productSlipBlocks(*db, env, {2024, u"AGRO SRL"_s}, ui);
    // The unpaid block comes even when each contract has been paid, which keeps the first product
    // at index 1.
    ASSERT_EQ(blocks.size(), 2); // the unpaid block (empty) and GRAU
    EXPECT_EQ(column(blocks[1].rows, u"NUME1"_s), InRomanianOrder);
}

} // namespace
