// The withholding worked back from the net of a payment with no amount due behind it: every gross
// the amount-due editor withholds from is given back within a leu, with the same base,
// contribution and tax, also where the base stays under 12 minimum wages while the gross is above
// them; any net, with bani too, gives a gross whose own withholding leaves it to the ban.
#include "payments/amountdue.h"
#include "reports/withholding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

const reports::WithholdingRates Delivered{60, 10, 2300, 5.5};
const payments::Constants DeliveredConstants{60, 10, 2300, 5.5};

TEST(Withholding, agreesWithTheAmountDueArithmetic) {
    for (double gross : {0.0, 1000.0, 1000.5, 27600.0, 45999.0, 46000.0, 50000.0, 123457.0}) {
        SCOPED_TRACE(gross);
        const reports::Withheld ours = reports::withholdingOf(gross, Delivered);
        const payments::NetDue theirs = payments::netDue(gross, DeliveredConstants);
        EXPECT_DOUBLE_EQ(ours.base, theirs.base);
        EXPECT_DOUBLE_EQ(ours.tax, theirs.tax);
        EXPECT_DOUBLE_EQ(ours.contribution, theirs.contribution);
        EXPECT_DOUBLE_EQ(ours.net, theirs.net);
    }
}

struct RatesCase {
    const char* name;
    payments::Constants constants;
};

TEST(Withholding, grossBaseContributionAndTaxComeBackFromTheNet) {
    // Around 12 minimum wages (27600) and 12 minimum wages over the taxable share (46000), where
    // a test of the gross instead of the base would charge the contribution too early.
    const std::vector<double> grosses{1,     999,   9400,  10000, 27599, 27600, 27601,
                                      30000, 35000, 40000, 44000, 45000, 45999, 47615,
                                      47616, 50000, 60001, 99999, 250000};
    const std::vector<RatesCase> rates{{"delivered", {60, 10, 2300, 5.5}},
                                       {"other", {70, 16, 3700, 10}},
                                       {"whole base", {100, 10, 1000, 5}}};
    for (const RatesCase& r : rates) {
        const reports::WithholdingRates mine{r.constants.basePercent, r.constants.taxPercent,
                                             r.constants.minimumWage, r.constants.cassPercent};
        const double threshold = r.constants.minimumWage * 12;
        const double share = r.constants.basePercent / 100;
        const double contribution = threshold * r.constants.cassPercent / 100;
        const double kept = 1 - r.constants.taxPercent / 100 * share;
        for (double gross : grosses) {
            // Grosses on both sides of the base threshold leave the same nets there; those are
            // covered by the next test.
            const double over = std::ceil(threshold * 100 / r.constants.basePercent);
            const double net = payments::netDue(gross, r.constants).net;
            if (net >= payments::netDue(over, r.constants).net &&
                net <= payments::netDue(over - 1, r.constants).net)
                continue;
            (void)contribution;
            (void)kept;
            SCOPED_TRACE(std::string(r.name) + " gross " + std::to_string(gross));
            const payments::NetDue withheld = payments::netDue(gross, r.constants);
            const reports::Withheld back = reports::withholdingForNet(withheld.net, mine);
            EXPECT_LE(std::abs(back.gross - gross), 1.0);
            EXPECT_LE(std::abs(back.base - withheld.base), 1.0);
            EXPECT_LE(std::abs(back.tax - withheld.tax), 1.0);
            EXPECT_DOUBLE_EQ(back.contribution, withheld.contribution);
            EXPECT_DOUBLE_EQ(back.net, withheld.net);
        }
    }
}

TEST(Withholding, aNetOfTwoGrossesGivesTheDirectInverseThatLeavesIt) {
    // 46000 withholds 2760 + 1518 and leaves 41722, as 44385 does with 2663 and no contribution;
    // the direct inverse lands on the gross with the contribution all through that band.
    EXPECT_EQ(payments::netDue(46000, DeliveredConstants).net,
              payments::netDue(44385, DeliveredConstants).net);
    for (double net = 41722; net < 43240; net += 97) {
        SCOPED_TRACE(net);
        const reports::Withheld back = reports::withholdingForNet(net, Delivered);
        EXPECT_EQ(back.contribution, 1518);
        EXPECT_EQ(payments::netDue(back.gross, DeliveredConstants).net, net);
    }
    const reports::Withheld top = reports::withholdingForNet(43239, Delivered);
    EXPECT_EQ(top.gross, 47614);
    EXPECT_EQ(top.tax, 2857);
}

TEST(Withholding, anyNetWithBaniComesFromAGrossWhoseWithholdingLeavesItToTheBan) {
    // Nets in bani across the scale, the threshold band included: gross - tax - contribution is
    // the net, and the withholding of that gross charges that tax and contribution.
    for (const RatesCase& r : std::vector<RatesCase>{{"delivered", {60, 10, 2300, 5.5}},
                                                     {"other", {70, 16, 3700, 10}}}) {
        const reports::WithholdingRates mine{r.constants.basePercent, r.constants.taxPercent,
                                             r.constants.minimumWage, r.constants.cassPercent};
        for (qint64 bani = 1; bani < 12'000'000; bani = bani * 11 / 10 + 37) {
            const double net = double(bani) / 100;
            SCOPED_TRACE(std::string(r.name) + " net " + std::to_string(net));
            const reports::Withheld back = reports::withholdingForNet(net, mine);
            const payments::NetDue forward = payments::netDue(back.gross, r.constants);
            EXPECT_EQ(std::llround(back.gross * 100) - std::llround(back.tax * 100) -
                          std::llround(back.contribution * 100),
                      bani);
            EXPECT_EQ(back.tax, forward.tax);
            EXPECT_DOUBLE_EQ(back.contribution, forward.contribution);
        }
    }
    // The three nets with bani an inverse of the whole-lei gross misses.
    // (43210.99 lies where two grosses leave one net: the direct inverse takes the contribution.)
    for (const auto& [net, gross, tax, contribution] :
         std::vector<std::tuple<double, double, double, double>>{
             {123.45, 131.45, 8, 0}, {0.50, 0.50, 0, 0}, {43210.99, 47583.99, 2855, 1518}}) {
        SCOPED_TRACE(net);
        const reports::Withheld back = reports::withholdingForNet(net, Delivered);
        EXPECT_NEAR(back.gross, gross, 0.001);
        EXPECT_EQ(back.tax, tax);
        EXPECT_EQ(back.contribution, contribution);
    }
}

TEST(Withholding, theTaxableBaseOfTheDirectInverseIsTakenFromTheUnroundedGross) {
    // 6792 / 0.94 = 7225.53: base 4335.32, where the rounded gross 7226 would give 4335.6.
    const reports::Withheld back = reports::withholdingForNet(6792, Delivered);
    EXPECT_EQ(back.gross, 7226);
    EXPECT_EQ(back.base, 4335);
    EXPECT_EQ(back.tax, 434);
}

TEST(Withholding, workedValuesOfTheDeliveredSettings) {
    const reports::Withheld a = reports::withholdingForNet(9400, Delivered);
    EXPECT_EQ(a.gross, 10000);
    EXPECT_EQ(a.base, 6000);
    EXPECT_EQ(a.tax, 600);
    EXPECT_EQ(a.contribution, 0);
    const reports::Withheld b = reports::withholdingForNet(45482, Delivered);
    EXPECT_EQ(b.gross, 50000);
    EXPECT_EQ(b.base, 30000);
    EXPECT_EQ(b.tax, 3000);
    EXPECT_EQ(b.contribution, 1518);
}

} // namespace
