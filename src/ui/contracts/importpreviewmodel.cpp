/*
 * Presents an import table and its verdicts as one flat model that computes each cell on request.
 * show swaps all the inputs inside a single reset, and row r then pairs verdict r with row r of
 * the table. Without a table the model has no rows, columns or headers.
 */
#include "ui/contracts/importpreviewmodel.h"

#include "contracts/importvalues.h"

#include <QBrush>
#include <QColor>

namespace ui {

using namespace Qt::Literals::StringLiterals;

void ImportPreviewModel::show(const contracts::ImportTable* table,
                              QList<contracts::ImportVerdict> verdicts, bool imported,
                              QList<int> dateColumns) {
    // All four members change between begin and end, so a view cannot read new verdicts against
    // the old table.
    beginResetModel();
    m_dateColumns = std::move(dateColumns);
    m_table = table;
    m_verdicts = std::move(verdicts);
    m_imported = imported;
    endResetModel();
}

void ImportPreviewModel::clear() {
    show(nullptr, {}, false);
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const {
    // The verdicts set the number of rows, so they must come in the table's row order and not
    // outnumber its rows. A valid parent has no children.
    return parent.isValid() || !m_table ? 0 : int(m_verdicts.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_table ? 0 : FixedColumns + m_table->columnCount();
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const {
    if (!m_table || !index.isValid() || index.row() >= m_verdicts.size())
        return {};
    const contracts::ImportVerdict& v = m_verdicts[index.row()];
    // Tested before the column is looked at, so the shading covers the whole refused row.
    if (role == Qt::BackgroundRole)
        return v.accepted ? QVariant() : QVariant(QBrush(QColor(0xFF, 0xE4, 0xE1)));
    if (role == Qt::ForegroundRole && index.column() == 1)
        return QBrush(v.accepted ? QColor(0x1B, 0x6E, 0x20) : QColor(0xB7, 0x1C, 0x1C));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return v.line;
    case 1:
        return v.accepted ? (m_imported ? u"importat"_s : u"se importa"_s) : u"refuzat"_s;
    case 2:
        return v.reason;
    default: {
        // Model column 5 is file column 2, and dateColumns counts in the file's numbering too.
        const int column = index.column() - FixedColumns;
        const QVariant cell = m_table->cell(index.row(), column);
        // A cell that cannot be read as a date falls through to its plain text, so the user sees
        // what the file holds.
        if (m_dateColumns.contains(column))
            if (const QDate d = contracts::importDate(cell); d.isValid())
                return d.toString(u"dd.MM.yyyy"_s);
        return contracts::importText(cell);
    }
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_table)
        return {};
    switch (section) {
    case 0:
        return u"Linia"_s;
    case 1:
        return u"Verdict"_s;
    case 2:
        return u"Motivul"_s;
    default:
        return m_table->header.value(section - FixedColumns);
    }
}

} // namespace ui
