#pragma once
// ContractRegister: the logic of the contracts register window. It holds every contract as
// loaded (compactly: a whole commune stays small) and the current contract's parcels, read
// whenever another contract becomes current; it filters and sorts them, keeps the current
// contract and parcel, and carries out adding, changing and deleting contracts and parcels: the
// editors only collect and check, this class writes the rows, the change-log entry and the
// contract's total surface. After its own change it reads again only the contract it changed,
// by id, and puts it where a full reload would, unless another installation changed the
// contracts since they were read (the table's stamp tells): then it reads them whole, so the list
// never shows rows older than the change. RefreshRegister and ShowRegister read them whole. QtCore
// only; the window shows its models and forwards the user's actions.

#include "contracts/fieldvalues.h"
#include "contracts/registerfilter.h"
#include "contracts/romanianorder.h"
#include "contracts/rowsmodel.h"
#include "platform/interaction.h"
#include "sql/database.h"
#include "store/environment.h"
#include "store/settings.h"

#include <QHash>
#include <QObject>

#include <array>
#include <functional>
#include <optional>

namespace contracts {

// What the parcel editor shows above its fields.
struct ParcelHeader {
    QString contract; // NRCON, then "/" and NRCPER when it has one
    QString date;     // DATACON as dd.MM.yyyy
    QString lessor;
    QString lessee;
};

// Which buttons of the register may be used now.
struct RegisterButtons {
    bool addContract = false, modifyContract = false, deleteContract = false, duplicate = false;
    bool listContract = false, nominalTable = false, export_ = false, payments = false;
    bool showAttachment = false, linkAttachment = false, unlinkAttachment = false;
    bool addParcel = false, modifyParcel = false, deleteParcel = false;
    bool exportParcels = false, saleOffer = false;
};

struct FilterLists {
    QStringList lessors, lessees, types;
};

class ContractRegister : public QObject {
    Q_OBJECT
public:
    // The contract editor: given NewRecordId (a new contract) or the IDCON and the loaded values,
    // and the contract types already used, returns the saved values or nothing when not saved.
    using ContractEditor = std::function<std::optional<FieldValues>(
        const QString& id, const FieldValues& loaded, const QStringList& types)>;
    // The parcel editor: NewRecordId or IDPARC, the loaded values, the header, the contract's
    // dates.
    using ParcelEditor = std::function<std::optional<FieldValues>(
        const QString& id, const FieldValues& loaded, const ParcelHeader& header,
        const QDate& contractDate, const QDate& expiryDate)>;

    ContractRegister(store::Database& db, const store::Environment& env,
                     const store::Settings& settings, platform::Interaction& ui,
                     QObject* parent = nullptr);

    std::function<void(const QString&)> addLogEntry; // the change log
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    std::function<void()> refreshSurfacesList; // the surfaces list, when open

    RowsModel* contractModel() { return &m_contractModel; }
    RowsModel* parcelModel() { return &m_parcelModel; }

    // Loads the contracts with the starting orders, empties the search (the active-only choice
    // stays) and makes the last contract current (its parcels read).
    void ShowRegister();
    // Reloads the contracts keeping the orders, and makes the same contract current again.
    void RefreshRegister();
    // The distinct non-empty lessors, lessees and types of the loaded contracts, each in the
    // order the table engine sorts texts (by code). Made when the contracts are read whole and
    // kept in step by an edit's own rows.
    FilterLists filterLists() const { return m_lists; }
    // Applies the filter to the loaded contracts.
    void Filtru(const RegisterFilter& filter);
    const RegisterFilter& currentFilter() const { return m_filter; }

    // Sorting by a column title (field of the clicked column), names in Romanian order.
    void sortContractsBy(const QString& field);
    void sortParcelsBy(const QString& field);
    QString contractOrder() const { return m_contractOrder; }
    QString parcelOrder() const { return m_parcelOrder; }

    // Current rows, as rows of the models (-1 when none).
    int currentContractRow() const;
    int currentParcelRow() const;
    void setCurrentContractRow(int modelRow);
    void setCurrentParcelRow(int modelRow);
    int contractsShown() const { return int(m_visibleContracts.size()); }
    QVariant contract(const QString& field) const; // of the current contract
    QVariant parcel(const QString& field) const;   // of the current parcel
    FieldValues currentContractValues() const;
    FieldValues currentParcelValues() const;
    bool selectContractById(qint64 idcon);
    bool selectParcelById(qint64 idparc);

