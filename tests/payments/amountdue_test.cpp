// The amount-due arithmetic and rules: the gross value from the contract, the net after the
// income tax and the health contribution with the delivered constants, the stored row, the save
// checks and the prices remembered per unit.
#include "paymentsfixture.h"

#include "payments/amountdue.h"

using namespace Qt::Literals::StringLiterals;
using namespace payments;

namespace {

// Checks the path from a contract to a stored amount due. The arithmetic tests feed a unit,
// surface, value and price to grossValue and pass the gross on to netDue, which takes its rates
// from Constants. The rule tests start from the typed form: checkAmountDue either refuses it and
// names a field, or fills the values that amountDueRow lays out as a row. An accepted save may
// also change the settings, which proposedPrice reads for the next form, so the order of saves and
// lookups matters there.
struct Worked {
    const char* name;
    int unit;
    double surface, value, price;
    double typedGross; // < 0: the proposed gross is used
    double gross, base, tax, contribution, net;
    friend void PrintTo(const Worked& w, std::ostream* os) { *os << w.name; }
};

// The rows can be followed by hand. For a gross of 50000 the base is 60 %, 30000, the tax is 10 %
// of that, 3000, and the net is 50000 - 3000 - 1518 = 45482. The contribution is a fixed step: a
// base of 27600 already pays the full 1518, one of 27599.4 pays nothing. Amounts round to whole
// lei, so a surface of 0.5 at 1001 gives 500.5 and then 501.
const Worked workedCases[] = {
    {"lei_10000", 0, 10, 1000, 1, -1, 10000, 6000, 600, 0, 9400},
    {"lei_50000_chargesTheContribution", 0, 50, 1000, 1, -1, 50000, 30000, 3000, 1518, 45482},
    {"kgHa_grainPrice", 1, 2.5, 1000, 0.8, -1, 2000, 1200, 120, 0, 1880},
    {"typedGross_withBani", 0, 1, 1, 1, 1000.50, 1000.50, 600.30, 60, 0, 941},
    {"baseOfExactly12MinimumWages", 0, 46, 1000, 1, -1, 46000, 27600, 2760, 1518, 41722},
    {"baseJustBelow12MinimumWages", 0, 1, 1, 1, 45999, 45999, 27599.4, 2760, 0, 43239},
    {"pretFix_ignoresTheSurface", 5, 7.25, 3500, 0, -1, 3500, 2100, 210, 0, 3290},
    {"euro_withoutPrice_isZero", 3, 2, 100, 0, -1, 0, 0, 0, 0, 0},
    {"unknownUnit_proposesZero", -1, 2, 100, 1, -1, 0, 0, 0, 0, 0},
    {"roundsHalfUp", 0, 0.5, 1001, 1, -1, 501, 300.6, 30, 0, 471},
};

class WorkedValues : public ::testing::TestWithParam<Worked> {};

TEST_P(WorkedValues, grossAndNetAsTheEditorShowsThem) {
    const Worked& w = GetParam();
    const double proposed = grossValue(w.unit, w.surface, w.value, w.price);
    // A typed gross replaces the proposal, and zero would count as typed; the negative marker
    // selects the computed value.
    const double gross = w.typedGross >= 0 ? w.typedGross : proposed;
    EXPECT_DOUBLE_EQ(gross, w.gross);
    const NetDue n = netDue(gross, Constants{});
    // The base keeps its fraction, such as 27599.4, so it's compared with a tolerance, whereas
    // tax, contribution and net are expected as whole numbers.
    EXPECT_NEAR(n.base, w.base, 1e-9);
    EXPECT_DOUBLE_EQ(n.tax, w.tax);
    EXPECT_DOUBLE_EQ(n.contribution, w.contribution);
    EXPECT_DOUBLE_EQ(n.net, w.net);
}

// Case names become part of the test names, so they must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AmountDue, WorkedValues, ::testing::ValuesIn(workedCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AmountDue, constantsFollowTheAdministrationWindow) {
    store::AdminSettings admin;
    // Both settings are integers scaled by 10000, and Constants::from must undo that scale.
    admin.cassPercent = 100000;   // 10 %
    admin.minimumWage = 10000000; // 1000 lei
    const NetDue n = netDue(50000, Constants::from(admin));
    EXPECT_DOUBLE_EQ(n.contribution, 1200); // 12 x 1000 x 10 %
    // The base of 30000 lies above 12 x 1000, so the contribution applies: 50000 - 3000 tax - 1200
    // = 45800.
    EXPECT_DOUBLE_EQ(n.net, 45800);
}

