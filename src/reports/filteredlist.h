#pragma once
// The filtered lists ("Liste diverse"): the list of contracts, or of parcels with their
// contracts, that the chosen conditions select, filled into one of three editable models per
// kind; the pick lists of the conditions; showing and restoring a model. The dialog gathers the
// choices; everything decided here is testable without widgets. QtCore only.

#include "platform/interaction.h"
#include "reports/filterconditions.h"
#include "reports/texportxlsmodel.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QString>
#include <QStringList>

namespace reports {

// The model file of kind and model number 1..3 (Expirate1.xls ... Filtrare.xls), in the data
// folder.
QString filterModelFile(const store::Environment& env, ListKind kind, int model);

// The items of a condition's pick list: its first item, then the values the tables hold.
QStringList filterListItems(store::Database& db, const FilterCondition& condition);

// CreazaRaport: runs the statement of `choices` and fills model `model` of its kind into
// `engine` (header: "#PRIMARIE" the unit, "#TIPCON" the chosen type or the list's first item).
// A missing model is written anew first. When the model cannot be opened the user is told
// ("Creare raport") and false comes back with no workbook open. The caller saves the result.
bool CreazaRaport(TExportXLSModel& engine, store::Database& db, const store::Environment& env,
                  const QString& commune, const FilterChoices& choices, int model,
                  platform::Interaction& ui);

// "Aranjare model": opens the model for editing, writing it anew first when it is missing.
void ArataModel(const store::Environment& env, ListKind kind, int model, platform::Interaction& ui);
// "Refa modelul initial": puts the delivered model back unless the file is in use elsewhere,
// in which case the user's model is kept and the user is told.
void Refamodel(const store::Environment& env, ListKind kind, int model, platform::Interaction& ui);

} // namespace reports
