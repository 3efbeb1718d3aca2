/*
 * Fills the sale offer template for one parcel of one contract and opens the resulting document.
 * MakeSaleOffer takes the tag values from saleOfferReplacements, which mixes contract fields,
 * parcel fields, the price and the date, and derives the birth date through offerBirthDate. The
 * price is used as given there; checkSalePrice is a separate step for the caller.
 */
#include "contracts/saleoffer.h"

#include "reports/rtfreplace.h"
#include "store/files.h"
#include "store/schema.h"
#include "store/words.h"

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace contracts {

// Returns an empty string for an acceptable price, else the message to show. The number must use a
// point: "1250.50" passes, while "1250,50", "0.99" and an empty text give the message.
QString checkSalePrice(const QString& price) {
    bool ok = false;
    const double value = price.trimmed().toDouble(&ok);
    return ok && value >= 1.0 ? QString() : u"Lipseste Pretul!"_s;
}

// Reads YYMMDD from the six digits after the first character: "6020315" gives 15.03.2002. Text
// that is too short, a non-digit there or an impossible date such as 30 February gives an empty
// string.
QString offerBirthDate(const QString& cnp) {
    if (cnp.size() < 7)
        return {};
    for (int i = 1; i < 7; ++i)
        if (cnp[i] < u'0' || cnp[i] > u'9')
            return {};
    const bool twoThousands = cnp[0] == u'5' || cnp[0] == u'6';
    const QDate birth((twoThousands ? 2000 : 1900) + cnp.mid(1, 2).toInt(), cnp.mid(3, 2).toInt(),
                      cnp.mid(5, 2).toInt());
    return birth.isValid() ? birth.toString(u"dd.MM.yyyy"_s) : QString();
}

Replacements saleOfferReplacements(const store::ResultSet& contract, int contractRow,
                                   const store::ResultSet& parcels, int parcelRow,
                                   const QString& price, const QDate& today) {
    const auto c = [&](QLatin1StringView field) {
        return fieldText(contract.value(contractRow, field));
    };
    const auto p = [&](QLatin1StringView field) {
        return fieldText(parcels.value(parcelRow, field));
    };
    QString parcelNumber = p(f::PARCNR);
    const QString details = p(f::PARCDET).trimmed();
    // Number "12" with detail "3" prints as "12/3"; a blank detail adds no slash.
    if (!details.isEmpty())
        parcelNumber += u'/' + details;
    return {
        {u"[JUDET]"_s, c(f::JUD1)},
        {u"[LOCALIT]"_s, p(f::LOCALIT)},
        {u"[LOC1]"_s, c(f::LOC1)},
        {u"[JUD1]"_s, c(f::JUD1)},
        {u"[ADRESA1]"_s, c(f::ADRESA1)},
        {u"[PRIMARIA]"_s, u"U.A.T. "_s + p(f::LOCALIT)},
        {u"[NUME1]"_s, c(f::NUME1)},
        {u"[CNP1]"_s, c(f::CNP1)},
        {u"[CISERIA]"_s, c(f::CISERIA)},
        {u"[CINR]"_s, c(f::CINR)},
        {u"[CIPOL]"_s, c(f::CIPOL)},
        {u"[DATAN]"_s, offerBirthDate(c(f::CNP1))},
        {u"[NUME2]"_s, c(f::NUME2)},
        {u"[SUPRAF]"_s, p(f::SUPRAF)},
        {u"[NRCAD]"_s, p(f::NRCAD)},
        {u"[DATAC]"_s, today.toString(u"dd.MM.yyyy"_s)},
        {u"[NRTARLA]"_s, p(f::TARLANR)},
        {u"[NRPARC]"_s, parcelNumber},
        {u"[CATEG]"_s, p(f::CATEG)},
        {u"[TARLA]"_s, p(f::TARLADEN)},
        {u"[VECINN]"_s, p(f::VECINN)},
        {u"[VECINE]"_s, p(f::VECINE)},
        {u"[VECINS]"_s, p(f::VECINS)},
        {u"[VECINV]"_s, p(f::VECINV)},
        {u"[PRET]"_s, price},
        {u"[PRETL]"_s, store::AmountInWords(price)},
    };
}

QString MakeSaleOffer(reports::TRTFReplace& rtf, const store::Environment& env,
                      const store::ResultSet& contract, int contractRow,
                      const store::ResultSet& parcels, int parcelRow, const QString& price,
                      const DocumentServices& services) {
    // Template and destination are set before the document begins, and the replacements are added
    // before the body is written with them.
    rtf.setRTFSursa(env.dataFolder + u"/COf.rtf"_s);
    const QString document = store::MakeTempFileName(env, u"COF"_s, u".rtf"_s);
    rtf.setRTFDest(document);
    rtf.BeginDocument();
    // An unset services.today falls back to the system date.
    addReplacements(
        rtf, saleOfferReplacements(contract, contractRow, parcels, parcelRow, price,
                                   services.today ? services.today() : QDate::currentDate()));
    rtf.WriteBody(1);
    rtf.EndDocument();
    rtf.OpenDocument();
    return document;
}

} // namespace contracts
