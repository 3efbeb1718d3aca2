/*
 * Proposes document numbers and remembered product prices for a payment, and checks the payment
 * before it is saved. The save check cleans the caller's values in place and stops at the first
 * refusal; settings are written only once all checks have passed. What it remembers under a
 * product's name is what the product lookup later returns, and the counter it moves is the one the
 * number proposal reads.
 */
#include "payments/paymentchecks.h"

#include "payments/amountdue.h"
#include "sql/text.h"
#include "store/lookup.h"
#include "store/schema.h"

#include <cmath>

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;
using contracts::SaveResult;

namespace {
constexpr auto Exists = "EXISTA"_L1;

double numberOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Rewrites a numeric field in its shortest form and checks it: zero gives `missing`, a negative
// value `negative`.
std::optional<SaveResult> checkNumber(QString& text, QLatin1StringView field,
                                      const QString& missing, const QString& negative) {
    // Unreadable text counts as 0 and so gets the `missing` message; the field then shows "0". No
    // value returned means the number is positive.
    const double v = numberOf(text);
    text = generalNumber(v);
    if (v == 0)
        return SaveResult::refused(field, missing);
    if (v < 0)
        return SaveResult::refused(field, negative);
    return std::nullopt;
}
} // namespace

const QStringList& documentKinds() {
    // Indexed by Kind, so the order here must follow that enum.
    static const QStringList kinds{u"DISPOZITIE DE PLATA"_s, u"ORDIN DE PLATA"_s,
                                   u"PLATA IN PRODUSE"_s};
    return kinds;
}

PaymentDocument documentOf(const QString& docjus) {
    if (docjus == documentKinds()[int(Kind::Dispozitie)])
        return PaymentDocument::Disposition;
    if (docjus == documentKinds()[int(Kind::Produse)])
        return PaymentDocument::DispatchNote;
    // Payment orders and unknown texts produce no document, and save then moves no counter for
    // them.
    return PaymentDocument::None;
}

std::optional<QString> PaymentChecks::proposedNumber(int kindIndex) const {
    switch (Kind(kindIndex)) {
    case Kind::Dispozitie:
        return m_settings.PeekId(QLatin1String(DispositionCounter));
    case Kind::Ordin:
        // An empty proposal, distinct from the nullopt given for an index that is no kind.
        return QString();
    case Kind::Produse:
        return m_settings.PeekId(QLatin1String(DispatchNoteCounter));
    default:
        return std::nullopt;
    }
}

QStringList PaymentChecks::usedProducts() const {
    return store::DistinctValues(m_db, store::schema::Plati2, {}, f::PRODUS);
}

QStringList PaymentChecks::usedUnits() const {
    // LEI is left out because it is the money unit, not one for products.
    return store::DistinctValues(m_db, store::schema::Plati2, u"UM <> ?"_s, f::UM, {u"LEI"_s});
}

std::optional<Product> PaymentChecks::rememberedProduct(const QString& typed) const {
    // Cleaned the same way as in save, so that the typed name finds the key it was stored under.
    const QString product = store::CleanText(typed);
    // The marker tells a remembered product from an unknown one, even when its unit was saved
    // empty.
    if (product.isEmpty() || m_settings.ReadSetting(product, Exists).isEmpty())
        return std::nullopt;
    return Product{m_settings.ReadSetting(product, f::UM),
                   m_settings.ReadSetting(product, f::PRETU)};
}

QString PaymentChecks::productAmount(const QString& quantity, const QString& price) {
    // Unreadable input counts as 0: "12.5" and "2.4" give "30.00", "12.5" and "" give "0.00".
    return amountText(numberOf(quantity) * numberOf(price));
}

SaveResult PaymentChecks::save(PaymentValues& v, bool adding) const {
    // Values are cleaned in `v` itself, so the caller sees them changed even after a refusal.
    v.number = store::CleanText(v.number);
    if (v.number.isEmpty())
        return SaveResult::refused(f::NRP, u"Lipseste Numarul documentului!"_s);
    if (v.inProducts()) {
        v.product = store::CleanText(v.product);
        v.unit = store::CleanText(v.unit);
        // checkNumber also puts the price into its shortest form, which is the text remembered
        // further down.
        if (auto r = checkNumber(v.price, f::PRETU, u"Lipseste Pretul unitar!"_s,
                                 u"Pretul unitar nu poate fi negativ!"_s))
            return *r;
        if (auto r = checkNumber(v.quantity, f::BUC, u"Lipseste Cantitatea!"_s,
                                 u"Cantitatea nu poate fi negativa!"_s))
            return *r;
    }
    if (auto r = checkNumber(v.amount, f::PLATA, u"Lipseste Suma platita!"_s,
                             u"Suma platita nu poate fi negativa!"_s))
        return *r;
    bool yearOk = false;
    // toInt has to run before yearOk is read, so the order of the two conditions matters.
    if (v.year.trimmed().toInt(&yearOk) <= 0 || !yearOk)
        return SaveResult::refused(f::ANAFERENT, u"Lipseste Anul platii!"_s);
    v.year = v.year.trimmed();

    // An empty product name is accepted, but there is then no key to remember it under.
    if (v.inProducts() && !v.product.isEmpty()) {
        m_settings.WriteSetting(v.product, Exists, u"DA"_s);
        m_settings.WriteSetting(v.product, f::UM, v.unit);
        m_settings.WriteSetting(v.product, f::PRETU, v.price);
    }
    // Changing an existing payment must not move the counter, or saving an old document would
    // alter the next proposed number.
    if (adding) {
        const PaymentDocument document = documentOf(v.kind);
        const char* counter = document == PaymentDocument::Disposition    ? DispositionCounter
                              : document == PaymentDocument::DispatchNote ? DispatchNoteCounter
                                                                          : nullptr;
        if (counter) {
            bool ok = false;
            const qint64 typed = v.number.toLongLong(&ok);
            // The next number follows the one actually typed, not the one proposed: saving "41"
            // sets the counter to 42.
            m_settings.SetIdCounter(QLatin1String(counter), (ok ? typed : 0) + 1);
        }
    }
    return SaveResult::saved();
}

} // namespace payments
