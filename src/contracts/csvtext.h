#pragma once
// The text of a CSV file the clerk imports: the bytes decoded (UTF-8 when they are valid UTF-8,
// with or without a byte-order mark, otherwise Windows-1250) and split into lines of fields (the
// separator, comma or semicolon, taken from the first of the first twenty lines that has one;
// quotes as in RFC 4180, a quoted field may hold separators, quotes doubled and line breaks).
// Plain text work, no files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace contracts {

QString decodeCsv(const QByteArray& bytes);
QList<QStringList> parseCsv(const QString& text);

} // namespace contracts
