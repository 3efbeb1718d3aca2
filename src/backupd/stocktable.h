#pragma once
// The list of an account's stored save files as the dBASE table "Stoc.dbf" the client opens:
// IDSTOC N(10), DATAORA N(16,8) (days since 30 December 1899 with the time as fraction, local
// time of the service), OBS C(120).

#include "backupd/accountstore.h"

#include <QList>
#include <QString>

namespace backupd {

// Days since 30.12.1899 of the moment, local time, with the time of day as fraction.
double dayNumber(qint64 millisecondsSinceEpoch);

// Writes a new table at `path` (replacing one there); false when it cannot be written.
bool writeStockTable(const QString& path, const QList<StoredFile>& files);

} // namespace backupd
