#pragma once
// ContractImport: contracts taken from a file the clerk picked (importtable.h), through the
// columns matched to fields (importcolumns.h). The preview gives every row its verdict with the
// checks the contract and parcel editors make (their messages as reasons) and the same checks
// against the other rows of the file; rows with the same number, suffix, date and lessor are one
// contract with one parcel per row, imported whole or not at all. The import then writes every
// accepted contract in one transaction, after the caller's save of the data folder, with one
// change-log entry per contract: a failure on the way writes nothing to the tables. QtCore only.

#include "contracts/importcolumns.h"
#include "contracts/importtable.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QDate>
#include <QList>

#include <functional>
#include <map>
#include <vector>

namespace contracts {

struct ImportVerdict {
    int line = 0;   // in the file
    QString number; // the contract number, "/" and the suffix when it has one
    QString lessor;
    bool accepted = false;
    QString reason; // why refused; empty when accepted
};

struct ImportSummary {
    int contracts = 0; // imported
    int parcels = 0;   // imported
    int rowsImported = 0;
    int rowsRefused = 0;
    QString saveFile;     // the save made before the import
    QString text() const; // the summary the clerk reads
};

class ContractImport {
public:
    // `progress` (may be null) shows the progress window while the rows are checked and written.
    ContractImport(store::Database& db, const store::Settings& settings,
                   const store::Environment& env, platform::Interaction* progress = nullptr);
    ~ContractImport();

    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Called after each contract is written inside the transaction, with its index (tests make
    // a failure midway with it).
    std::function<void(int)> afterContract;

    // The verdict of every row, in the file's order. Throws ImportError when a field the import
    // needs has no column.
    QList<ImportVerdict> preview(const ImportTable& table, const ImportMapping& mapping);

    // How many contracts and rows the last preview accepted.
    int acceptedContracts() const;

    // Writes the contracts the last preview accepted. `saveFirst` saves the data folder and
    // returns the save file (empty when it failed: then nothing is written). Throws ImportError
    // when the save or a write failed; the tables are then as before. Nothing accepted: nothing
    // is saved or written.
    ImportSummary importAccepted(const std::function<QString()>& saveFirst);

    // The refused rows of the last preview as a workbook at `path` (which must not exist): the
    // line, the reason and the file's own columns, so that they can be fixed and imported again.
    void saveRefused(const QString& path) const;

private:
    // The names of the fields the held values carry, each with its number.
    class FieldNames {
    public:
        int number(const QString& name);
        const QString& name(int number) const { return m_names.at(number); }

    private:
        std::map<QString, int> m_numbers;
        QStringList m_names;
    };
    class PackedValues;
    struct Group;
    store::Database& m_db;
    const store::Settings& m_settings;
    const store::Environment& m_env;
    platform::Interaction* m_progress;
    FieldNames m_names;
    std::vector<Group> m_groups;
    QList<ImportVerdict> m_verdicts;
    QStringList m_header;                    // the file's header row
    QHash<int, QVariantList> m_refusedCells; // by line: the cells of each refused row
};

} // namespace contracts
