/*
 * Builds the SQL for the Plati2 table together with the values to bind. Everything rests on the
 * order in plati2ListFields(): the SELECT, the INSERT and both row builders follow it by position,
 * and the UPDATE skips its first two entries. A field added or moved there must be added or moved
 * in amountDueRow() and paymentRow() as well.
 */
#include "payments/paymentstatements.h"

#include "store/schema.h"

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

namespace {
// Text that is empty or not a number gives 0. The decimal sign must be a point: "12.5" gives 12.5,
// but "12,5" gives 0.
double numberOf(const QString& text) {
    return text.trimmed().toDouble();
}

// The amount format: two decimals.
double amount(double value) {
    // Rounding goes through the display text, so the stored number equals the one shown.
    return amountText(value).toDouble();
}
} // namespace

const QStringList& plati2ListFields() {
    static const QStringList fields{f::IDCON, f::IDPLATA,   f::TIPPLATA, f::DOCJUS, f::NRP,
                                    f::DATAP, f::ANAFERENT, f::PRODUS,   f::UM,     f::BUC,
                                    f::PRETU, f::DEPLATA,   f::PLATA,    f::SCOP};
    return fields;
}

Statement listStatement(qint64 idcon) {
    return {u"SELECT "_s + plati2ListFields().join(u", "_s) +
                u" FROM Plati2 WHERE IDCON = ? ORDER BY DATAP, IDPLATA"_s,
            {idcon}};
}

QString purposeText(const QString& year, const PaymentContract& contract) {
    return u"Arenda aferenta anului "_s + year.trimmed() + u", conform contract nr."_s +
           contract.numberAndDate();
}

QVariantList amountDueRow(qint64 idplata, const PaymentContract& contract,
                          const AmountDueValues& due) {
    // An index outside the list takes the first unit. The fallback is evaluated on every call, so
    // units() must not be empty.
    const UnitInfo& unit = units().value(due.unitIndex, units().first());
    // The quantity is derived as gross / price: 500 at 0.8 gives 625. A price of 0 or less gives
    // quantity 0 instead of a division.
    const double price = numberOf(due.priceText);
    return {contract.idcon,
            idplata,
            unit.tipplata,
            due.docJus,
            QString(),
            due.date,
            due.year,
            unit.produs,
            unit.um,
            amount(price > 0 ? due.gross / price : 0),
            price,
            amount(due.net),
            0.0,
            QString()};
}

// A payment in money is stored as a quantity of LEI at price 1, so quantity x price still gives
// the amount: 250 x 1 = 250. DEPLATA is 0 here just as PLATA is 0 in amountDueRow(), which lets
// the balance be summed over both sorts of row.
QVariantList paymentRow(qint64 idplata, const PaymentContract& contract, const PaymentValues& p) {
    const double paid = numberOf(p.amount);
    const bool products = p.inProducts();
    return {contract.idcon,
            idplata,
            products ? 1 : 0,
            p.kind,
            p.number,
            p.date,
            p.year.trimmed().toLongLong(),
            products ? p.product : QString(),
            products ? p.unit : u"LEI"_s,
            products ? numberOf(p.quantity) : paid,
            products ? numberOf(p.price) : 1.0,
            0.0,
            amount(paid),
            purposeText(p.year, contract)};
}

Statement insertRow(const QVariantList& row) {
    // One mark for each value, so the row must hold exactly as many values as there are fields, 14
    // now.
    QStringList marks;
    for (qsizetype i = 0; i < row.size(); ++i)
        marks.append(u"?"_s);
    return {u"INSERT INTO Plati2 ("_s + plati2ListFields().join(u", "_s) + u") VALUES ("_s +
                marks.join(u", "_s) + u")"_s,
            row};
}

Statement updatePayment(qint64 idplata, const QVariantList& row) {
    QStringList sets;
    QVariantList values;
    const QStringList& fields = plati2ListFields();
    // Starts at 2 to leave out IDCON and IDPLATA, which stand first in the field list; the id is
    // then bound last, for the WHERE clause.
    for (qsizetype i = 2; i < fields.size(); ++i) {
        sets.append(fields[i] + u" = ?"_s);
        values.append(row.value(i));
    }
    values.append(idplata);
    return {u"UPDATE Plati2 SET "_s + sets.join(u", "_s) + u" WHERE IDPLATA = ?"_s, values};
}

Statement deleteRow(qint64 idplata) {
    return {u"DELETE FROM Plati2 WHERE IDPLATA = ?"_s, {idplata}};
}

} // namespace payments
