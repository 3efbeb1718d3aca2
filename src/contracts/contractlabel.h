#pragma once
// How the register's side actions name a contract in questions, log texts and tables: the
// number, the suffix when it has one, and the date. Pure text building, no data access.

#include <QString>
#include <QVariant>

namespace contracts {

// number + ("/" + trimmed suffix when not empty) + "/" + date as dd.MM.yyyy, or " -" in place of
// the date when there is none.
QString numberSuffixDate(const QVariant& number, const QVariant& suffix, const QVariant& date);

} // namespace contracts