    // The current contract (the fields of the contract list; no row when none), the contracts
    // the list shows in its order, and the current contract's parcels (the fields of the parcel
    // list) with the current parcel's row: what documents and exports are made of.
    store::ResultSet currentContract() const;
    store::ResultSet shownContracts() const;
    store::ResultSet currentParcels() const;
    int currentParcelIndex() const; // row of the current parcel in currentParcels(), or -1

    RegisterButtons buttons() const;
    QString attachedFile() const;         // FISIER of the current contract
    QString contractDocumentFile() const; // "C" + IDCON + ".rtf" in the data folder
    QString paymentsTitle() const;
    ParcelHeader parcelHeader() const;

    void addContract(const ContractEditor& editor);
    void changeContract(const ContractEditor& editor);
    void deleteContract();
    void addParcel(const ParcelEditor& editor);
    void changeParcel(const ParcelEditor& editor);
    void deleteParcel(QObject* parcelGrid);

    // SUPRAFT of the contract := the sum of its parcels' SUPRAF (empty without parcels).
    void RecomputeContractSurface(qint64 idcon);

    // How many times the contracts were read whole (opening, refreshing, and an edit made
    // after another installation changed the contracts): an edit otherwise reads only its row.
    int wholeReads() const { return m_wholeReads; }

Q_SIGNALS:
    void contractsChanged(); // the contract list or the current contract changed
    void parcelsChanged();   // the parcel list or the current parcel changed

private:
    void loadContracts();
    void buildFilterLists();
    // The names row `row` of the contracts gives the three search lists (empty ones when it has
    // none or is empty).
    std::array<QString, 3> listedNames(int row) const;
    // The search lists after row `row` of the contracts changed from `before` (emptied when
    // the contract is gone): its new names go in, an old one goes when no contract has it.
    void updateFilterLists(const std::array<QString, 3>& before, int row);
    RowOrder contractRowOrder() const;
    RowOrder parcelRowOrder() const;
    void showParcelsOfCurrent(qint64 preferredParcel = -1);
    void setCurrentResultRow(int resultRow);
    // Reads contract `idcon` again after a change and puts it in its place, or leaves it out
    // when it is gone. False when the loaded rows cannot be kept in step so (two rows with one
    // id): the caller then reloads whole.
    bool reloadContract(qint64 idcon);
    // After a change: the filter and the models again, the changed contract (and parcel)
    // current.
    void showAfterChange(bool reloaded, qint64 idcon, qint64 idparc = -1);
    // Runs `write` on the tables, then reads contract `idcon` back into its row. True when that
    // was enough: the contracts table had changed nowhere else since the register read it.
    // False when the caller must read every row again.
    bool writeAndReread(qint64 idcon, const std::function<void()>& write);
    // The same for one statement, followed by the contract's surface recomputed from its parcels
    // when the statement changed a parcel.
    enum class Surface { Kept, Recompute };
    bool writeAndReread(qint64 idcon, const std::pair<QString, QVariantList>& statement,
                        Surface surface = Surface::Kept);
    // True while the contracts are as they were loaded or as this register's last write left
    // them. The parcels need no such check: they are read whenever they are shown.
    bool contractsAsKnown() const;
    void rememberStamp();
    bool askRedoDocument(const QString& heading);
    void log(const QString& text);
    QString contractLabel(bool withSuffix) const;

    store::Database& m_db;
    const store::Environment& m_env;
    const store::Settings& m_settings;
    platform::Interaction& m_ui;

    store::CompactRows m_contracts;
    store::CompactRows m_parcels; // the current contract's
    ContractIndex m_index;
    QList<int> m_listed; // the live rows of m_contracts in the list's order
    SortKeys m_sortKeys; // name weights of m_contracts' rows for title clicks
    FilterLists m_lists; // the search lists of m_contracts' live rows
    // The contracts' stamp taken before they were read, or after this register's last write.
    store::TableStamp m_contractStamp;
    int m_wholeReads = 0;
    QHash<qint64, int> m_rowOfContract;
    bool m_contractIdsUnique = true; // no two loaded contracts share an IDCON
    QList<int> m_visibleContracts;
    RegisterFilter m_filter;
    int m_current = -1;       // row of m_contracts
    int m_currentParcel = -1; // row of m_parcels
    QString m_contractOrder;
    QString m_parcelOrder;
    RowsModel m_contractModel;
    RowsModel m_parcelModel;
};

} // namespace contracts
