#include "store/lookup.h"

#include "sql/dberror.h"
#include "store/romaniancollation.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

// At most one dot passes: "Contract" and "alias.Table" match, "a.b.c" and "2x" do not.
bool isPlainName(const QString& name) {
    static const QRegularExpression plain(
        u"^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"_s);
    return plain.match(name).hasMatch();
}

QString asText(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(u"dd.MM.yyyy"_s);
    return v.toString();
}

} // namespace

QStringList DistinctValues(Database& db, const QString& table, const QString& condition,
                           const QString& field, const QVariantList& values) {
    if (!isPlainName(table) || !isPlainName(field))
        throw DbError(u"Nume de tabel sau camp nepermis: "_s + table + u'.' + field);
    QString sql = u"SELECT DISTINCT "_s + field + u" FROM "_s + table;
    if (!condition.trimmed().isEmpty())
        sql += u" WHERE "_s + condition;
    sql += u" ORDER BY "_s + field;
    const ResultSet rows = db.query(sql, values);
    QStringList out;
    bool allTexts = true;
    for (const QVariantList& row : rows.rows) {
        if (row.isEmpty() || !row[0].isValid() || row[0].isNull())
            continue;
        const QString text = asText(row[0]);
        if (!text.trimmed().isEmpty()) {
            allTexts = allTexts && row[0].typeId() == QMetaType::QString;
            out << text;
        }
    }
    // Names as a person reads them; numbers stay in the order of their values.
    if (allTexts)
        std::sort(out.begin(), out.end(), RomanianLess);
    return out;
}

} // namespace store
