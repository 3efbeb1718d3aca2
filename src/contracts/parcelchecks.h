#pragma once
// ParcelChecks: the parcel editor's save checks in their order: numbers normalised and texts
// cleaned, a surface is required, a missing parcel number is asked about, and the same parcel
// leased under a contract with an overlapping period (this one included) is warned about.

#include "contracts/editorchecks.h"
#include "contracts/fieldvalues.h"
#include "platform/interaction.h"
#include "sql/database.h"

namespace contracts {

class ParcelChecks {
public:
    ParcelChecks(store::Database& db, platform::Interaction& ui)
        : m_db(db)
        , m_ui(ui) {}

    // The categories of use, in the editor's order.
    static const QStringList& categories();

    // `values` holds the fields' texts (numbers as typed); afterwards PARCNR, APARCNR and BLOCF
    // are integers, SUPRAF and SUPU numbers, SIRUTA an integer or empty, the rest cleaned text.
    // `id` is NewRecordId (store/schema.h) for a new parcel; the contract's dates bound the overlap
    // check.
    SaveResult save(FieldValues& values, const QString& id, const QDate& contractDate,
                    const QDate& expiryDate);

    // The save's checks that need no table: numbers normalised, texts cleaned, a surface.
    static SaveResult checkFields(FieldValues& values);
    // PARCNR as its number and PARCDET cleaned, as the save does after the parcel-number question.
    static void normaliseNumber(FieldValues& values);
    // The numbers of checked values as the register writes them.
    static void storedValues(FieldValues& values);

private:
    store::Database& m_db;
    platform::Interaction& m_ui;
};

} // namespace contracts
