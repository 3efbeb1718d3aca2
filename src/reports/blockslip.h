#pragma once
// "Borderou Contracte - Blocuri fizice": one line per contract valid on a day (optionally of
// one type, locality of its parcels and lessee), with its surface in each physical block, one
// column per block, written cell by cell into a copy of the stored model CENBLOC. The rows go
// through a work table "CenBlocD" + N + ".dbf"; it and the model copy are removed on every path.
// QtCore only.

#include "platform/interaction.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QDate>

namespace reports {

struct BlockSlipChoices {
    QString lessee;   // NUME2; empty: any
    QString locality; // parcel LOCALIT; empty: any
    QString type;     // TIPCON; empty: any
    QDate date;       // contracts valid on this day
};

// BorderouContracteBlocurifizice: the caller saves; `unit` is the unit's name. More blocks than
// the sheet holds: ReportError naming the limit. One block or none: a correct, possibly empty,
// sheet.
void BorderouContracteBlocurifizice(TExportXLSModel& engine, store::Database& db,
                                    const store::Environment& env, const QString& unit,
                                    const BlockSlipChoices& choices, platform::Interaction& ui);

} // namespace reports
