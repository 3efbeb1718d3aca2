#pragma once
// UpgradeSchema: brings a data folder written by an earlier version of the program to the current
// layout at every start-up: outdated model files refreshed by the stored version, the legacy
// tables converted or removed, missing fields added, narrow fields widened, unused fields dropped.
// Each layout change is decided by looking at the tables, so a current folder is left as it is and
// a second run changes nothing. The version key is written only after everything succeeded, so a
// failed run is repeated whole at the next start. May not create tables (CreateMissingTables does).

#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace store {

// What the upgrade shows while it runs (the splash window's status line and bar).
struct UpgradeProgress {
    std::function<void(const QString& text)> status;
    std::function<void(int maximum)> restart; // position 0, the given maximum
    std::function<void()> step;
    std::function<void()> pump; // after every statement
};

class SchemaUpgrade {
public:
    SchemaUpgrade(Database& db, const Environment& env);

    UpgradeProgress progress;
    // Called before each legacy row is converted; it may throw to interrupt the conversion.
    std::function<void(int row)> beforeLegacyRow;

    // Throws DbError or FileError on a failure that is not a widening.
    void run();

    // What run() did, one line per change ("model Cen1.xls", "Contract: NRINREG ..."); a current
    // folder gives no line.
    const QStringList& changes() const { return m_changes; }

    // The models refreshed for a stored version (fixed point, four decimals), in refresh order.
    static QStringList ModelsToRefresh(qint64 storedVersion);

private:
    bool has(QLatin1StringView table, QLatin1StringView field) const;
    bool narrower(QLatin1StringView table, QLatin1StringView field, int width) const;
    void refreshModels(const QStringList& files);
    void addFields(QLatin1StringView table, const QStringList& fields);
    void dropFields(QLatin1StringView table, const QStringList& fields);
    void update(QLatin1StringView table, const QString& assignments,
                const QVariantList& values = {});
    void widen(QLatin1StringView table, QLatin1StringView field, int width);
    void convertLegacy();
    void pump() const;

    Database& m_db;
    const Environment& m_env;
    Settings m_settings;
    QStringList m_changes;
};

// The start-up's step: SchemaUpgrade(db, env) with the given progress, run.
void UpgradeSchema(Database& db, const Environment& env, const UpgradeProgress& progress = {});

} // namespace store
