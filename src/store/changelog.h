#pragma once
// The change log: one row of table Log per action that changes data, prints a contract document,
// or starts or ends the program; trimmed at every start-up to about the last thousand rows.
// The viewer window reads the table itself.

#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QDateTime>
#include <QString>

namespace store {

namespace logtext {
inline constexpr auto Start = "Pornire Terragest";
inline constexpr auto End = "Inchidere Terragest";
} // namespace logtext

inline constexpr int ChangeLogLimit = 1000;

// Appends one row: IDLOG from the counter, DATAL and ORA ("HH:mm:ss") from `now`, ACTIUNE the
// description (cut to 120 characters), UTILIZATOR env.logUser (cut to 16). Values are bound.
// Database errors propagate. Writes nothing when env.writesRefused says the folder may not be
// written.
void AddLogEntry(Database& db, const Settings& settings, const Environment& env,
                 const QString& description, const QDateTime& now = QDateTime::currentDateTime());

// When the table holds at least ChangeLogLimit rows, deletes every row whose IDLOG is below the
// IDLOG of the last row in file order minus ChangeLogLimit. Returns the rows deleted.
qint64 TrimChangeLog(Database& db);

} // namespace store
