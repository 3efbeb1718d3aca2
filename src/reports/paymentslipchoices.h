#pragma once
// The choices of the payment-list selection, shared by the rent payment list and the summary of
// payments made: a lessor, a lessee (empty: any), the year, a range of contract numbers.

#include <QString>

namespace reports {

struct PaymentSlipChoices {
    QString lessor; // NUME1; empty: every lessor
    QString lessee; // NUME2; empty: every lessee
    int year = 0;
    qint64 from = 1, to = 999999; // contract numbers; 0 puts no bound on that side
};

// The words shown for a list left on its first item.
inline constexpr auto AnyChoice = "* indiferent *";

} // namespace reports
