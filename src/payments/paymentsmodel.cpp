/*
 * Describes the columns of the payments grid and adjusts how its numbers look. RowsModel supplies
 * the cells from the column list given to it in the constructor; data() only reformats the text on
 * its way to the view, so the rows themselves keep their values.
 */
#include "payments/paymentsmodel.h"

#include "payments/amountdue.h"
#include "store/schema.h"

namespace payments {

using namespace Qt::Literals::StringLiterals;
namespace f = store::schema::f;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. data() looks fields up by column position in this same list.
const QList<contracts::GridColumn>& paymentGridColumns() {
    static const QString doc = u"Document justificativ"_s, mode = u"Mod de plata"_s,
                         net = u"Valoare NET"_s;
    static const QList<contracts::GridColumn> columns{
        {f::DOCJUS, u"Denumire"_s, doc, 22},
        {f::NRP, u"Numar"_s, doc, 7},
        {f::DATAP, u"Din data"_s, doc, 11},
        {QLatin1String(TipPlataText), u"Tip plata"_s, doc, 8},
        {f::ANAFERENT, u"Anul aferent"_s, {}, 6},
        {f::PRODUS, u"Denumire produs"_s, mode, 14},
        {f::UM, u"U.M."_s, mode, 5},
        {f::BUC, u"Cantitate"_s, {}, 9},
        {f::PRETU, u"Pret unitar"_s, {}, 8},
        {QLatin1String(Brut), u"Valoare BRUT"_s, {}, 10},
        {f::DEPLATA, u"De plata"_s, net, 10},
        {f::PLATA, u"Platit"_s, net, 10},
        {f::SCOP, u"Scopul"_s, {}, 40},
    };
    return columns;
}

PaymentsModel::PaymentsModel(QObject* parent)
    : RowsModel(paymentGridColumns(), parent) {}

QVariant PaymentsModel::data(const QModelIndex& index, int role) const {
    const QVariant shown = RowsModel::data(index, role);
    // Other roles pass through unchanged, so alignment or raw values are not affected by the
    // formatting.
    if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && index.isValid()) {
        const QString& field = columns().at(index.column()).field;
        const QString text = shown.toString();
        // An empty cell stays empty instead of becoming "0.00". A quantity shown as "12.5" becomes
        // "12.50"; the unit price is left out and keeps its own decimals.
        if (!text.isEmpty() && (field == QLatin1String(Brut) || field == f::DEPLATA ||
                                field == f::PLATA || field == f::BUC))
            return amountText(text.toDouble());
    }
    return shown;
}

} // namespace payments
