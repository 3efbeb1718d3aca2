#pragma once
// TarlaMove: "Muta Denumirea tarlalei la Act de proprietate": after the user agrees and a copy
// of the parcel table is kept as "Old/ParceleOld" + N + ".dbf" in the program folder, every
// parcel with a tarla name gets it as its title deed and its tarla name emptied, in one
// statement. Parcels without a tarla name keep their title deed, so a second run changes nothing.

#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"

#include <functional>

namespace contracts {

class TarlaMove {
public:
    static constexpr int BackupNames = 1001; // N from 0 to 1000

    TarlaMove(store::Database& db, const store::Environment& env, platform::Interaction& ui);

    std::function<void(const QString&)> addLogEntry;

    // The backup file made, or empty when the user declined or no backup name was free (then
    // nothing moved). Copy and database failures raise store::FileError / store::DbError.
    QString MutaDenActClick();

    // programFolder + "/Old/ParceleOld" + N + ".dbf" for the first absent N; empty when all are.
    QString freeBackupName() const;

private:
    store::Database& m_db;
    const store::Environment& m_env;
    platform::Interaction& m_ui;
};

} // namespace contracts
