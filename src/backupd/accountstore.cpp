/*
 * Chooses the kind of account store by the prefix of the database text; text without a PostgreSQL
 * prefix is taken as a SQLite file.
 */
#include "backupd/accountstore.h"

#include "backupd/sqlitestore.h"
#ifdef TERRAGEST_POSTGRES
#include "backupd/postgresstore.h"
#endif

namespace backupd {

std::unique_ptr<AccountStore> openAccountStore(const QString& database) {
    if (database.startsWith(QLatin1String("postgresql://")) ||
        database.startsWith(QLatin1String("postgres://"))) {
#ifdef TERRAGEST_POSTGRES
        return std::make_unique<PostgresStore>(database);
#else
        // Refused here, so the address is not used as a file name.
        throw StoreError("this build has no PostgreSQL support");
#endif
    }
    return std::make_unique<SqliteStore>(database);
}

} // namespace backupd
