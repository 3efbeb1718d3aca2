#include "contracts/registerfilter.h"
#include "store/schema.h"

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
    for (const QVariantList& row : contracts.rows) {
        Keys k;
        k.nume1 = at(row, n1).toString();
        k.nume2 = at(row, n2).toString();
        k.tipCon = at(row, tc).toString();
        k.nrCPer = at(row, cp).toString();
        k.nrIPer = at(row, ip).toString();
        k.nrCon = at(row, nc).toLongLong();
        k.nrInreg = at(row, ni).toLongLong();
        k.expira = at(row, ex).toDate();
        m_rows.push_back(std::move(k));
    }
}

QList<int> ContractIndex::filter(const RegisterFilter& f, const QDate& today) const {
    const QString nume1 = f.nume1.trimmed(), nume2 = f.nume2.trimmed(), cper = f.nrCPer.trimmed(),
                  iper = f.nrIPer.trimmed();
    QList<int> result;
    result.reserve(qsizetype(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Keys& k = m_rows[i];
        if (!nume1.isEmpty() && !k.nume1.startsWith(nume1))
            continue;
        if (!nume2.isEmpty() && !k.nume2.startsWith(nume2))
            continue;
        if (!f.tipCon.isEmpty() && !k.tipCon.startsWith(f.tipCon))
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
