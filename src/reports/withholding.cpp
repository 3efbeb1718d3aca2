#include "reports/withholding.h"

#include <cmath>

namespace reports {

namespace {

double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

double toBani(double lei) {
    return std::round(lei * 100);
}

double percent(qint64 fixedPoint) {
    return double(fixedPoint) / double(store::AdminSettings::FixedPointScale);
}

// Whether the withholding of `gross` (in bani) charges tax `tax` and contribution `contribution`
// (bani) and leaves `net` (bani) to the ban.
bool leaves(double gross, double tax, double contribution, double net,
            const WithholdingRates& rates) {
    const Withheld w = withholdingOf(gross / 100, rates);
    return toBani(w.tax) == tax && toBani(w.contribution) == contribution &&
           gross - tax - contribution == net;
}

} // namespace

WithholdingRates WithholdingRates::from(const store::AdminSettings& admin) {
    return {percent(admin.basePercent), percent(admin.taxPercent), percent(admin.minimumWage),
            percent(admin.cassPercent)};
}

Withheld withholdingOf(double gross, const WithholdingRates& rates) {
    // Products are taken before the division by 100, so that whole inputs give exact results (a
    // base of exactly 12 minimum wages must compare equal).
    Withheld w;
    w.gross = gross;
    w.base = rates.basePercent * gross / 100;
    w.tax = roundHalfUp(rates.taxPercent * w.base / 100);
    const double threshold = rates.minimumWage * 12;
    w.contribution = w.base >= threshold ? threshold * rates.cassPercent / 100 : 0;
    w.net = roundHalfUp(gross - w.tax - w.contribution);
    return w;
}

Withheld withholdingForNet(double net, const WithholdingRates& rates) {
    const double threshold = rates.minimumWage * 12;
    const double kept = 1 - rates.taxPercent * (rates.basePercent / 100) / 100;
    const double netBani = toBani(net);
    if (kept <= 0 || netBani <= 0) {
        Withheld none;
        none.gross = none.net = net;
        return none;
    }
    // The direct inverse.
    const double charged = roundHalfUp(rates.cassPercent * threshold / 100);
    double gross = net / kept;
    const bool contributes = gross >= threshold;
    const double contribution = contributes ? charged : 0;
    if (contributes)
        gross += charged / kept;
    const double base = rates.basePercent * gross / 100;
    Withheld direct{roundHalfUp(gross), roundHalfUp(base),
                    roundHalfUp(rates.taxPercent * base / 100), contribution, net};
    if (leaves(toBani(direct.gross), toBani(direct.tax), toBani(direct.contribution), netBani,
               rates))
        return direct;

    // The gross whose own withholding leaves the net: net + tax + contribution, with the tax in
    // whole lei near its exact share.
    const double share = rates.taxPercent * rates.basePercent / 10000;
    const double owed = toBani(threshold * rates.cassPercent / 100);
    for (const double c : {contributes ? owed : 0.0, contributes ? 0.0 : owed}) {
        const double estimate = std::floor(share * (netBani + c) / (1 - share) / 100);
        for (double tax = std::max(0.0, estimate - 2); tax <= estimate + 3; ++tax) {
            const double g = netBani + tax * 100 + c;
            if (leaves(g, tax * 100, c, netBani, rates))
                return {g / 100, roundHalfUp(rates.basePercent * (g / 100) / 100), tax, c / 100,
                        net};
        }
    }
    return direct;
}

} // namespace reports
