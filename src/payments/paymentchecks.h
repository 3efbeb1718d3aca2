#pragma once
// PaymentChecks: the payment editor's rules: the document kinds, the number proposed for each
// (the running numbers of cash dispositions and dispatch notes), the product catalogue that
// remembers each product's unit and price, and the save checks with their effects on the
// settings file. QtCore only; the editor window shows the fields and the payments register
// writes the row.

#include "contracts/editorchecks.h"
#include "sql/database.h"
#include "store/settings.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace payments {

// The document kinds of the editor's list, by index.
enum class Kind { Dispozitie = 0, Ordin = 1, Produse = 2 };
const QStringList& documentKinds(); // "DISPOZITIE DE PLATA", "ORDIN DE PLATA", "PLATA IN PRODUSE"
// The document a payment of this kind prints: a cash disposition, a dispatch note, or none.
enum class PaymentDocument { None, Disposition, DispatchNote };
PaymentDocument documentOf(const QString& docjus);
inline constexpr auto DispositionCounter = "DISPOZITIE";
inline constexpr auto DispatchNoteCounter = "AVIZ";

// A payment as the editor holds it (texts as typed) and hands it to the payments register.
struct PaymentValues {
    QString kind; // the document kind's text
    int kindIndex = 0;
    QString number;
    QDate date;
    QString year;
    QString product, unit;   // product payments only
    QString price, quantity; // product payments only
    QString amount;          // as typed (shortest form after the checks)

    bool inProducts() const { return kindIndex == int(Kind::Produse); }
};

struct Product {
    QString unit;
    QString price;
};

class PaymentChecks {
public:
    PaymentChecks(store::Database& db, const store::Settings& settings)
        : m_db(db)
        , m_settings(settings) {}

    // The number proposed for a kind: the next disposition or dispatch-note number, empty for a
    // bank order, nothing for a typed kind (the number is left as it is).
    std::optional<QString> proposedNumber(int kindIndex) const;
    // The products and the units other than "LEI" already used in Plati2.
    QStringList usedProducts() const;
    QStringList usedUnits() const;
    // The catalogue entry of a typed product (cleaned first); nothing when it is not known.
    std::optional<Product> rememberedProduct(const QString& typed) const;
    // The amount of a product payment: quantity x price, "0.00".
    static QString productAmount(const QString& quantity, const QString& price);

    // The save checks in order: number, (products: price, quantity), amount, year; negative
    // numbers are refused too. The fields are rewritten as they are stored (cleaned texts,
    // shortest numbers). On success the product is remembered and, when adding, the counter of
    // its kind moves past the number typed.
    contracts::SaveResult save(PaymentValues& values, bool adding) const;

private:
    store::Database& m_db;
    const store::Settings& m_settings;
};

} // namespace payments
