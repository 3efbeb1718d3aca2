/*
 * Presents a chosen list of result rows as a Qt table: a cell's row goes through m_rows and its
 * column through m_fieldOfColumn, then the value is read from whichever of the two sources is set.
 * A reset swaps source, rows and field positions together, while show() keeps the source and
 * changes only the row list. Both hold m_changing true until the views have been told. Values are
 * not copied here, so the source must outlive its use.
 */
#include "contracts/rowsmodel.h"

#include <QDate>
#include <QScopedValueRollback>

namespace contracts {

using namespace Qt::Literals::StringLiterals;

RowsModel::RowsModel(QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns)) {}

void RowsModel::reset(const store::ResultSet* data, QList<int> rows) {
    resetTo(data, nullptr, std::move(rows));
}

void RowsModel::reset(const store::CompactRows* data, QList<int> rows) {
    resetTo(nullptr, data, std::move(rows));
}

void RowsModel::resetTo(const store::ResultSet* data, const store::CompactRows* compact,
                        QList<int> rows) {
    const QScopedValueRollback changing(m_changing, true);
    beginResetModel();
    m_data = data;
    m_compact = compact;
    m_rows = std::move(rows);
    // Field positions are found once per reset, so data() needs no name search for each cell.
    // Without a source every column gets -1, which data() answers with an empty value.
    m_fieldOfColumn.clear();
    for (const GridColumn& c : m_columns)
        m_fieldOfColumn.append(data ? data->indexOf(c.field)
                                    : (compact ? compact->indexOf(c.field) : -1));
    endResetModel();
}

void RowsModel::show(QList<int> rows) {
    if (rows == m_rows)
        return;
    // What changed lies between the rows both lists begin with and those both end with.
    const qsizetype n = m_rows.size(), m = rows.size();
    // For example, {1,2,3,5} becoming {1,2,4,5} gives first = 2 and last = 1, so one row is
    // removed and one inserted at position 2.
    qsizetype first = 0;
    while (first < n && first < m && m_rows[first] == rows[first])
        ++first;
    // The bounds keep the common end from overlapping the common beginning when rows repeat: {7,7}
    // becoming {7} gives first = 1, last = 0 and one removal.
    qsizetype last = 0;
    while (last < n - first && last < m - first && m_rows[n - 1 - last] == rows[m - 1 - last])
        ++last;
    const qsizetype removed = n - first - last, added = m - first - last;
    const QScopedValueRollback changing(m_changing, true);
    // Both counts must exceed this for a reset; a long run that only leaves or only comes is still
    // a single range signal.
    constexpr qsizetype few = 64;
    if (removed > few && added > few) {
        resetTo(m_data, m_compact, std::move(rows));
        return;
    }
    if (removed > 0) {
        beginRemoveRows({}, int(first), int(first + removed - 1));
        m_rows.remove(first, removed);
        endRemoveRows();
    }
    if (added > 0) {
        beginInsertRows({}, int(first), int(first + added - 1));
        // The rows around the gap already match, so taking the whole new list adds just the
        // announced range.
        m_rows = std::move(rows);
        endInsertRows();
    }
}

void RowsModel::rowChanged(int resultRow) {
    const int row = modelRow(resultRow);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int RowsModel::resultRow(int modelRow) const {
    return modelRow >= 0 && modelRow < m_rows.size() ? m_rows[modelRow] : -1;
}

int RowsModel::modelRow(int resultRow) const {
    return int(m_rows.indexOf(resultRow));
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RowsModel::displayText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::Double: {
        // Four decimals at most: 12.5 goes from "12.5000" to "12.5", and 100 from "100.0000" to
        // "100." to "100". The point stops the loop before the zeros of the whole part.
        QString s = QString::number(value.toDouble(), 'f', 4);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    }
    default:
        return value.toString();
    }
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if ((!m_data && !m_compact) || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const int field = m_fieldOfColumn.value(index.column(), -1);
    if (field < 0)
        return {};
    const int row = m_rows[index.row()];
    const QVariant v = m_compact ? m_compact->value(row, field) : m_data->rows[row][field];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayText(v);
    if (role == Qt::TextAlignmentRole) {
        // Alignment follows the type of each value, not the column, so an empty cell in a number
        // column is left-aligned.
        const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                            v.typeId() == QMetaType::Int;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == BandRole)
        return m_columns[section].band;
    return {};
}

} // namespace contracts
