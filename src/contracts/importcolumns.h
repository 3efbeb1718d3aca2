#pragma once
// The fields an import fills and how the columns of a file are matched to them: by the header
// texts (Romanian, with or without diacritics, any case, punctuation ignored), then, for the
// codes, dates and surfaces still unmatched, by the values of the column. The clerk may change
// every match. Plain data and text work; no tables.

#include "contracts/importtable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

struct ImportField {
    QString field;       // the table field it fills (store/schema.h)
    QString caption;     // what the mapping shows
    QStringList headers; // header texts that name it, in the normalised form
    bool parcel = false; // a field of the parcel rather than of the contract
};

// Every field the import knows, contract fields first.
const QList<ImportField>& importFields();
// The entry of `field` (a table field name, any case), or null.
const ImportField* importField(const QString& field);

// Lower case, without diacritics (comma and cedilla forms alike), every run of characters other
// than letters and digits one blank, trimmed: "Suprafaţa (ha)" -> "suprafata ha".
QString normalisedHeader(const QString& text);

// How many of `texts` name a field.
int knownColumnCount(const QStringList& texts);

// Column (0-based) of each field; a field without a column is absent.
using ImportMapping = QHash<QString, int>;

// The columns of `table` matched to fields: the header first, then the values.
ImportMapping guessMapping(const ImportTable& table);

// Applies "FIELD=COLUMN" (COLUMN a header text, matched as headers are, or a 1-based number; an
// empty COLUMN drops the field). Throws ImportError naming what is wrong.
void applyMapOption(ImportMapping& mapping, const ImportTable& table, const QString& option);

// The fields a contract cannot be imported without; the message names those `mapping` lacks, or
// is empty.
QString missingFields(const ImportMapping& mapping);

} // namespace contracts