TEST(AmountDue, contractModeSelectsTheUnit) {
    EXPECT_EQ(unitIndexForContract(u"CALCUL AUTOMAT"_s), 0);
    EXPECT_EQ(unitIndexForContract(u"KG/HA"_s), 1);
    EXPECT_EQ(unitIndexForContract(u"PRET FIX"_s), 5);
    // A contract mode without a unit gives -1, an index for which grossValue proposes zero.
    EXPECT_EQ(unitIndexForContract(u"IN NATURA"_s), -1);
    // The position in this list is the unit index used by the forms and by grossValue, so
    // reordering the names would change what an index means.
    EXPECT_EQ(unitNames(), (QStringList{u"LEI"_s, u"KG/HA"_s, u"PROCENT"_s, u"EURO"_s, u"USD"_s,
                                        u"PRET FIX"_s}));
}

TEST(AmountDue, yearsOfferFiveAndKeepAnOlderStoredYear) {
    EXPECT_EQ(yearChoices(2025),
              (QStringList{u"2025"_s, u"2024"_s, u"2023"_s, u"2022"_s, u"2021"_s}));
    // A stored year outside the five is added at the end; one already among them, like 2023, isn't
    // added twice.
    EXPECT_EQ(yearChoices(2025, u"2015"_s).last(), u"2015"_s);
    EXPECT_EQ(yearChoices(2025, u"2023"_s).size(), 5);
}

using AmountDueRules = PaymentsFixture;

TEST_F(AmountDueRules, kgHaRowStoresKilogramsAndThePrice) {
    AmountDueForm form{
        1, u"2024"_s, u"0.80"_s, u"2000"_s, u"  Contract  12/A \"x\" "_s, QDate(2024, 10, 1)};
    AmountDueValues due;
    // The check also rewrites the form, turning 0.80 into 0.8, and fills due. ASSERT stops the
    // test on a refusal, since the row below is built from due.
    ASSERT_TRUE(checkAmountDue(form, Constants{}, *settings, due).isSaved());
    EXPECT_EQ(form.price, u"0.8"_s);
    // Outer blanks are trimmed, inner runs shrink to one blank and the double quotes are dropped.
    EXPECT_EQ(due.docJus, u"Contract 12/A x"_s);
    const QVariantList row = amountDueRow(31, contract, due);
    const QStringList& fields = plati2ListFields();
    // The row is positional, so values are found through the field list rather than by fixed
    // numbers.
    const auto at = [&](QLatin1StringView f) { return row.value(fields.indexOf(f)); };
    namespace f = store::schema::f;
    EXPECT_EQ(at(f::TIPPLATA).toInt(), 1);
    EXPECT_EQ(at(f::PRODUS).toString(), u"CEREALE"_s);
    EXPECT_EQ(at(f::UM).toString(), u"KG"_s);
    // The quantity is derived from gross and price: 2000 / 0.8 = 2500 kilograms.
    EXPECT_DOUBLE_EQ(at(f::BUC).toDouble(), 2500.00);
    EXPECT_DOUBLE_EQ(at(f::PRETU).toDouble(), 0.8);
    // The row stores the net, not the typed gross: 2000 less a tax of 120.
    EXPECT_DOUBLE_EQ(at(f::DEPLATA).toDouble(), 1880);
    EXPECT_DOUBLE_EQ(at(f::PLATA).toDouble(), 0);
    EXPECT_EQ(at(f::NRP).toString(), QString());
    EXPECT_EQ(at(f::SCOP).toString(), QString());
    EXPECT_EQ(at(f::ANAFERENT).toInt(), 2024);
}

