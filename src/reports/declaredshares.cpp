/*
 * Adds up a year's amounts due and divides their gross, base, tax and contribution among the
 * payments in whole bani. The sums due are built first, and the payments are then walked in order
 * with a running total. Each share is the difference of two rounded cumulative values, so rounding
 * errors don't pile up.
 */
#include "reports/declaredshares.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// Products of two amounts in bani pass 2^63 for sums of millions of lei.
__extension__ typedef __int128 Wide;

// round half up of figure x part / whole, for 0 <= part <= whole, whole > 0.
qint64 shareOf(qint64 figure, qint64 part, qint64 whole) {
    // Adding half the divisor before dividing rounds to nearest: figure 100, part 2, whole 3 gives
    // (400 + 3) / 6 = 67.
    const Wide num = Wide(figure) * Wide(part) * 2 + Wide(whole);
    const Wide den = Wide(whole) * 2;
    Wide q = num / den;
    // Integer division cuts toward zero, so a negative quotient with a remainder is lowered by one
    // to get the floor.
    if (num % den != 0 && num < 0)
        --q;
    return qint64(q);
}

Figures figuresOf(const Withheld& w) {
    return {toBani(w.gross), toBani(w.base), toBani(w.tax), toBani(w.contribution)};
}

Figures negated(Figures f) {
    return {-f.gross, -f.base, -f.tax, -f.contribution};
}

// A net (bani) with no amount due behind it.
Figures fromNet(qint64 net, const WithholdingRates& rates) {
    if (net == 0)
        return {};
    // Worked out on the absolute net and then negated, so a refund mirrors a payment of the same
    // size exactly.
    const Figures f = figuresOf(withholdingForNet(double(std::abs(net)) / 100, rates));
    return net < 0 ? negated(f) : f;
}

} // namespace

Figures& Figures::operator+=(const Figures& o) {
    gross += o.gross;
    base += o.base;
    tax += o.tax;
    contribution += o.contribution;
    return *this;
}

qint64 toBani(double lei) {
    // Rounding matters: 0.29 * 100 is slightly under 29 in binary, and plain truncation would give
    // 28.
    return qint64(std::llround(lei * 100));
}

double storedGross(double quantity, double price) {
    if (!(quantity > 0) || !(price > 0))
        return 0;
    const double gross = quantity * price;
    const double whole = std::round(gross);
    // Quantity 33.33 at price 3 gives 99.99, which is 0.01 from 100 and within 0.015, so the
    // result is 100. Quantity 33.30 gives 99.90 and stays so.
    if (std::abs(gross - whole) <= 0.005 * price + 1e-9)
        return whole;
    return std::round(gross * 100) / 100;
}

YearDue yearDue(const QList<StoredDue>& rows, const WithholdingRates& rates) {
    YearDue due;
    for (const StoredDue& row : rows) {
        const double gross = storedGross(row.quantity, row.price);
        due.figures +=
            gross > 0 ? figuresOf(withholdingOf(gross, rates)) : fromNet(toBani(row.net), rates);
        due.net += toBani(row.net);
    }
    return due;
}

QList<Figures> declaredShares(const YearDue& due, const QList<qint64>& payments,
                              const WithholdingRates& rates) {
    QList<Figures> out;
    out.reserve(payments.size());
    // A negative net due counts as 0, so nothing is settled and each payment is worked back from
    // itself.
    const qint64 whole = std::max<qint64>(due.net, 0);
    qint64 paid = 0; // the running sum of the payments
    const auto settled = [&](qint64 sum) { return std::clamp<qint64>(sum, 0, whole); };
    for (const qint64 payment : payments) {
        const qint64 before = settled(paid);
        // The running sum itself isn't clamped, so an overpayment is remembered: with 300 due,
        // paying 350 and then -50 leaves the settled part at 300 both times.
        paid += payment;
        const qint64 after = settled(paid);
        Figures f;
        if (whole > 0) {
            const Figures& d = due.figures;
            // With a net of 300 and a gross figure of 100, three payments of 100 reach 33, 67 and
            // 100, and so declare 33, 34 and 33.
            f = {shareOf(d.gross, after, whole) - shareOf(d.gross, before, whole),
                 shareOf(d.base, after, whole) - shareOf(d.base, before, whole),
                 shareOf(d.tax, after, whole) - shareOf(d.tax, before, whole),
                 shareOf(d.contribution, after, whole) - shareOf(d.contribution, before, whole)};
        }
        f += fromNet(payment - (after - before), rates);
        out.append(f);
    }
    return out;
}

} // namespace reports
