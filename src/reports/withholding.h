#pragma once
// The income tax and health contribution withheld from a rent paid in money. The withholding
// itself: taxable base = base share of the gross, tax = the tax rate of the base rounded half up,
// contribution = 12 minimum wages times its rate when the base reaches 12 minimum wages, net =
// gross - tax - contribution rounded half up. And, for a payment that no amount due stands
// behind, the withholding worked back from the net alone. Plain arithmetic, no tables.

#include "store/adminsettings.h"

namespace reports {

struct WithholdingRates {
    double basePercent = 60;
    double taxPercent = 10;
    double minimumWage = 2300;
    double cassPercent = 5.5;
    static WithholdingRates from(const store::AdminSettings& admin);
};

struct Withheld {
    double gross = 0;        // lei
    double base = 0;         // not rounded by withholdingOf; whole lei from withholdingForNet
    double tax = 0;          // whole lei
    double contribution = 0; // 0 while the base stays under 12 minimum wages
    double net = 0;          // whole lei from withholdingOf; the net asked for by withholdingForNet
};

// The withholding from `gross`.
Withheld withholdingOf(double gross, const WithholdingRates& rates);

// The gross, base, tax and contribution of a net paid with no amount due behind it. First the
// direct inverse: gross = net / (1 - tax share), plus the contribution over the same share when
// that gross reaches 12 minimum wages; base and tax from that gross, each rounded half up. It
// stands when the withholding of the rounded gross charges that very tax and contribution and
// gross - tax - contribution is the net to the ban. Otherwise (a base under the threshold while
// the gross is over it, rounding, a net with bani) the gross is the net plus a whole tax and the
// contribution or none, such that its own withholding charges exactly those: the direct choice
// of the contribution first. Such a gross always exists; gross - tax - contribution = net.
Withheld withholdingForNet(double net, const WithholdingRates& rates);

} // namespace reports
