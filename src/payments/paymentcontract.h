#pragma once
// PaymentContract: the contract whose payments are kept, as a value handed over by the contracts
// register when the payments window opens. The payments side reads the contract only through it
// and never reaches back into the register.

#include "contracts/fieldvalues.h"

#include <QDate>
#include <QString>

namespace payments {

struct PaymentContract {
    qint64 idcon = -1;
    QString nrcon;  // the number as text ("12")
    QString nrcper; // the suffix, trimmed; empty when none
    QDate datacon;
    QString nume1, cnp1, adresa1, loc1, jud1, ciseria, cinr; // the lessor
    QString nume2, cnp2;                                     // the lessee
    double supraft = 0;                                      // hectares
    double valoare = 0;
    QString tipplata; // the contract's unit of payment as text

    // From the register's current contract (field name -> value).
    static PaymentContract fromValues(const contracts::FieldValues& values);

    // "12" or "12/A".
    QString numberWithSuffix() const;
    // "12/A/01.10.2010" or "12/01.10.2010".
    QString numberAndDate() const;
    // The payments window's heading: lessor + ": Contract " + number and date.
    QString heading() const;
};

// dd.MM.yyyy, or empty for no date.
QString dateText(const QDate& date);

} // namespace payments
