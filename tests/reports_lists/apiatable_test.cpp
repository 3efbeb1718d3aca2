// The agency table: the contracts in force after the day, the chosen lessee and numbers, both
// orders, the contract details on a contract's first row only, the per-parcel totals, the
// remembered details setting and the model copy that never stays behind.
#include "listsfixture.h"

#include "reports/apiatable.h"
#include "sql/dberror.h"
#include "store/settings.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed day keeps the expiry limits below independent of the clock.
const QDate Today(2025, 6, 1);

// An empty lessee means all of them, and the two numbers count only when numbersOnly is set.
reports::ApiaChoices choose(const QString& lessee, bool numbersOnly, qint64 from, qint64 to,
                            bool details, bool byParcel) {
    reports::ApiaChoices c;
    c.lessee = lessee;
    c.numbersOnly = numbersOnly;
    c.from = from;
    c.to = to;
    c.details = details;
    c.byParcel = byParcel;
    return c;
}
// Sheet columns by letter, counted from 1 as in ReadCell: B is 2 and O, the fifteenth letter, is
// 15.
constexpr int B = 2, G = 7, H = 8, I = 9, K = 11, M = 13, O = 15;

// Contract 6 expires on the report day and contract 8 one day later, so they stand on either side
// of the limit. Contract 5 is inserted first but registered after contract 8, so insertion order
// and date order differ. Its parcels 7, 3, 7 put one number on two rows, and parcel 3 is shared
// with contract 8.
struct Apia : ListsFixture {
    void SetUp() override {
        // The base creates the database and its tables, so it has to run before the first contract
        // is inserted.
        ListsFixture::SetUp();
        const int c1 = contract({{u"NRCON"_s, 5},
                                 {u"NRINREG"_s, 5},
                                 {u"NRIPER"_s, u"A"_s},
                                 {u"DATAINREG"_s, QDate(2021, 2, 1)},
                                 {u"EXPIRA"_s, Today.addYears(1)},
                                 {u"NUME1"_s, u"POP ION"_s},
                                 {u"SUPRAFT"_s, 3.0}});
        parcel(c1, {{u"APARCNR"_s, 7}, {u"SUPRAF"_s, 1.25}, {u"BLOCF"_s, 100}});
        parcel(c1, {{u"APARCNR"_s, 3}, {u"SUPRAF"_s, 0.75}});
        parcel(c1, {{u"APARCNR"_s, 7}, {u"SUPRAF"_s, 1.0}});
        const int expiring = contract({{u"NRCON"_s, 6}, {u"NRINREG"_s, 6}, {u"EXPIRA"_s, Today}});
        parcel(expiring, {{u"APARCNR"_s, 9}, {u"SUPRAF"_s, 4.0}});
        const int c3 = contract({{u"NRCON"_s, 8},
                                 {u"NRINREG"_s, 8},
                                 {u"DATAINREG"_s, QDate(2020, 1, 1)},
                                 {u"EXPIRA"_s, Today.addDays(1)},
                                 {u"NUME2"_s, u"ALT SRL"_s}});
        parcel(c3, {{u"APARCNR"_s, 3}, {u"SUPRAF"_s, 2.5}});
    }
    reports::TExportXLSModel engine{ui, env.programFolder};
    // An unset cell reads as a null string, which lets the tests compare blanks with QString().
    QString text(int row, int column) const {
        const QVariant v = engine.ReadCell(row, column);
        return v.isValid() ? v.toString() : QString();
    }
    void make(const reports::ApiaChoices& choices) {
        reports::RapAPIA(engine, *db, env, choices, Today);
    }
};

TEST_F(Apia, contractDetailsShowOnlyOnTheContractsFirstRow) {
    make({});
    // In registration-date order: contract 8 (2020), then the three parcels of contract 5.
    EXPECT_EQ(text(7, 3), u"8"_s);
    EXPECT_EQ(text(8, 2), u"ARENDA"_s);
    EXPECT_EQ(text(8, 3), u"5"_s);
    EXPECT_EQ(text(8, 5), u"A"_s);
    EXPECT_EQ(text(8, G), u"POP ION"_s);
    for (int row : {9, 10}) {
        for (int c = B; c <= G; ++c)
            EXPECT_EQ(text(row, c), QString()) << "row " << row << " column " << c;
        EXPECT_EQ(engine.ReadCell(row, H).toDouble(),
                  double(Today.addYears(1).toJulianDay() - 2415019));
        EXPECT_EQ(engine.ReadCell(row, I).toDouble(), 3.0);
    }
    // The contract expiring today is not in force after today.
    EXPECT_EQ(text(11, H), u"TOTAL"_s);
    // The four rows add up to 5.5; the 4.0 of contract 6 would show here if it were let in.
    double surfaces = 0;
    for (int row = 7; row <= 10; ++row)
        surfaces += engine.ReadCell(row, M).toDouble();
    EXPECT_DOUBLE_EQ(surfaces, 2.5 + 1.25 + 0.75 + 1.0);
}

