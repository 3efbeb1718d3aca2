/*
 * Copies a query result into plain text cells once, in setRows, and then answers the view from
 * that copy, so no later call needs the query or its field types. Reloading and clearing both
 * happen between the model reset calls, because an attached view must drop its old indexes before
 * the rows change.
 */
#include "ui/app/logmodel.h"

#include "store/schema.h"

#include <QDate>

namespace ui {

LogModel::LogModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void LogModel::setRows(const store::ResultSet& rows) {
    namespace f = store::schema::f;
    // Listed in the order of the Column enum, so c below is both the model column and the place in
    // this array. A negative index marks a field the query lacks.
    const int fields[ColumnCount] = {rows.indexOf(f::DATAL), rows.indexOf(f::ORA),
                                     rows.indexOf(f::ACTIUNE), rows.indexOf(f::UTILIZATOR)};
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.rowCount());
    for (const QVariantList& row : rows.rows) {
        QStringList cells;
        for (int c = 0; c < ColumnCount; ++c) {
            // A missing field, or a row too short to hold it, gives an empty cell.
            const QVariant v = fields[c] < 0 ? QVariant() : row.value(fields[c]);
            // 5 March 2024 becomes "05.03.2024"; QVariant's own conversion would give
            // "2024-03-05".
            if (v.typeId() == QMetaType::QDate)
                cells.append(v.toDate().toString(QStringLiteral("dd.MM.yyyy")));
            else
                cells.append(v.toString());
        }
        // Every stored row has exactly ColumnCount cells, which is why data() can index by column
        // without a check.
        m_rows.append(cells);
    }
    endResetModel();
}

void LogModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int LogModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_rows[index.row()][index.column()];
    if (role == Qt::TextAlignmentRole && (index.column() == Data || index.column() == Ora))
        return int(Qt::AlignCenter);
    return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // Answered before the DisplayRole filter below, which would otherwise swallow it.
    if (role == BandRole)
        return section == Data || section == Ora ? QStringLiteral("Data si ora") : QString();
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Data:
        return QStringLiteral("Data");
    case Ora:
        return QStringLiteral("Ora");
    case Actiunea:
        return QStringLiteral("Actiunea");
    case Operator:
        return QStringLiteral("Operator");
    default:
        return {};
    }
}

} // namespace ui
