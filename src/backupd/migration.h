#pragma once
// Moving a service's data from its SQLite file and storage folder into another store (a
// PostgreSQL shared by several instances): every account, and every stored save with its bytes,
// under new identifiers, and the suggestions when the target has none yet. An account already in
// the target (same e-mail) is left as it is, with its saves. Failed logins and the counts of the
// limits stay behind. The source is only read.

#include "backupd/accountstore.h"
#include "backupd/serviceconfig.h"

namespace backupd {

struct MigrationResult {
    int accounts = 0;
    int saves = 0;
    int suggestions = 0;
    int skipped = 0; // accounts already in the target, or saves whose bytes are missing
};

// Throws StoreError when either store fails.
MigrationResult migrateStore(const ServiceConfig& source, AccountStore& target);

} // namespace backupd
