#pragma once
// The statements of the contracts register: the two list queries with their orders, and the
// INSERT, UPDATE and DELETE statements built from fixed field lists with every value bound.

#include "contracts/fieldvalues.h"

#include <QStringList>
#include <QVariantList>

#include <utility>

namespace contracts {

using Statement = std::pair<QString, QVariantList>;

extern const QString DefaultContractOrder; // "ORDER BY DATACON, NRCON, NRCPER"
extern const QString DefaultParcelOrder;   // "ORDER BY IDPARC"

// Fields of the contract list and of the parcel list, in the order the register walks them.
const QStringList& contractListFields();
const QStringList& parcelListFields();

// The contract list's fields of one contract (bound IDCON), and the parcel list's of one
// contract's parcels (bound IDCON) in `order` ("ORDER BY ...").
QString contractByIdQuery();
QString parcelsOfContractQuery(const QString& order);
// The order a click on a contract column title gives: number and suffix go together, and so do
// registration number and suffix.
QString contractOrderFor(const QString& field);

Statement insertContract(qint64 idcon, const FieldValues& values);
Statement updateContract(qint64 idcon, const FieldValues& values);
Statement insertParcel(qint64 idcon, qint64 idparc, const FieldValues& values);
Statement updateParcel(qint64 idparc, const FieldValues& values);
// SUPRAFT of the contract := the sum of its parcels' SUPRAF (empty when it has none).
Statement recomputeSurface(qint64 idcon);
// Contract row, its parcels, its amounts due and payments: each bound to the IDCON.
QStringList deleteContractStatements();

} // namespace contracts
