#pragma once
// "Declaratia 112": per lessor paid in money in a period, the net received and the gross,
// taxable base, health contribution and income tax withheld from it, as the flat sheet of the
// stored model D112 that the monthly declaration is typed from. Each payment declares its share
// of its year's amount due (reports/declaredshares.h), the lessor's row the sum of those shares.
// The rows are gathered in a work table "D112" + N + ".dbf" of the program folder, removed on
// every path; the lessors come in Romanian order. QtCore only.

#include "platform/interaction.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/adminsettings.h"
#include "store/environment.h"

#include <QDate>
#include <QString>

namespace reports {

struct Declaration112Choices {
    QDate from, to; // payment dates, both included
    QString lessor; // NUME1; empty: every lessor
    QString lessee; // NUME2; empty: every lessee
    int year = 0;   // ANAFERENT; 0: every year
};

// The rows of the sheet (NUME, PRENUME, CNP, NET, BRUT, BAZA, CASS, IMPOZIT, JUD), by name.
store::ResultSet declaration112Rows(store::Database& db, const store::Environment& env,
                                    const Declaration112Choices& choices,
                                    const store::AdminSettings& admin, platform::Interaction& ui);

// Declaratia112: those rows filled into `engine`, opened on a copy of the model that is removed
// again. The caller saves.
void Declaratia112(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                   const Declaration112Choices& choices, const store::AdminSettings& admin,
                   platform::Interaction& ui);

} // namespace reports
