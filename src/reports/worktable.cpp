/*
 * Gives a report a scratch table on disk and computes the values that such a table's decimal
 * columns hand back. The constructor reserves a file name, attaches that file's folder to the
 * connection under an alias of its own and creates the table there. The destructor undoes this in
 * reverse: table, file, then alias. Statements reach the table through the alias-qualified name,
 * and the connection is held by reference, so it must outlive the object.
 */
#include "reports/worktable.h"

#include "reports/reporterror.h"
#include "store/files.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace reports {

using namespace Qt::Literals::StringLiterals;

// Rounds on decimal text, not on the binary value: 2.675 at 2 places gives "2" and "675", the
// third decimal is 5, so 267 becomes 268 and the result is 2.68, although the double lies slightly
// below 2.675. decimals must not be negative.
double storedDecimal(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    // Fixed notation of a double can need over 300 characters, before the point for huge values or
    // after it for tiny ones; 400 holds both.
    std::array<char, 400> buf{};
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), std::abs(value),
                                   std::chars_format::fixed)
                         .ptr;
    std::string digits(buf.data(), end);
    const std::size_t dot = std::min(digits.find('.'), digits.size());
    std::string frac = dot < digits.size() ? digits.substr(dot + 1) : std::string();
    digits.resize(dot);
    const auto keep = std::size_t(decimals);
    const bool up = frac.size() > keep && frac[keep] >= '5';
    frac.resize(keep, '0');
    digits += frac; // all digits, the last `decimals` of them after the point
    // The carry runs left through the nines: 9.995 at 2 places is 999, turns to 000, gets a
    // leading 1 and ends as 10.00.
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    digits.insert(digits.size() - keep, 1, '.');
    double result = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), result);
    // A negative value that rounds to zero comes back as plain 0, not as -0.
    return std::signbit(value) && result != 0 ? -result : result;
}

WorkTable::WorkTable(store::Database& db, const store::Environment& env, const QString& prefix,
                     const QString& extension, const QString& columns)
    : m_db(db) {
    m_file = store::MakeTempFileName(env, prefix, extension);
    if (m_file.isEmpty())
        throw ReportError(
            u"Nu se poate crea tabelul de lucru %1 in %2."_s.arg(prefix, env.programFolder));
    const QString base = QFileInfo(m_file).completeBaseName();
    m_alias = u"lucru_"_s + base.toLower();
    m_name = m_alias + u'.' + base;
    // Written without journal or sync: the table lives as long as this object, nobody reads it
    // after a crash, and its commits stay in the page cache like memory would.
    db.attach(m_alias, QFileInfo(m_file).absolutePath(), store::Database::Writes::Scratch);
    // The destructor does not run for an object whose constructor throws, so the attachment and
    // the file are undone here. A failing detach is swallowed so that the caller gets the error of
    // the CREATE TABLE.
    try {
        db.execute(u"CREATE TABLE "_s + m_name + u" ("_s + columns + u')');
    } catch (...) {
        try {
            db.detach(m_alias);
        } catch (const std::exception&) {
        }
        QFile::remove(m_file);
        throw;
    }
}

WorkTable::~WorkTable() {
    QString created;
    // Asks for the table's file before the drop, while the name still resolves. Each stage has its
    // own try, so a failed drop still leads to the file removal and the detach, and no such error
    // leaves the destructor.
    try {
        created = m_db.tableFile(m_name);
        if (!created.isEmpty() && !m_keep)
            m_db.execute(u"DROP TABLE "_s + m_name);
    } catch (const std::exception&) {
    }
    if (!m_keep) {
        if (!created.isEmpty())
            QFile::remove(created);
        QFile::remove(m_file);
    }
    try {
        m_db.detach(m_alias);
    } catch (const std::exception&) {
    }
}

} // namespace reports