TEST_F(Apia, detailsOnEveryRowWhenAsked) {
    make(choose({}, false, 0, 0, true, false));
    // Row 7 belongs to contract 8, so contract 5's three parcels start at row 8.
    for (int row = 8; row <= 10; ++row) {
        EXPECT_EQ(text(row, 3), u"5"_s);
        EXPECT_EQ(text(row, G), u"POP ION"_s);
    }
}

// Rows are ordered by parcel number: 3, 3, 7, 7. Column O stays blank until a parcel's last row,
// giving 3.25 on row 8 and 2.25 on row 10.
TEST_F(Apia, byAgencyParcelTheSurfacesAreTotalledBesideEachParcelsLastRow) {
    make(choose({}, false, 0, 0, false, true));
    EXPECT_EQ(text(5, O), QString::fromLatin1(reports::ApiaParcelTotalHeading));
    const QStringList parcels{text(7, K), text(8, K), text(9, K), text(10, K)};
    EXPECT_EQ(parcels, (QStringList{u"3"_s, u"3"_s, u"7"_s, u"7"_s}));
    EXPECT_EQ(text(7, O), QString());
    EXPECT_DOUBLE_EQ(engine.ReadCell(8, O).toDouble(), 0.75 + 2.5);
    EXPECT_EQ(text(9, O), QString());
    EXPECT_DOUBLE_EQ(engine.ReadCell(10, O).toDouble(), 1.25 + 1.0);
    // The details: contract 5, contract 8, contract 5 again (shown: the row above differs), then
    // contract 5's second row of parcel 7 without them.
    EXPECT_EQ(text(9, G), u"POP ION"_s);
    EXPECT_EQ(text(10, G), QString());
    EXPECT_EQ(text(11, H), u"TOTAL"_s);
}

TEST_F(Apia, lesseeAndNumbersNarrowTheContracts) {
    struct Case {
        const char* name;
        reports::ApiaChoices choices;
        QStringList numbers;
    };
    // The range case asks for details on every row, because otherwise the number would be blank on
    // contract 5's second and third rows. Contract 6 is inside the range but no longer in force,
    // so only the three 5s remain. Pasted into the SQL text, the quoted lessee would match every
    // contract instead of none.
    const std::vector<Case> cases{
        {"one lessee", choose(u"ALT SRL"_s, false, 0, 0, false, false), {u"8"_s}},
        {"numbers 5 to 6, both ends",
         choose({}, true, 5, 6, true, false),
         {u"5"_s, u"5"_s, u"5"_s}},
        {"a quote in the lessee is a value",
         choose(u"ALT SRL' OR '1'='1"_s, false, 0, 0, false, false),
         {}},
    };
    for (const Case& c : cases) {
        make(c.choices);
        QStringList numbers;
        // Reading stops at the total or at the first blank in column 1, so a list without
        // contracts gives no numbers.
        for (int row = 7; text(row, 1) != QString() && text(row, H) != u"TOTAL"_s; ++row)
            numbers << text(row, 3);
        EXPECT_EQ(numbers, c.numbers) << c.name;
        engine.close();
    }
    // A reversed range is refused only when the numbers are in use; equal ends are a valid range
    // of one.
    EXPECT_FALSE(reports::apiaNumbersValid(choose({}, true, 9, 8, false, false)));
    EXPECT_TRUE(reports::apiaNumbersValid(choose({}, false, 9, 8, false, false)));
    EXPECT_TRUE(reports::apiaNumbersValid(choose({}, true, 8, 8, false, false)));
}

TEST_F(Apia, theDetailsChoiceIsRememberedAsDaOrNu) {
    store::Settings settings(env);
    // With nothing stored yet the details are off.
    EXPECT_FALSE(reports::apiaDetailsSetting(settings));
    settings.WriteSetting(u"CONST"_s, u"DETCONAPIA"_s, u"DA"_s);
    EXPECT_TRUE(reports::apiaDetailsSetting(settings));
    reports::rememberApiaDetails(settings, false);
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"DETCONAPIA"_s), u"NU"_s);
    EXPECT_FALSE(reports::apiaDetailsSetting(settings));
}

TEST_F(Apia, theModelCopyNeverStaysBehind) {
    make({});
    EXPECT_EQ(leftovers(u"Apia"_s), QStringList());
    engine.close();
    // Removing the table's file makes the second run fail with DbError, so the clean-up is checked
    // on the error path as well as after a finished report.
    ASSERT_TRUE(QFile::remove(db->tableFile(u"Parcele"_s)));
    EXPECT_THROW(make({}), store::DbError);
    EXPECT_EQ(leftovers(u"Apia"_s), QStringList());
}

} // namespace
