/*
 * Runs one SQL statement on the tables of a data folder and prints its rows as CSV, or the result
 * of execute when it returns none. The words after the statement become its values through
 * commandLineValue, which picks number or text for each. A statement that may write must first get
 * a writable folder guard, and the guard is held until the statement is done. Rows go one at a
 * time from the database through CsvWriter into the output stream, so a large result is not
 * gathered in memory here.
 */
#include "admin/sqlcommand.h"

#include "admin/language.h"
#include "platform/system.h"

#include "sql/database.h"
#include "sql/dberror.h"
#include "store/sharedfolder.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace admin {

namespace {

const char* const Usage = "terragest-admin sql FOLDER STATEMENT [VALUE...]\n";

std::string utf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// Gives the fewest digits that read back as the same double, without an exponent. The longest such
// texts, for the tiniest values, run to some 340 characters, so 400 are enough; an empty string
// would mean the conversion failed.
QString shortest(double x) {
    std::array<char, 400> buf{};
    auto [p, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
    return ec == std::errc() ? QString::fromLatin1(buf.data(), int(p - buf.data())) : QString();
}

// A floating-point value as the sqlite3 shell writes it: 15 significant digits in the shortest
// of the fixed and the exponent form, always with a decimal point ("100.0", "18303.5594",
// "1.0e+20", "1.5e-07"); -0 as "0.0", infinities as "Inf" and "-Inf".
void appendSqliteReal(std::string& out, double x) {
    if (std::isinf(x)) {
        out += x < 0 ? "-Inf" : "Inf";
        return;
    }
    if (x == 0)
        x = 0; // no "-0"
    char digits[48];
    const int n = std::snprintf(digits, sizeof digits, "%.15g", x);
    if (n <= 0)
        return;
    // The exponent is split off so that a missing ".0" lands before it: 1e20 prints as "1e+20",
    // the mantissa is "1", and the pieces join to "1.0e+20". 100 prints as "100" and becomes
    // "100.0"; 1.5e-07 already has its point and stays as it is.
    std::string_view text(digits, static_cast<std::size_t>(n));
    const std::size_t exponent = text.find('e');
    const std::string_view mantissa = text.substr(0, exponent);
    out += mantissa;
    if (mantissa.find('.') == std::string_view::npos)
        out += ".0";
    if (exponent != std::string_view::npos)
        out += text.substr(exponent);
}

// CSV written straight into a byte buffer that goes to the stream in pieces of about 64 KiB: no
// text object per field or per line.
class CsvWriter {
public:
    explicit CsvWriter(std::ostream& out)
        : m_out(out) {
        // The extra 4096 bytes leave room for the line that crosses the flush limit, since the
        // size is checked only at the end of a line.
        m_buffer.reserve(FlushAt + 4096);
    }
    // Writes out the last partial piece. When a DbError leaves sqlCommand's block, this still
    // runs, so rows already formatted reach the output before the error message is printed.
    ~CsvWriter() { flush(); }
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    void line(const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            text(i, fields[i]);
        endLine();
    }
    void line(const QVariantList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            value(i, fields[i]);
        endLine();
    }
    void flush() {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    static constexpr std::size_t FlushAt = 64 * 1024;

    void separate(qsizetype index) {
        if (index > 0)
            m_buffer += ',';
    }
    void endLine() {
        m_buffer += "\r\n";
        if (m_buffer.size() >= FlushAt)
            flush();
    }
    template <class T>
    void number(T x, auto... format) {
        char digits[400];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, x, format...);
        if (ec == std::errc())
            m_buffer.append(digits, static_cast<std::size_t>(end - digits));
    }
    void text(qsizetype index, QStringView s) {
        separate(index);
        const auto special = [](QChar c) {
            return c == u',' || c == u'"' || c == u'\n' || c == u'\r';
        };
        const bool quoted = std::any_of(s.begin(), s.end(), special);
        if (quoted)
            m_buffer += '"';
        // Taken after the opening quote, so the doubling below starts inside the field and leaves
        // that quote alone. For a"b the loop finds the inner quote, inserts another before it and
        // resumes two bytes on, past both, giving "a""b" once the closing quote is added.
        const std::size_t at = m_buffer.size();
        // Grows the buffer to the encoder's upper bound, lets it write in place, then cuts back to
        // the bytes really written.
        m_buffer.resize(at + static_cast<std::size_t>(m_encoder.requiredSpace(s.size())));
        char* end = m_encoder.appendToBuffer(m_buffer.data() + at, s);
        m_buffer.resize(static_cast<std::size_t>(end - m_buffer.data()));
        if (quoted) {
            // double the quotes of the encoded field (a quote is one byte in UTF-8)
            for (std::size_t i = m_buffer.find('"', at); i != std::string::npos;
                 i = m_buffer.find('"', i + 2))
                m_buffer.insert(i, 1, '"');
            m_buffer += '"';
        }
    }
    void value(qsizetype index, const QVariant& v) {
        // A null becomes an empty unquoted field, the same output as an empty string.
        if (!v.isValid() || v.isNull()) {
            separate(index);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::QDate: {
            separate(index);
            const QDate d = v.toDate();
            // Fills the digits from the right and pads with zeros: month 3 at width 2 gives "03".
            // The width may not exceed the 8 bytes of the array.
            const auto put = [this](int x, int width) {
                char digits[8];
                for (int i = width - 1; i >= 0; --i, x /= 10)
                    digits[i] = static_cast<char>('0' + x % 10);
                m_buffer.append(digits, static_cast<std::size_t>(width));
            };
            put(d.year(), 4);
            m_buffer += '-';
            put(d.month(), 2);
            m_buffer += '-';
            put(d.day(), 2);
            return;
        }
        case QMetaType::Double:
            separate(index);
            if (const double d = v.toDouble(); !std::isnan(d))
                appendSqliteReal(m_buffer, d);
            return;
        case QMetaType::LongLong:
        case QMetaType::Int:
            separate(index);
            number(v.toLongLong());
            return;
        case QMetaType::QString:
            text(index, *static_cast<const QString*>(v.constData()));
            return;
        default:
            text(index, v.toString());
        }
    }

    std::ostream& m_out;
    std::string m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
};

} // namespace

// Follows the same quoting rule as CsvWriter but returns the line as text. Inner quotes are
// doubled before the outer ones are added, otherwise the outer ones would be doubled too.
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

// A word becomes a number only if its spelling is the plain one for that number, so codes keep
// their form: "12" is an integer, but "007" and "1.50" stay text. Integers stop at 18 digits,
// which always fit in 64 bits. A decimal must also survive the trip through double: "0.1" does,
// while "0.10000000000000000001" comes back as "0.1" and stays text.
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

int sqlCommand(const QStringList& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 2) {
        err << usageWord() << Usage;
        return 2;
    }
    const QString folder = arguments[0];
    const QString statement = arguments[1];
    if (!QFileInfo(folder).isDir()) {
        err << "terragest-admin sql: " << utf8(folder)
            << say(": no such folder", ": dosarul nu exista") << '\n';
        return 1;
    }
    QVariantList values;
    for (int i = 2; i < arguments.size(); ++i)
        values.append(commandLineValue(arguments[i]));
    try {
        store::Database db(folder);
        // A statement that may write first proves that this machine's locks reach the other
        // installations of the folder; a read needs no proof.
        std::unique_ptr<store::SharedFolderGuard> guard;
        // RETURNING is looked for separately because such a statement gives rows and yet writes.
        // The search covers the whole text, so a plain read that merely contains the word takes
        // the guard too.
        if (!db.returnsRows(statement) ||
            statement.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)) {
            guard = std::make_unique<store::SharedFolderGuard>(folder, platform::LogUser());
            if (!guard->writable()) {
                err << "terragest-admin sql: " << utf8(guard->refusal()) << '\n';
                return RefusedExitCode;
            }
        }
        if (db.returnsRows(statement)) {
            CsvWriter csv(out);
            // Column names arrive with the first row, so the header waits for it; if this is still
            // false afterwards, a second query fetches the names.
            bool header = false;
            db.forEach(statement, values,
                       [&](const store::ResultSet& result, const QVariantList& row) {
                           if (!header)
                               csv.line(result.names);
                           header = true;
                           csv.line(row);
                           return true;
                       });
            if (!header) // no rows: still the header
                csv.line(db.query(statement, values).names);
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
