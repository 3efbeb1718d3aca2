#pragma once
// RegisterFilter: the search of the contracts register, applied to the loaded contracts on the
// client side (typing never queries the tables). Every condition is added only when its field
// is filled; "begins with" compares case-sensitively, the fields having turned typing into
// capitals. Values are compared as values, never parsed as filter syntax.

#include "store/resultset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace contracts {

struct RegisterFilter {
    QString nume1;          // lessor begins with
    QString nume2;          // lessee begins with
    QString tipCon;         // type begins with; empty for " * indiferent *"
    bool onlyActive = true; // EXPIRA on or after today
    qint64 nrCon = 0;       // equals, when at least 1
    qint64 nrInreg = 0;     // equals, when at least 1
    QString nrCPer;         // suffix begins with
    QString nrIPer;         // registration suffix begins with

    bool any() const;
};

// The contracts' search keys, taken once from the loaded rows so that a keystroke only compares.
// Keys are kept by row of the loaded contracts; a row changed or added after an edit gets its
// keys again through set().
class ContractIndex {
public:
    void build(const store::ResultSet& contracts);
    // The keys of row `row` (appended when it is the next row) from its values.
    void set(int row, const QVariantList& values);
    // The rows of `order` that pass, in that order.
    QList<int> filter(const RegisterFilter& f, const QDate& today, const QList<int>& order) const;

private:
    struct Keys {
        QString nume1, nume2, tipCon, nrCPer, nrIPer;
        qint64 nrCon = 0, nrInreg = 0;
        QDate expira;
    };
    Keys keysOf(const QVariantList& row) const;

    int m_nume1 = -1, m_nume2 = -1, m_tipCon = -1, m_nrCPer = -1, m_nrIPer = -1, m_nrCon = -1,
        m_nrInreg = -1, m_expira = -1;
    std::vector<Keys> m_rows;
};

} // namespace contracts
