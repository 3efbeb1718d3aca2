#include "reports/withholding.h"

#include <cmath>

namespace reports {

namespace {

double roundHalfUp(double x) {
    return std::floor(x + 0.5);
}

double percent(qint64 fixedPoint) {
    return double(fixedPoint) / double(store::AdminSettings::FixedPointScale);
}

} // namespace

WithholdingRates WithholdingRates::from(const store::AdminSettings& admin) {
    return {percent(admin.basePercent), percent(admin.taxPercent), percent(admin.minimumWage),
            percent(admin.cassPercent)};
}

Withheld withholdingOf(double gross, const WithholdingRates& rates) {
    Withheld w;
    w.gross = gross;
    w.base = rates.basePercent / 100 * gross;
    w.tax = roundHalfUp(rates.taxPercent / 100 * w.base);
    const double threshold = rates.minimumWage * 12;
    w.contribution = w.base >= threshold ? threshold * rates.cassPercent / 100 : 0;
    w.net = roundHalfUp(gross - w.tax - w.contribution);
    return w;
}

Withheld withholdingForNet(double net, const WithholdingRates& rates) {
    const double share = rates.basePercent / 100;
    const double kept = 1 - rates.taxPercent / 100 * share; // net per leu of gross, before C
    const double threshold = rates.minimumWage * 12;
    const double contribution = threshold * rates.cassPercent / 100;
    if (kept <= 0)
        return withholdingOf(0, rates);
    // The contribution is due when the base of the gross without it reaches the threshold.
    const bool charged = share * net / kept >= threshold;
    const double exact = (charged ? net + contribution : net) / kept;
    // Rounding of the tax and the net moves the exact inverse by about a leu: the whole gross
    // nearby that gives this net back is the answer.
    const double target = roundHalfUp(net);
    const double centre = roundHalfUp(exact);
    for (double step : {0.0, -1.0, 1.0, -2.0, 2.0}) {
        const Withheld w = withholdingOf(centre + step, rates);
        if (w.net == target && (w.base >= threshold) == charged)
            return w;
    }
    return withholdingOf(centre, rates);
}

} // namespace reports
