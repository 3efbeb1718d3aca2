#pragma once
// What each money payment of one contract's year declares as withheld: the share of that year's
// amount due that the payment settles, so that a year paid in full declares exactly the gross,
// base, tax and contribution of its amount due and part payments add up to them without a ban
// lost or invented. A payment, or the part of one, that no amount due stands behind is worked
// back from its own net (withholdingForNet). Amounts in bani, so that sums are exact.

#include "reports/withholding.h"

#include <QList>

namespace reports {

struct Figures {
    qint64 gross = 0, base = 0, tax = 0, contribution = 0;
    Figures& operator+=(const Figures& o);
    bool operator==(const Figures&) const = default;
};

// One amount-due row as stored: its gross (quantity x unit price) and its net due.
struct StoredDue {
    double quantity = 0; // BUC
    double price = 0;    // PRETU
    double net = 0;      // DEPLATA
};

// The gross of an amount-due row: BUC x PRETU, where BUC was kept to two decimals of gross /
// price; a whole leu within that rounding is the gross the editor computed, anything else is kept
// to the ban. 0 when quantity or price is missing.
double storedGross(double quantity, double price);

// A year's amount due: the sum over its rows of their withholding, and of their nets. A row whose
// gross is missing (older data) is worked back from its net.
struct YearDue {
    Figures figures;
    qint64 net = 0;
};
YearDue yearDue(const QList<StoredDue>& rows, const WithholdingRates& rates);

// The declared figures of each payment (bani, in the order paid) of a year with amount due `due`.
// Payments settle the amount due in order; each declares round(figure x settled-so-far / net)
// minus the same before it, so the one that completes the year takes the remainder. What a
// payment pays beyond the net due (or the whole of it when nothing is due) is worked back from
// itself; a negative payment gives back what it settled.
QList<Figures> declaredShares(const YearDue& due, const QList<qint64>& payments,
                              const WithholdingRates& rates);

qint64 toBani(double lei);

} // namespace reports
