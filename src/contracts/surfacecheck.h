#pragma once
// SurfaceCheck: "Verificare Suprafata din contract cu Suma parcelelor": a workbook with one row
// per contract setting its recorded total surface beside the sum of its parcels and their
// difference (the model's formula), and one row for parcels whose contract is gone. Reads only.

#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"

namespace contracts {

class SurfaceCheck {
public:
    SurfaceCheck(store::Database& db, const store::Environment& env, platform::Interaction& ui);

    // The rows the workbook lists: NUME1, NUME2, SUPRAFT, NRCON, NRCPER, DATACON, SUPPARC, by
    // lessor and lessee. Two contracts with the same description are two rows.
    store::ResultSet rows();
    // Fills the model and opens the result; returns its path.
    QString CheckSup();

private:
    store::Database& m_db;
    const store::Environment& m_env;
    platform::Interaction& m_ui;
};

} // namespace contracts
