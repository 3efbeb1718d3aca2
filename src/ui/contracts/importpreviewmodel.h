#pragma once
// ImportPreviewModel: the rows of a file being imported with their verdicts, for the preview
// grid of TImportContracte: the line, the verdict, the reason, then the file's own columns;
// refused rows shaded. It shows; the verdicts come from contracts::ContractImport.

#include "contracts/contractimport.h"

#include <QAbstractTableModel>

namespace ui {

class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // `table` must outlive the model's use of it (the window keeps both).
    // `dateColumns`: the file's columns read as dates, shown as the import reads them.
    void show(const contracts::ImportTable* table, QList<contracts::ImportVerdict> verdicts,
              bool imported, QList<int> dateColumns = {});
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int FixedColumns = 3; // "Linia", "Verdict", "Motivul"

private:
    const contracts::ImportTable* m_table = nullptr;
    QList<contracts::ImportVerdict> m_verdicts;
    bool m_imported = false;
    QList<int> m_dateColumns;
};

} // namespace ui
