#pragma once
// RegisterFilter: the search of the contracts register, applied to the loaded contracts on the
// client side (typing never queries the tables). Every condition is added only when its field
// is filled; "begins with" compares case-sensitively, the fields having turned typing into
// capitals. Values are compared as values, never parsed as filter syntax.

#include "sql/compactrows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <limits>
#include <string>
#include <string_view>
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
    // "Expira curand": only contracts expiring within this many days from today, soonest first;
    // off when negative.
    int expiringDays = -1;

    bool any() const;
};

// The contracts' search keys, taken once from the loaded rows so that a keystroke only compares.
// The texts are compared where the rows keep them; only a text that reads otherwise with ş and ţ
// written with a cedilla (or a value kept aside) gets its own key. Keys are kept by row of the
// loaded contracts; a row changed or added after an edit gets its keys again through set().
class ContractIndex {
public:
    // The keys of every row of `contracts`, which must outlive the index (or the next build).
    void build(const store::CompactRows& contracts);
    // The keys of row `row` (appended when it is the next row) from its values.
    void set(int row);
    // The rows of `order` that pass, in that order.
    QList<int> filter(const RegisterFilter& f, const QDate& today, const QList<int>& order) const;

private:
    enum Text { Nume1, Nume2, TipCon, NrCPer, NrIPer, Texts };
    struct Numbers {
        qint64 nrCon = 0, nrInreg = 0;
        qint64 expira = NoDay; // day number, NoDay when none
    };
    static constexpr qint64 NoDay = std::numeric_limits<qint64>::min();
    Numbers numbersOf(int row) const;
    std::string_view key(int row, Text which) const;

    const store::CompactRows* m_rows = nullptr;
    int m_text[Texts] = {-1, -1, -1, -1, -1};
    int m_nrCon = -1, m_nrInreg = -1, m_expira = -1;
    std::vector<Numbers> m_numbers;
    QHash<qint64, std::string> m_ownKeys; // by row * Texts + which
};

} // namespace contracts