TEST_F(AmountDueRules, refusalsPointAtTheirField) {
    struct Case {
        const char* name;
        AmountDueForm form;
        const char* control; // the field pointed at
        const char* message;
    };
    const Case cases[] = {
        {"zeroGross",
         {0, u"2024"_s, u"1"_s, u"0"_s, {}, {}},
         "BRUT",
         "Nu ati scris Valoarea totala!"},
        {"negativeGross",
         {0, u"2024"_s, u"1"_s, u"-5"_s, {}, {}},
         "BRUT",
         "Nu ati scris Valoarea totala!"},
        {"euroWithoutPrice",
         {3, u"2024"_s, QString(), u"500"_s, {}, {}},
         "PRETU",
         "Nu ati scris Pretul unitar!"},
        {"negativePrice",
         {2, u"2024"_s, u"-2"_s, u"500"_s, {}, {}},
         "PRETU",
         "Nu ati scris Pretul unitar!"},
        {"emptyYear", {0, QString(), u"1"_s, u"500"_s, {}, {}}, "ANAFERENT", "Nu ati scris Anul!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check takes a form it may modify, so it works on a copy of the constant case.
        AmountDueForm form = c.form;
        AmountDueValues due;
        const contracts::SaveResult r = checkAmountDue(form, Constants{}, *settings, due);
        EXPECT_EQ(r.outcome, contracts::SaveResult::Outcome::Refused);
        EXPECT_EQ(r.field, QLatin1String(c.control));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // The typed price may be remembered after an accepted save, but a refused one must leave the
    // settings as they were.
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"PretDPEURO"_s), QString()); // nothing remembered
}

TEST_F(AmountDueRules, typedPriceBecomesTheNextProposalOfItsUnitOnly) {
    EXPECT_EQ(proposedPrice(3, *settings), QString()); // EURO: none remembered yet
    AmountDueForm form{3, u"2024"_s, u"4.97"_s, u"4970"_s, {}, QDate(2024, 1, 1)};
    AmountDueValues due;
    ASSERT_TRUE(checkAmountDue(form, Constants{}, *settings, due).isSaved());
    EXPECT_EQ(proposedPrice(3, *settings), u"4.97"_s);
    // Prices are remembered per unit, so saving a EURO price leaves the USD proposal empty.
    EXPECT_EQ(proposedPrice(4, *settings), QString());
    // KG/HA is never remembered: its proposal is the grain price of the administration.
    settings->WriteSetting(u"CONST"_s, u"PRETGRAU"_s, u"0.8"_s);
    AmountDueForm grain{1, u"2024"_s, u"0.95"_s, u"2000"_s, {}, QDate(2024, 1, 1)};
    ASSERT_TRUE(checkAmountDue(grain, Constants{}, *settings, due).isSaved());
    // The accepted 0.95 doesn't replace the grain price, so the proposal is still 0.8.
    EXPECT_EQ(proposedPrice(1, *settings), u"0.8"_s);
    EXPECT_EQ(proposedPrice(0, *settings), u"1"_s);
    // No value at all differs from an empty string, which is what EURO gives before a price is
    // remembered.
    EXPECT_EQ(proposedPrice(5, *settings), std::nullopt); // PRET FIX keeps the price
}

TEST_F(AmountDueRules, unitsWithoutPriceStoreOne) {
    AmountDueForm form{5, u"2024"_s, QString(), u"3500"_s, {}, QDate(2024, 1, 1)};
    AmountDueValues due;
    ASSERT_TRUE(checkAmountDue(form, Constants{}, *settings, due).isSaved());
    // An empty price is accepted here, unlike for EURO, and stored as 1, so the quantity below is
    // 3500 / 1 = 3500.
    EXPECT_EQ(due.priceText, u"1"_s);
    const QVariantList row = amountDueRow(1, contract, due);
    EXPECT_EQ(row.value(plati2ListFields().indexOf(store::schema::f::PRODUS)).toString(),
              u"LEI - PRET FIX"_s);
    EXPECT_DOUBLE_EQ(row.value(plati2ListFields().indexOf(store::schema::f::BUC)).toDouble(), 3500);
}

} // namespace
