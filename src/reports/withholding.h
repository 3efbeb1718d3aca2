#pragma once
// The income tax and health contribution withheld from a rent paid in money, worked back from
// the net the lessor received: the gross whose withholding leaves that net, with its taxable
// base, contribution and tax. The withholding itself: taxable base = base share of the gross,
// tax = the tax rate of the base rounded half up, contribution = 12 minimum wages times its rate
// when the base reaches 12 minimum wages, net = gross - tax - contribution rounded half up.
// Plain arithmetic, no tables.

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
    double gross = 0;        // whole lei
    double base = 0;         // not rounded
    double tax = 0;          // whole lei
    double contribution = 0; // not rounded; 0 while the base stays under 12 minimum wages
    double net = 0;          // whole lei
};

// The withholding from `gross`.
Withheld withholdingOf(double gross, const WithholdingRates& rates);

// The gross in whole lei whose withholding leaves `net` (the nearest to the exact inverse), with
// that withholding. A net reached from two grosses, one just under the base threshold and one
// just over it, gives the one under it: the net alone cannot tell them apart.
Withheld withholdingForNet(double net, const WithholdingRates& rates);

} // namespace reports
