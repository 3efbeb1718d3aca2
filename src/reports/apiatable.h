#pragma once
// The agency table ("A.P.I.A. - Tabel Centralizator"): one row per parcel of the contracts in
// force, with the contract's documents, filled into the stored model APIA. Optionally only one
// lessee and a range of contract numbers, ordered by the agency parcel number with the parcel
// surfaces totalled per agency parcel, and the contract details shown on a contract's first row
// only. The dialog gathers the choices; the caller saves the workbook. QtCore only.

#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QDate>
#include <QString>

namespace reports {

struct ApiaChoices {
    QString lessee; // empty: every lessee
    bool numbersOnly = false;
    qint64 from = 0, to = 0; // contract numbers, both included, when numbersOnly
    bool details = false;    // contract details on every parcel row
    bool byParcel = false;   // ordered by agency parcel number, with the per-parcel totals
};

// The dialog's check: a range whose end is below its start.
bool apiaNumbersValid(const ApiaChoices& choices);
inline constexpr auto ApiaNumbersMessage =
    "Intervalul ales pentru numar de contract este incorect!";

// DETCONAPIA of section CONST: whether "Pune detalii contract la fiecare parcela" starts ticked,
// and remembering it ("DA" / "NU").
bool apiaDetailsSetting(const store::Settings& settings);
void rememberApiaDetails(const store::Settings& settings, bool details);

// Column where the per-parcel totals go, right of the model's own columns, and its heading.
inline constexpr int ApiaParcelTotalColumn = 15; // O
inline constexpr auto ApiaParcelTotalHeading = "Total parcela A.P.I.A.";

// The statement of the table's rows, its values bound.
struct ApiaStatement {
    QString sql;
    QVariantList values;
};
ApiaStatement apiaStatement(const ApiaChoices& choices, const QDate& today);

// RapAPIA: the contracts expiring after `today`, filled into `engine` (the stored model is
// written to a temporary "Apia" + N + ".xls", read and removed at once). The caller saves.
void RapAPIA(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
             const ApiaChoices& choices, const QDate& today);

} // namespace reports
