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
    m_nume1 = contracts.indexOf(f::NUME1);
    m_nume2 = contracts.indexOf(f::NUME2);
    m_tipCon = contracts.indexOf(f::TIPCON);
    m_nrCPer = contracts.indexOf(f::NRCPER);
    m_nrIPer = contracts.indexOf(f::NRIPER);
    m_nrCon = contracts.indexOf(f::NRCON);
    m_nrInreg = contracts.indexOf(f::NRINREG);
    m_expira = contracts.indexOf(f::EXPIRA);
    m_rows.clear();
    m_rows.reserve(size_t(contracts.rowCount()));
    for (const QVariantList& row : contracts.rows)
        m_rows.push_back(keysOf(row));
}

ContractIndex::Keys ContractIndex::keysOf(const QVariantList& row) const {
    const auto at = [&row](int i) { return i < 0 || i >= row.size() ? QVariant() : row[i]; };
    const auto key = [&at](int i) { return store::CedillaLetters(at(i).toString()); };
    Keys k;
    k.nume1 = key(m_nume1);
    k.nume2 = key(m_nume2);
    k.tipCon = key(m_tipCon);
    k.nrCPer = key(m_nrCPer);
    k.nrIPer = key(m_nrIPer);
    k.nrCon = at(m_nrCon).toLongLong();
    k.nrInreg = at(m_nrInreg).toLongLong();
    k.expira = at(m_expira).toDate();
    return k;
}

void ContractIndex::set(int row, const QVariantList& values) {
    if (size_t(row) == m_rows.size())
        m_rows.push_back(keysOf(values));
    else
        m_rows.at(size_t(row)) = keysOf(values);
}

QList<int> ContractIndex::filter(const RegisterFilter& f, const QDate& today,
                                 const QList<int>& order) const {
    const auto typed = [](const QString& t) { return store::CedillaLetters(t.trimmed()); };
    const QString nume1 = typed(f.nume1), nume2 = typed(f.nume2), cper = typed(f.nrCPer),
                  iper = typed(f.nrIPer), tipCon = store::CedillaLetters(f.tipCon);
    QList<int> result;
    result.reserve(order.size());
    for (const int i : order) {
        const Keys& k = m_rows[size_t(i)];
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
        result.append(i);
    }
    return result;
}

} // namespace contracts
