/*
 * Copies account by account, giving each save its account's new identifier, then copies the
 * suggestions. A second run passes over the accounts it finds, so their saves are not doubled.
 */
#include "backupd/migration.h"

#include "backupd/sqlitestore.h"

#include <QFileInfo>

namespace backupd {

MigrationResult migrateStore(const ServiceConfig& source, AccountStore& target) {
    MigrationResult out;
    SqliteStore from(source.databaseFile());
    for (Account account : from.allAccounts()) {
        if (target.find(account.email)) {
            ++out.skipped;
            continue;
        }
        // Kept because the source's records and folders go by the old identifier.
        const qint64 oldId = account.id;
        const QList<StoredFile> saves = from.files(oldId);
        account.id = target.create(account);
        ++out.accounts;
        for (StoredFile save : saves) {
            const QString path =
                source.storageFolder() + QStringLiteral("/%1/%2").arg(oldId).arg(save.id);
            // A missing file has size 0, so it fails this test when the record names a larger
            // size.
            if (QFileInfo(path).size() != save.size) {
                ++out.skipped;
                continue;
            }
            save.account = account.id;
            const qint64 id =
                target.addFile(save, [&](qint64 newId) { return target.writeBytes(newId, path); });
            out.saves += id > 0 ? 1 : 0;
        }
    }
    // All or nothing, so that a repeated run does not add the suggestions twice.
    if (target.allSuggestions().isEmpty()) {
        for (const auto& [at, suggestion] : from.allSuggestions()) {
            target.addSuggestion(suggestion, at);
            ++out.suggestions;
        }
    }
    return out;
}

} // namespace backupd
