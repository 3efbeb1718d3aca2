#include "contracts/registerfilter.h"
#include "store/schema.h"
#include "store/text.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

bool RegisterFilter::any() const {
    return !nume1.trimmed().isEmpty() || !nume2.trimmed().isEmpty() || !tipCon.isEmpty() ||
           onlyActive || nrCon >= 1 || nrInreg >= 1 || !nrCPer.trimmed().isEmpty() ||
           !nrIPer.trimmed().isEmpty();
}

void ContractIndex::build(const store::ResultSet& contracts) {
    const int n1 = contracts.indexOf(f::NUME1), n2 = contracts.indexOf(f::NUME2),
              tc = contracts.indexOf(f::TIPCON), cp = contracts.indexOf(f::NRCPER),
              ip = contracts.indexOf(f::NRIPER), nc = contracts.indexOf(f::NRCON),
              ni = contracts.indexOf(f::NRINREG), ex = contracts.indexOf(f::EXPIRA);
    m_rows.clear();
    m_rows.reserve(size_t(contracts.rowCount()));
    const auto at = [](const QVariantList& row, int i) { return i < 0 ? QVariant() : row[i]; };
    const auto key = [](const QVariantList& row, int i) {
        return i < 0 ? QString() : store::CedillaLetters(row[i].toString());
    };
    for (const QVariantList& row : contracts.rows) {
        Keys k;
        k.nume1 = key(row, n1);
        k.nume2 = key(row, n2);
        k.tipCon = key(row, tc);
        k.nrCPer = key(row, cp);
        k.nrIPer = key(row, ip);
        k.nrCon = at(row, nc).toLongLong();
        k.nrInreg = at(row, ni).toLongLong();
        k.expira = at(row, ex).toDate();
        m_rows.push_back(std::move(k));
    }
}

void ContractIndex::reorder(const std::vector<int>& order) {
    std::vector<Keys> rows;
    rows.reserve(order.size());
    for (const int i : order)
        rows.push_back(std::move(m_rows[size_t(i)]));
    m_rows = std::move(rows);
}

QList<int> ContractIndex::filter(const RegisterFilter& f, const QDate& today) const {
    const auto typed = [](const QString& t) { return store::CedillaLetters(t.trimmed()); };
    const QString nume1 = typed(f.nume1), nume2 = typed(f.nume2), cper = typed(f.nrCPer),
                  iper = typed(f.nrIPer), tipCon = store::CedillaLetters(f.tipCon);
    QList<int> result;
    result.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Keys& k = m_rows[i];
        if (!nume1.isEmpty() && !k.nume1.startsWith(nume1))
            continue;
        if (!nume2.isEmpty() && !k.nume2.startsWith(nume2))
            continue;
        if (!tipCon.isEmpty() && !k.tipCon.startsWith(tipCon))
            continue;
        if (f.onlyActive && (!k.expira.isValid() || k.expira < today))
            continue;
        if (f.nrCon >= 1 && k.nrCon != f.nrCon)
            continue;
        if (f.nrInreg >= 1 && k.nrInreg != f.nrInreg)
            continue;
        if (!cper.isEmpty() && !k.nrCPer.startsWith(cper))
            continue;
        if (!iper.isEmpty() && !k.nrIPer.startsWith(iper))
            continue;
        result.append(int(i));
    }
    return result;
}

} // namespace contracts
