/*
 * Moves values both ways across a prepared statement: bind() hands QVariants to SQLite as
 * parameters, and readRow() turns the current row back into QVariants. SQLite has no date type, so
 * dates travel as ISO text, and the flags from dateColumns() decide which text comes back as
 * QDate. header() and readRow() index those flags by column, so they must come from the same
 * statement. Nothing here steps or resets it.
 */
#include "sql/sqlresults.h"

#include "sql/dberror.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>

namespace store::sql {

void Finalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

void bind(sqlite3_stmt* stmt, const QVariantList& values) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    // SQLite reports the highest parameter number, so a repeated ?1 counts once and a lone ?3 asks
    // for three values. A parameter left unbound would silently read as NULL.
    if (expected != values.size())
        throw DbError(QStringLiteral("the statement takes %1 values, %2 given")
                          .arg(expected)
                          .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        auto text = [&](const QByteArray& bytes) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the calls below pass
            // temporaries that are gone before the statement runs.
            return sqlite3_bind_text64(stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
        };
        if (!v.isValid() || v.isNull()) {
            // A null variant typed QString becomes empty text, so it compares equal to ''; other
            // null variants become NULL.
            rc = v.typeId() == QMetaType::QString ? text(QByteArray(""))
                                                  : sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::QString:
                rc = text(v.toString().toUtf8());
                break;
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, at, sqlite3_int64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QDate:
                rc = text(v.toDate().toString(Qt::ISODate).toUtf8());
                break;
            case QMetaType::QDateTime:
                rc = text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8());
                break;
            case QMetaType::QByteArray:
                // Bound as text, not as a blob: SQLite never finds a blob equal to a text,
                // whatever the bytes.
                rc = text(v.toByteArray());
                break;
            default:
                if (!v.canConvert<QString>())
                    throw DbError(QStringLiteral("value %1 (%2) has no SQL form")
                                      .arg(at)
                                      .arg(QString::fromLatin1(v.typeName())));
                rc = text(v.toString().toUtf8());
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

std::vector<bool> dateColumns(sqlite3_stmt* stmt, const std::set<std::string>& dateFields) {
    // Captures the first argument of the call without its table prefix: "MAX(c.Due)" and
    // "COALESCE(Due, '')" both give "Due", while "MAX(Due + 1)" does not match, because a comma or
    // closing parenthesis must follow the name.
    static const QRegularExpression aggregate(
        QStringLiteral(R"(^\s*(?:MIN|MAX|COALESCE|IFNULL)\s*\(\s*(?:[A-Za-z_]\w*\.)?)"
                       R"(([A-Za-z_]\w*)\s*[,)])"),
        QRegularExpression::CaseInsensitiveOption);
    const int n = sqlite3_column_count(stmt);
    std::vector<bool> dates(std::size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const char* decl = sqlite3_column_decltype(stmt, i);
        if (decl) {
            dates[std::size_t(i)] = sqlite3_stricmp(decl, "DATE") == 0;
            continue;
        }
        // Only a call can match; the expression is not even compiled for a plain one ("1"),
        // which keeps a short query's start-up free of it.
        const char* name = sqlite3_column_name(stmt, i);
        if (!name || !std::strchr(name, '('))
            continue;
        const auto match = aggregate.match(QString::fromUtf8(name));
        // The captured name is upper-cased for the lookup, so `dateFields` must hold upper-case
        // names.
        if (match.hasMatch())
            dates[std::size_t(i)] = dateFields.count(match.captured(1).toUpper().toStdString()) > 0;
    }
    return dates;
}

ResultSet header(sqlite3_stmt* stmt, const std::vector<bool>& dates) {
    ResultSet r;
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        r.names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        const char* decl = sqlite3_column_decltype(stmt, i);
        ColumnKind kind = ColumnKind::Null;
        // The date flag goes first because MAX over a date column has no declared type and would
        // otherwise stay Null. Null means not known yet, as for COUNT(*); kindOf() can tell the
        // kind from a value.
        if (dates[std::size_t(i)])
            kind = ColumnKind::Date;
        else if (decl &&
                 (sqlite3_stricmp(decl, "INTEGER") == 0 || sqlite3_stricmp(decl, "BOOLEAN") == 0))
            kind = ColumnKind::Integer;
        else if (decl && sqlite3_stricmp(decl, "REAL") == 0)
            kind = ColumnKind::Real;
        else if (decl && sqlite3_stricmp(decl, "TEXT") == 0)
            kind = ColumnKind::Text;
        r.kinds.append(kind);
    }
    return r;
}

namespace {

// The date of ISO text; the plain "YYYY-MM-DD" form that date columns hold is read directly,
// anything else as Qt reads ISO dates.
QDate isoDateOf(const char* bytes, int size) {
    const auto digits = [bytes](int from, int n) {
        int v = 0;
        for (int k = from; k < from + n; ++k) {
            if (bytes[k] < '0' || bytes[k] > '9')
                return -1;
            v = v * 10 + (bytes[k] - '0');
        }
        return v;
    };
    // The size is tested first, so shorter text is not indexed past its end. "2024-03-15" yields
    // 2024, 3 and 15; "2024-0x-15" yields month -1 and goes on to Qt.
    if (size == 10 && bytes[4] == '-' && bytes[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        // An impossible day such as 2024-02-30 passes this test but gives an invalid QDate, which
        // readRow() answers by keeping the text.
        if (y > 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromUtf8(bytes, size), Qt::ISODate);
}

} // namespace

QVariantList readRow(sqlite3_stmt* stmt, const std::vector<bool>& dates) {
    const int n = sqlite3_column_count(stmt);
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The type is asked for each value, since SQLite lets it differ from row to row within a
        // column.
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            row.append(qint64(sqlite3_column_int64(stmt, i)));
            break;
        case SQLITE_FLOAT:
            row.append(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_TEXT: {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // Asked after sqlite3_column_text(), which settles the UTF-8 form, so the count
            // matches the bytes just fetched.
            const int size = sqlite3_column_bytes(stmt, i);
            if (dates[std::size_t(i)]) {
                const QDate date = isoDateOf(bytes, size);
                // Text that is no date, an empty one included, falls through and stays a QString.
                if (date.isValid()) {
                    row.append(date);
                    break;
                }
            }
            row.append(QString::fromUtf8(bytes, size));
            break;
        }
        case SQLITE_BLOB:
            row.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                  sqlite3_column_bytes(stmt, i)));
            break;
        // SQL NULL still takes a place, which keeps the row aligned with the columns of header().
        default:
            row.append(QVariant());
        }
    }
    return row;
}

ColumnKind kindOf(const QVariant& value) {
    // Matches the types readRow() produces: its integers are qint64, hence LongLong. Other valid
    // values, a blob's QByteArray included, count as Text, and so would a plain int variant.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return ColumnKind::Integer;
    case QMetaType::Double:
        return ColumnKind::Real;
    case QMetaType::QDate:
        return ColumnKind::Date;
    default:
        return value.isValid() ? ColumnKind::Text : ColumnKind::Null;
    }
}

} // namespace store::sql
