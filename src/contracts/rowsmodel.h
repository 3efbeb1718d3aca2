#pragma once
// RowsModel: the read-only table model behind a register grid: some rows of a query result (the
// ones a filter lets through, in query order), held as a ResultSet or compactly, shown through a
// list of columns. The band of a
// column is given through BandRole so the grid can draw it above the title.

#include "contracts/gridcolumns.h"
#include "sql/compactrows.h"
#include "sql/resultset.h"

#include <QAbstractTableModel>

namespace contracts {

class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BandRole = Qt::UserRole + 1;

    explicit RowsModel(QList<GridColumn> columns, QObject* parent = nullptr);

    // Shows `rows` (indices into data.rows); data must outlive the next reset.
    void reset(const store::ResultSet* data, QList<int> rows);
    void reset(const store::CompactRows* data, QList<int> rows);
    // Shows no rows and holds on to no data.
    void clear() { resetTo(nullptr, nullptr, {}); }
    // Shows `rows` of the same data, telling the views only of the rows that left or came (a
    // few rows added, removed or moved by an edit); a list changed all over is a reset.
    void show(QList<int> rows);
    // The values of result row `resultRow` changed (nothing when it is not shown).
    void rowChanged(int resultRow);
    // True while reset() or show() tells the views of a change: a view moving its current row
    // then is no choice of the user's.
    bool changing() const { return m_changing; }
    const QList<GridColumn>& columns() const { return m_columns; }
    // Index into the result's rows of a model row; -1 when out of range.
    int resultRow(int modelRow) const;
    int modelRow(int resultRow) const; // -1 when not shown

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // How a value is shown: dates dd.MM.yyyy, numbers with "." and no needless decimals.
    static QString displayText(const QVariant& value);

private:
    QList<GridColumn> m_columns;
    QList<int> m_fieldOfColumn;
    void resetTo(const store::ResultSet* data, const store::CompactRows* compact, QList<int> rows);

    const store::ResultSet* m_data = nullptr;
    const store::CompactRows* m_compact = nullptr;
    QList<int> m_rows;
    bool m_changing = false;
};

} // namespace contracts
