#pragma once
// "Borderou Plati pe produse": for one lessee and year, a block per product paid with the
// payments made in it per contract, and first a block "Contracte neplatite" of the contracts of
// the year with no payment at all, filled into the stored model BordPlati by the second
// spreadsheet engine. The rows go through a work table "BPlati" + N + ".dbf", removed on every
// path. QtCore only.

#include "platform/interaction.h"
#include "reports/texpxlsole.h"
#include "sql/database.h"
#include "store/environment.h"

#include <QStringList>

namespace reports {

struct ProductSlipChoices {
    int year = 0;
    QString lessee; // NUME2
};

inline constexpr auto UnpaidBlockTitle = "Contracte neplatite";

// The blocks in sheet order: the empty product (unpaid contracts) first, then the products in
// ascending order; each with its rows (NUME1, NRCON, NRCPER, DATACON, CANT, VALOARE).
struct ProductBlock {
    QString product; // empty for the unpaid contracts
    store::ResultSet rows;
};
QList<ProductBlock> productSlipBlocks(store::Database& db, const store::Environment& env,
                                      const ProductSlipChoices& choices, platform::Interaction& ui);

// BorderouPlatipeproduse: the blocks filled into `engine`, opened on a copy of the model
// (removed again) in application mode when `application`. The caller finishes the engine.
void BorderouPlatipeproduse(TExpXLSOLE& engine, store::Database& db, const store::Environment& env,
                            const ProductSlipChoices& choices, bool application,
                            platform::Interaction& ui);

} // namespace reports
