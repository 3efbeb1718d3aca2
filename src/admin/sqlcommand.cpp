#include "admin/sqlcommand.h"

#include "store/database.h"
#include "store/dberror.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <charconv>

namespace admin {

namespace {

const char* const Usage = "usage: terragest-admin sql FOLDER STATEMENT [VALUE...]\n";

std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

QString shortest(double x) {
    std::array<char, 400> buf{};
    auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
    return ec == std::errc() ? QString::fromLatin1(buf.data(), int(p - buf.data())) : QString();
}

} // namespace

QString csvLine(const QStringList& fields) {
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        QString f = fields[i];
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) ||
            f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'))) {
            f.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            f = QLatin1Char('"') + f + QLatin1Char('"');
        }
        line += f;
    }
    return line + QStringLiteral("\r\n");
}

QVariant commandLineValue(const QString& text) {
    static const QRegularExpression integer(QStringLiteral(R"(^-?(0|[1-9][0-9]{0,17})$)"));
    static const QRegularExpression decimal(QStringLiteral(R"(^-?(0|[1-9][0-9]*)\.[0-9]*[1-9]$)"));
    if (integer.match(text).hasMatch())
        return text.toLongLong();
    if (decimal.match(text).hasMatch()) {
        const double d = text.toDouble();
        if (shortest(d) == text)
            return d;
    }
    return text;
}

QString csvField(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
        return shortest(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

int sqlCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        err << Usage;
        return 2;
    }
    const QString folder = arguments[0];
    const QString statement = arguments[1];
    if (!QFileInfo(folder).isDir()) {
        err << "terragest-admin sql: " << utf8(folder) << ": no such folder\n";
        return 1;
    }
    QVariantList values;
    for (int i = 2; i < arguments.size(); ++i)
        values.append(commandLineValue(arguments[i]));
    try {
        store::Database db(folder);
        if (db.returnsRows(statement)) {
            std::string text;
            db.forEach(statement, values,
                       [&](const store::ResultSet& header, const QVariantList& row) {
                           if (text.empty())
                               text = utf8(csvLine(header.names));
                           QStringList fields;
                           for (const QVariant& v : row)
                               fields.append(csvField(v));
                           text += utf8(csvLine(fields));
                           return true;
                       });
            if (text.empty()) // no rows: still the header
                text = utf8(csvLine(db.query(statement, values).names));
            out << text;
        } else {
            out << db.execute(statement, values) << '\n';
        }
    } catch (const store::DbError& e) {
        err << "terragest-admin sql: " << utf8(e.message()) << '\n';
        return 1;
    }
    out.flush();
    return 0;
}

} // namespace admin
