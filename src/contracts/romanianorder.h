#pragma once
// RowOrder: the order of the register's loaded rows by some of their columns, as a title click
// asks for it: names in Romanian alphabetical order (A, Ă, Â, B, ... I, Î, ... S, Ş, T, Ţ, U),
// letter case aside, blanks and digits before letters; numbers and dates by value; empty values
// first. Rows equal in those columns follow the columns' stored values as the table orders them
// (texts by code), then the row's id, so that a reload, a title click and a row put in place
// after an edit all give the same order. The keys are simple weights per character, cheap
// enough for a click on 100,000 rows. It only orders rows: nothing is read or written.

#include "sql/compactrows.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace contracts {

// The Romanian weights of name columns, kept from one sort of the same rows to the next (a
// title click back to a column sorted before). Whoever changes the rows clears it.
class SortKeys {
public:
    SortKeys();
    ~SortKeys();
    SortKeys(const SortKeys&) = delete;
    SortKeys& operator=(const SortKeys&) = delete;
    void clear();

private:
    friend class RowOrder;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class RowOrder {
public:
    // An order of `rows` (which must outlive it) by `fields` (unknown names are skipped);
    // `romanian` false orders texts by code only, as the table engine does; `idField` breaks
    // the last ties.
    RowOrder(const store::CompactRows& rows, const QStringList& fields, bool romanian,
             const QString& idField);

    // Negative, zero or positive as row `a` comes before, with or after row `b`.
    int compare(int a, int b) const;
    bool less(int a, int b) const { return compare(a, b) < 0; }
    // The rows `subset` in this order; with `kept`, name weights made for these rows before
    // are used again and new ones kept.
    QList<int> sorted(const QList<int>& subset, SortKeys* kept = nullptr) const;

private:
    struct Column {
        int at = -1;
        bool romanian = false; // this column's texts compare by their Romanian weights first
    };
    const store::CompactRows* m_rows;
    std::vector<Column> m_columns;
    int m_id = -1;
};

// The fields of an "ORDER BY A, B" clause: {"A", "B"}.
QStringList OrderFields(const QString& orderBy);

} // namespace contracts
