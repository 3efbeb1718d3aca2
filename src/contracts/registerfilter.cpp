/*
 * Narrows the loaded contracts to those a search asks for, without going back to the tables.
 * build() finds the columns once and has set() take the keys of each row in turn; filter() then
 * compares the typed conditions with those keys and returns row numbers. Numbers and days are
 * copied into the index, while a text without a key of its own is read from the rows, so the rows
 * must stay alive and an edited row must go through set() again. Typed texts get the same cedilla
 * folding as the keys, so either spelling finds the other.
 */
#include "contracts/registerfilter.h"
#include "sql/text.h"
#include "store/schema.h"

#include <algorithm>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

bool RegisterFilter::any() const {
    // onlyActive is on by default, so an untouched filter already counts as one.
    return !nume1.trimmed().isEmpty() || !nume2.trimmed().isEmpty() || !tipCon.isEmpty() ||
           onlyActive || nrCon >= 1 || nrInreg >= 1 || !nrCPer.trimmed().isEmpty() ||
           !nrIPer.trimmed().isEmpty() || expiringDays >= 0;
}

void ContractIndex::build(const store::CompactRows& contracts) {
    m_rows = &contracts;
    const QString texts[Texts] = {f::NUME1, f::NUME2, f::TIPCON, f::NRCPER, f::NRIPER};
    for (int k = 0; k < Texts; ++k)
        m_text[k] = contracts.indexOf(texts[k]);
    m_nrCon = contracts.indexOf(f::NRCON);
    m_nrInreg = contracts.indexOf(f::NRINREG);
    m_expira = contracts.indexOf(f::EXPIRA);
    m_numbers.clear();
    m_ownKeys.clear();
    m_numbers.reserve(size_t(contracts.rowCount()));
    for (int row = 0; row < contracts.rowCount(); ++row)
        set(row);
}

ContractIndex::Numbers ContractIndex::numbersOf(int row) const {
    using Cell = store::CompactRows::Cell;
    const store::CompactRows& rows = *m_rows;
    // A missing column and an empty cell both give 0, which a number condition never matches,
    // since those apply from 1 up.
    const auto number = [&](int column) -> qint64 {
        if (column < 0)
            return 0;
        const Cell cell = rows.cell(row, column);
        return cell == Cell::Integer ? rows.integer(row, column)
               : cell == Cell::Null  ? 0
                                     : rows.value(row, column).toLongLong();
    };
    Numbers n;
    n.nrCon = number(m_nrCon);
    n.nrInreg = number(m_nrInreg);
    if (m_expira >= 0) {
        const Cell cell = rows.cell(row, m_expira);
        if (cell == Cell::Date) {
            n.expira = rows.julianDay(row, m_expira);
        } else if (cell != Cell::Null) {
            const QDate d = rows.value(row, m_expira).toDate();
            n.expira = d.isValid() ? d.toJulianDay() : NoDay;
        }
    }
    return n;
}

void ContractIndex::set(int row) {
    using Cell = store::CompactRows::Cell;
    const Numbers n = numbersOf(row);
    // Rows can only be added one after the other: a row equal to the size is appended, and at()
    // throws for one further on.
    if (size_t(row) == m_numbers.size())
        m_numbers.push_back(n);
    else
        m_numbers.at(size_t(row)) = n;
    // A text with a comma-below letter (its UTF-8 starts with 0xC8) or a value kept aside is
    // given its folded key; the others are their own keys.
    for (int k = 0; k < Texts; ++k) {
        // Five texts a row make the key unique: row 3 with NrCPer gives 3 * 5 + 3 = 18. The old
        // key is removed first, as the edited text may no longer need one.
        const qint64 at = qint64(row) * Texts + k;
        m_ownKeys.remove(at);
        const int column = m_text[k];
        if (column < 0)
            continue;
        const Cell cell = m_rows->cell(row, column);
        if (cell == Cell::Null ||
            (cell == Cell::Text && m_rows->utf8(row, column).find('\xC8') == std::string::npos))
            continue;
        m_ownKeys.insert(
            at, store::CedillaLetters(m_rows->value(row, column).toString()).toStdString());
    }
}

std::string_view ContractIndex::key(int row, Text which) const {
    const int column = m_text[which];
    if (column < 0)
        return {};
    const auto own = m_ownKeys.constFind(qint64(row) * Texts + which);
    return own != m_ownKeys.constEnd() ? std::string_view(*own) : m_rows->utf8(row, column);
}

QList<int> ContractIndex::filter(const RegisterFilter& f, const QDate& today,
                                 const QList<int>& order) const {
    const auto typed = [](const QString& t) {
        return store::CedillaLetters(t.trimmed()).toStdString();
    };
    const std::string nume1 = typed(f.nume1), nume2 = typed(f.nume2), cper = typed(f.nrCPer),
                      iper = typed(f.nrIPer),
                      tipCon = store::CedillaLetters(f.tipCon).toStdString();
    const struct {
        const std::string& needle;
        Text which;
    } texts[] = {{nume1, Nume1}, {nume2, Nume2}, {tipCon, TipCon}, {cper, NrCPer}, {iper, NrIPer}};
    const qint64 day = today.toJulianDay();
    QList<int> result;
    result.reserve(order.size());
    for (const int i : order) {
        const Numbers& n = m_numbers[size_t(i)];
        if (f.onlyActive && (n.expira == NoDay || n.expira < day))
            continue;
        // Both ends count: with expiringDays 30, a contract ending today or exactly 30 days from
        // now passes.
        if (f.expiringDays >= 0 &&
            (n.expira == NoDay || n.expira < day || n.expira > day + f.expiringDays))
            continue;
        if (f.nrCon >= 1 && n.nrCon != f.nrCon)
            continue;
        if (f.nrInreg >= 1 && n.nrInreg != f.nrInreg)
            continue;
        // A byte prefix is a letter prefix in UTF-8, so no decoding is needed. A filled condition
        // on a column the rows lack meets an empty key and lets no row through.
        const bool passes = std::all_of(std::begin(texts), std::end(texts), [&](const auto& t) {
            return t.needle.empty() || key(i, t.which).starts_with(t.needle);
        });
        if (passes)
            result.append(i);
    }
    // Soonest first; contracts expiring the same day keep the list's order.
    if (f.expiringDays >= 0)
        std::stable_sort(result.begin(), result.end(), [&](int a, int b) {
            // No NoDay is left here: the expiringDays condition above dropped those rows.
            return m_numbers[size_t(a)].expira < m_numbers[size_t(b)].expira;
        });
    return result;
}

} // namespace contracts
