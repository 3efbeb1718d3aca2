/*
 * Turns the register's field map into the contract value used by the payments side, and forms the
 * texts that name it. The texts build on one another: the suffixed number goes into number and
 * date, which goes into the heading, so a change to the first shows in all three.
 */
#include "payments/paymentcontract.h"

#include "contracts/contractdocument.h"
#include "store/schema.h"

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

PaymentContract PaymentContract::fromValues(const contracts::FieldValues& v) {
    const auto text = [&v](QLatin1StringView field) { return contracts::text(v, field); };
    PaymentContract c;
    const QVariant id = v.value(f::IDCON);
    // An invalid IDCON becomes -1, the same value a default-constructed contract holds.
    c.idcon = id.isValid() ? id.toLongLong() : -1;
    c.nrcon = contracts::fieldText(v.value(f::NRCON));
    // Trimmed so that a suffix of blanks counts as none and numberWithSuffix() adds no slash.
    c.nrcper = text(f::NRCPER).trimmed();
    c.datacon = contracts::date(v, f::DATACON);
    c.nume1 = text(f::NUME1);
    c.cnp1 = text(f::CNP1);
    c.adresa1 = text(f::ADRESA1);
    c.loc1 = text(f::LOC1);
    c.jud1 = text(f::JUD1);
    c.ciseria = text(f::CISERIA);
    c.cinr = text(f::CINR);
    c.nume2 = text(f::NUME2);
    c.cnp2 = text(f::CNP2);
    c.supraft = v.value(f::SUPRAFT).toDouble();
    c.valoare = v.value(f::VALOARE).toDouble();
    c.tipplata = text(f::TIPPLATA);
    return c;
}

QString PaymentContract::numberWithSuffix() const {
    return nrcper.isEmpty() ? nrcon : nrcon + u'/' + nrcper;
}

QString PaymentContract::numberAndDate() const {
    return numberWithSuffix() + u'/' + dateText(datacon);
}

QString PaymentContract::heading() const {
    return nume1 + u": Contract "_s + numberAndDate();
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace payments
