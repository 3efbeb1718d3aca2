#pragma once
// TImportContracte: "Import contracte": the file picked, the columns matched to the fields (each
// changeable in its list), the preview of every row with its verdict, "Importa" for the
// accepted contracts in one step, and the refused rows saved as a workbook to fix and import
// again. It shows and forwards; contracts::ContractImport decides and writes.

#include "contracts/contractimport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {

class ImportPreviewModel;

class TImportContracte : public QDialog {
    Q_OBJECT
public:
    // `saveFirst` saves the data folder before an import and returns the save file (empty when
    // it failed).
    TImportContracte(store::Database& db, const store::Settings& settings,
                     const store::Environment& env, platform::Interaction& ui,
                     std::function<QString()> saveFirst, QWidget* parent = nullptr);
    ~TImportContracte() override;

    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // Asks for the file, then shows the window modally.
    void Execute();
    // Reads `path` and shows its preview; false (after the message) when it cannot be read.
    bool openFile(const QString& path);

    const contracts::ImportMapping& mapping() const { return m_mapping; }
    const QList<contracts::ImportVerdict>& verdicts() const { return m_verdicts; }

private:
    void buildMapping();
    void fillMapping();
    void runPreview();
    void importClicked();
    void saveRefusedClicked();
    void updateSummary();
    QList<int> dateColumns() const;

    store::Database& m_db;
    const store::Settings& m_settings;
    const store::Environment& m_env;
    platform::Interaction& m_ui;
    std::function<QString()> m_saveFirst;
    std::unique_ptr<contracts::ImportTable> m_table;
    std::unique_ptr<contracts::ContractImport> m_import;
    contracts::ImportMapping m_mapping;
    QList<contracts::ImportVerdict> m_verdicts;
    bool m_imported = false;
    bool m_filling = false;

    QLabel* m_file = nullptr;
    QLabel* m_summary = nullptr;
    QTableView* m_grid = nullptr;
    ImportPreviewModel* m_model = nullptr;
    QHash<QString, QComboBox*> m_columns;
    QPushButton* m_importB = nullptr;
    QPushButton* m_saveRefusedB = nullptr;
};

} // namespace ui
