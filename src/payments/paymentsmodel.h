#pragma once
// PaymentsModel: the payments grid's model: the contract's Plati2 rows through the grid's
// columns, with the gross value and the money columns shown with two decimals.

#include "contracts/rowsmodel.h"

namespace payments {

// Names of the two columns the list adds to the Plati2 fields.
inline constexpr auto TipPlataText = "TIPPLATAS"; // "numerar" / "produse"
inline constexpr auto Brut = "BRUT";              // PRETU x BUC

// The grid's columns in their order, with titles and bands.
const QList<contracts::GridColumn>& paymentGridColumns();

class PaymentsModel : public contracts::RowsModel {
    Q_OBJECT
public:
    explicit PaymentsModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace payments
