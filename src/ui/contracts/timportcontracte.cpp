/*
 * Takes a contracts file from choice to import. openFile loads a table and guesses which column
 * feeds which field; the lists show that guess, and runPreview then reads the mapping back from
 * the lists, so what they show is what counts. Each preview builds a new m_import and new
 * m_verdicts, and the summary, the import and the saving of refused rows work from these, so a
 * preview has to come first. m_imported blocks a second import until the next preview clears it.
 */
#include "ui/contracts/timportcontracte.h"

#include "ui/contracts/importpreviewmodel.h"
#include "ui/contracts/registergrid.h"
#include "ui/widgets/guard.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString Caption = u"Import contracte"_s;
const QString NotImported = u"- nu se importa -"_s;
} // namespace

// The database, settings, environment and ui are kept as references, so they must outlive the
// dialog. The window is built once; a new file changes just the contents of its lists, grid and
// labels.
TImportContracte::TImportContracte(store::Database& db, const store::Settings& settings,
                                   const store::Environment& env, platform::Interaction& ui,
                                   std::function<QString()> saveFirst, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_db(db)
    , m_settings(settings)
    , m_env(env)
    , m_ui(ui)
    , m_saveFirst(std::move(saveFirst)) {
    setObjectName(u"TImportContracte"_s);
    setWindowTitle(Caption);
    resize(1100, 680);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(makeTitleBar(u"  Import contracte din foi de calcul, CSV sau dBASE"_s, this));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Fisierul:"_s, this));
    m_file = new QLabel(this);
    m_file->setObjectName(u"FisierL"_s);
    QFont bold = m_file->font();
    bold.setBold(true);
    m_file->setFont(bold);
    fileRow->addWidget(m_file, 1);
    auto* pick = new QPushButton(u"Alege alt fisier..."_s, this);
    pick->setObjectName(u"AlegeB"_s);
    // A button in a QDialog is auto-default unless told otherwise, and Enter would then press it;
    // the bottom buttons get the same treatment.
    pick->setAutoDefault(false);
    fileRow->addWidget(pick);
    layout->addLayout(fileRow);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* mappingBox = new QGroupBox(u"Coloanele fisierului"_s, splitter);
    mappingBox->setMinimumWidth(390);
    mappingBox->setObjectName(u"Potrivire"_s);
    auto* scroll = new QScrollArea(mappingBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(2, 2, 2, 2);
    int row = 0;
    // One list per import field, kept in m_columns under the field's name. fillMapping and
    // runPreview walk that hash in no fixed order, which is fine because each entry stands alone.
    for (const contracts::ImportField& field : contracts::importFields()) {
        auto* label = new QLabel(field.caption, inner);
        auto* combo = new QComboBox(inner);
        combo->setObjectName(u"Col_"_s + field.field);
        combo->setMinimumContentsLength(14);
        // The width follows the 14 characters set above and not the longest header, so a file with
        // long column names does not widen the panel.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        m_columns.insert(field.field, combo);
        // The signal also fires while fillMapping rebuilds the lists; m_filling tells that apart
        // from a choice by the user.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                guarded(m_ui, [this] { runPreview(); });
        });
        ++row;
    }
    // The empty row after the last field takes the spare height, so the fields stay together at
    // the top.
    grid->setRowStretch(row, 1);
    scroll->setWidget(inner);
    auto* boxLayout = new QVBoxLayout(mappingBox);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    boxLayout->addWidget(scroll);

    auto* previewBox = new QGroupBox(u"Previzualizare"_s, splitter);
    auto* previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(4, 4, 4, 4);
    m_model = new ImportPreviewModel(this);
    m_grid = new QTableView(previewBox);
    m_grid->setObjectName(u"PreviewGrid"_s);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    previewLayout->addWidget(m_grid);
    splitter->addWidget(mappingBox);
    splitter->addWidget(previewBox);
    // Extra width goes to the preview; the mapping panel keeps its own.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(u"RezumatL"_s);
    m_summary->setFont(bold);
    bottom->addWidget(m_summary, 1);
    m_importB = new QPushButton(u"Importa"_s, this);
    m_importB->setObjectName(u"ImportaB"_s);
    m_saveRefusedB = new QPushButton(u"Salveaza randurile refuzate"_s, this);
    m_saveRefusedB->setObjectName(u"SalvRefB"_s);
    auto* close = new QPushButton(u"&Inchide"_s, this);
    close->setObjectName(u"InchideB"_s);
    for (QPushButton* b : {m_importB, m_saveRefusedB, close}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    layout->addLayout(bottom);

    connect(pick, &QPushButton::clicked, this, [this] {
        guarded(m_ui, [this] {
            const QString path = m_ui.openFileName(
                Caption, m_table ? QFileInfo(m_table->file).absolutePath() : QDir::homePath(),
                u"Contracte (*.xls *.xlsx *.csv *.dbf);;Toate fisierele (*)"_s);
            if (!path.isEmpty())
                openFile(path);
        });
    });
    connect(m_importB, &QPushButton::clicked, this,
            [this] { guarded(m_ui, [this] { importClicked(); }); });
    connect(m_saveRefusedB, &QPushButton::clicked, this,
            [this] { guarded(m_ui, [this] { saveRefusedClicked(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // With no table read yet there are no verdicts and no m_import, so this leaves both action
    // buttons disabled.
    updateSummary();
}

TImportContracte::~TImportContracte() {
    // The grid outlives the rows it shows (children go after the members): let go of them first.
    m_model->clear();
}

void TImportContracte::Execute() {
    const QString path = m_ui.openFileName(
        Caption, QDir::homePath(), u"Contracte (*.xls *.xlsx *.csv *.dbf);;Toate fisierele (*)"_s);
    // On a cancelled choice or an unreadable file the window is not shown at all.
    if (path.isEmpty() || !openFile(path))
        return;
    exec();
}

// The file is read into a local table first, so one that cannot be read leaves the previous table,
// mapping and preview as they were.
bool TImportContracte::openFile(const QString& path) {
    std::unique_ptr<contracts::ImportTable> table;
    try {
        m_ui.showProgress(u"Citesc fisierul ..."_s, 1);
        table = std::make_unique<contracts::ImportTable>(contracts::readImportFile(path));
        m_ui.hideProgress();
    } catch (const store::UserError& e) {
        m_ui.hideProgress();
        m_ui.message(Caption, e.message(), platform::Button::Ok, platform::MessageKind::Warning);
        return false;
    }
    // The model was given a plain pointer to the old table, and the next line destroys that table,
    // so the model has to let go of it first.
    m_model->clear();
    m_table = std::move(table);
    m_imported = false;
    m_mapping = contracts::guessMapping(*m_table);
    // The arg call applies to the literal alone, so a "%1" inside the path is left as it is.
    m_file->setText(QDir::toNativeSeparators(path) + u"   (%1 randuri)"_s.arg(m_table->rowCount()));
    fillMapping();
    // fillMapping silences the lists' signals, so the preview is started here, once, after they
    // are all set.
    runPreview();
    return true;
}

void TImportContracte::fillMapping() {
    // clear, the first addItem and setCurrentIndex can each emit currentIndexChanged; without the
    // flag, previews would run on half-filled lists and overwrite m_mapping, which is still being
    // read here.
    m_filling = true;
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        QComboBox* combo = it.value();
        combo->clear();
        // The entry for "not imported" sits at index 0 with -1 as its data; the file's columns
        // follow, each carrying its zero-based number.
        combo->addItem(NotImported, -1);
        for (int c = 0; c < m_table->columnCount(); ++c) {
            // A column without a header is named by its position counted from 1: c = 2 gives
            // "(coloana 3)".
            const QString header =
                m_table->header[c].isEmpty() ? u"(coloana %1)"_s.arg(c + 1) : m_table->header[c];
            combo->addItem(header, c);
        }
        const int column = m_mapping.value(it.key(), -1);
        // Shifted by one because of the first entry: column 2 selects index 3, and an unmapped
        // field, -1, selects index 0.
        combo->setCurrentIndex(column + 1);
    }
    m_filling = false;
}

void TImportContracte::runPreview() {
    if (!m_table)
        return;
    m_mapping.clear();
    for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
        const int column = it.value()->currentData().toInt();
        // Unmapped fields are left out altogether, so m_mapping.contains() tells whether a field
        // has a column.
        if (column >= 0)
            m_mapping.insert(it.key(), column);
    }
    m_imported = false;
    // A new import object for each preview, so nothing from an earlier mapping or file carries
    // over into the counts or the import.
    m_import = std::make_unique<contracts::ContractImport>(m_db, m_settings, m_env, &m_ui);
    // Hands on the dialog's own clock, so replacing `today` on the dialog reaches the import too.
    m_import->today = today;
    m_verdicts.clear();
    // missingFields returns the text to show, empty when the mapping will do. updateSummary writes
    // no text while m_verdicts is empty, so this message stays in the label.
    if (const QString missing = contracts::missingFields(m_mapping); !missing.isEmpty()) {
        m_model->clear();
        m_summary->setText(missing);
        updateSummary();
        return;
    }
    m_verdicts = m_import->preview(*m_table, m_mapping);
    m_model->show(m_table.get(), m_verdicts, false, dateColumns());
    m_grid->resizeColumnsToContents();
    // Caps each column at 320 pixels after fitting it to its contents: 500 becomes 320, 90 stays
    // 90.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c), 320));
    updateSummary();
}

// Column numbers in the file, not field names: DATACON mapped to 3 and EXPIRA to 7 gives [3, 7].
// An unmapped field is skipped, so the list may be empty.
QList<int> TImportContracte::dateColumns() const {
    QList<int> columns;
    for (const QString& field : {u"DATACON"_s, u"EXPIRA"_s})
        if (m_mapping.contains(field))
            columns.append(m_mapping.value(field));
    return columns;
}

void TImportContracte::updateSummary() {
    // Rows are counted from the verdicts, contracts by m_import, since the two numbers can differ.
    // Ten verdicts with three refused leave seven accepted rows.
    const qsizetype refused = std::count_if(m_verdicts.begin(), m_verdicts.end(),
                                            [](const auto& v) { return !v.accepted; });
    const qsizetype accepted = m_verdicts.size() - refused;
    const int contracts = m_import ? m_import->acceptedContracts() : 0;
    // No verdicts leaves the label alone. In both texts the arg calls fill the lowest marker
    // first, so their order must follow the numbering.
    if (!m_verdicts.isEmpty())
        m_summary->setText(
            m_imported
                ? u"Importat: %1 contracte din %2 randuri; refuzate: %3 randuri."_s.arg(contracts)
                      .arg(accepted)
                      .arg(refused)
                : u"Randuri: %1   de importat: %2 (%3 contracte)   refuzate: %4"_s
                      .arg(m_verdicts.size())
                      .arg(accepted)
                      .arg(contracts)
                      .arg(refused));
    m_importB->setEnabled(!m_imported && contracts > 0);
    // Does not depend on m_imported: the refused rows can still be saved after the import.
    m_saveRefusedB->setEnabled(refused > 0);
}

void TImportContracte::importClicked() {
    // The same conditions that enable the button, checked again before anything is written.
    if (!m_import || m_imported || m_import->acceptedContracts() == 0)
        return;
    const int contracts = m_import->acceptedContracts();
    if (!platform::askYesNo(m_ui, Caption,
                            u"Se importa %1 contracte. Inainte de import se face o salvare a "
                            "datelor.\nContinuati?"_s.arg(contracts)))
        return;
    // The save of the data that the question promises is handed over as m_saveFirst and not run
    // here.
    const contracts::ImportSummary summary = m_import->importAccepted(m_saveFirst);
    // Set after importAccepted returns, so an exception leaves it false, and before updateSummary,
    // which picks its text and disables the button by it.
    m_imported = true;
    m_model->show(m_table.get(), m_verdicts, true, dateColumns());
    updateSummary();
    m_ui.message(Caption, summary.text(), platform::Button::Ok, platform::MessageKind::Information);
}

void TImportContracte::saveRefusedClicked() {
    if (!m_import || !m_table)
        return;
    // Suggests the source's folder and its name without the last extension: "lot.a.xlsx" becomes
    // "lot.a_refuzate.xls".
    const QString path = m_ui.saveFileName(
        Caption, QFileInfo(m_table->file).absolutePath(), u"Foi de calcul (*.xls)"_s,
        QFileInfo(m_table->file).completeBaseName() + u"_refuzate.xls"_s);
    if (path.isEmpty())
        return;
    // An existing file is removed first, so saveRefused starts on a free path; if it cannot be
    // removed, nothing is written and the user is told.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        m_ui.message(Caption, u"Nu pot inlocui fisierul %1."_s.arg(QDir::toNativeSeparators(path)),
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    m_import->saveRefused(path);
    m_ui.message(Caption,
                 u"Randurile refuzate, cu motivul fiecaruia, sunt in\n%1"_s.arg(
                     QDir::toNativeSeparators(path)),
                 platform::Button::Ok, platform::MessageKind::Information);
}

} // namespace ui
