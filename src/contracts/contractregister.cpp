/*
 * Keeps the whole contract table in memory as m_contracts and works on it through row indices:
 * m_listed holds the live rows in the list's order, m_visibleContracts those the filter passes,
 * and m_current one index into m_contracts, not a position on screen. Making a contract current
 * reads its parcels from the database into m_parcels. Each edit asks an editor for values, logs,
 * writes, then tries to reread only the changed contract. That shortcut holds only while the
 * Contract table's stamp is the one remembered here. Otherwise everything is loaded again, and row
 * indices kept from before mean nothing.
 */
#include "contracts/contractregister.h"
#include "store/schema.h"

#include "contracts/registerstatements.h"
#include "contracts/romanianorder.h"
#include "store/lookup.h"
#include "store/romaniancollation.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <numeric>
#include <utility>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {
// A null or unreadable date gives an empty text, so labels and log entries built with it simply
// end at the separator.
QString dateText(const QVariant& v) {
    return v.toDate().toString(u"dd.MM.yyyy"_s);
}
} // namespace

// Nothing is read here; both models start with their columns only, and the rows come with
// ShowRegister or RefreshRegister. The database, environment, settings and interaction passed in
// are used by the later methods too, so they must outlive the register.
ContractRegister::ContractRegister(store::Database& db, const store::Environment& env,
                                   const store::Settings& settings, platform::Interaction& ui,
                                   QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_env(env)
    , m_settings(settings)
    , m_ui(ui)
    , m_contractOrder(DefaultContractOrder)
    , m_parcelOrder(DefaultParcelOrder)
    , m_contractModel(contractGridColumns())
    , m_parcelModel(parcelGridColumns()) {
    // A contract's parcels are read each time it becomes current, and an edit reads its
    // contract back by id: both lookups repeat all day.
    m_db.expectLookups(store::schema::Parcele, f::IDCON);
    m_db.expectLookups(store::schema::Contract, f::IDCON);
}

// Built anew at each call from m_contracts and m_contractOrder, so a caller that changes the order
// or a row must do so before asking for it.
RowOrder ContractRegister::contractRowOrder() const {
    // The starting order (dates and numbers) is the table engine's; names sort in Romanian order.
    return RowOrder(m_contracts, OrderFields(m_contractOrder),
                    m_contractOrder != DefaultContractOrder, f::IDCON);
}

RowOrder ContractRegister::parcelRowOrder() const {
    return RowOrder(m_parcels, OrderFields(m_parcelOrder), m_parcelOrder != DefaultParcelOrder,
                    f::IDPARC);
}

namespace {
// Row indices 0, 1, ... n - 1.
QList<int> firstRows(int n) {
    QList<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

// `rows` in `order`: kept when the table engine already gave them so.
QList<int> inOrder(const RowOrder& order, QList<int> rows) {
    const auto less = [&](int a, int b) { return order.less(a, b); };
    // The check is one linear pass, which spares a full sort in the usual case where the rows
    // already arrive in order.
    if (std::is_sorted(rows.begin(), rows.end(), less))
        return rows;
    return order.sorted(rows);
}

// Where `row` goes among `rows` (kept in `order`).
qsizetype placeOf(const RowOrder& order, const QList<int>& rows, int row) {
    // `rows` must already be sorted by the same order, since this is a binary search. A row that
    // compares equal to others goes after them; with no rows the place is 0.
    return std::upper_bound(rows.begin(), rows.end(), row,
                            [&](int a, int b) { return order.less(a, b); }) -
           rows.begin();
}

// A map from each row's id to the row; false when an id repeats.
bool mapIds(const store::CompactRows& set, const QString& idField, QHash<qint64, int>& map) {
    // When an id repeats, the later row replaces the earlier one in the map. The false result is
    // kept in m_contractIdsUnique, which makes reloadContract give up, because one id then no
    // longer stands for one row.
    map.clear();
    map.reserve(set.rowCount());
    const int id = set.indexOf(idField);
    bool unique = true;
    for (int i = 0; i < set.rowCount(); ++i) {
        const qint64 key = set.value(i, id).toLongLong();
        unique = unique && !map.contains(key);
        map.insert(key, i);
    }
    return unique;
}

} // namespace

// Replaces all rows, so every index held from before is void: callers save the current contract's
// id if they want it back and set m_current to -1 first. The order of steps matters: m_listed is
// needed by both the filter lists and the filter, and the id map by selectContractById. Choosing
// the current contract is left to the caller.
void ContractRegister::loadContracts() {
    ++m_wholeReads;
    // Taken before the read, so a write that lands between the two leaves the stamp looking old
    // and leads to another full read, instead of going unnoticed.
    m_contractStamp = m_db.tableStamp(store::schema::Contract);
    // Read in the file's order and put in the list's order here: the rows are sorted once.
    m_contracts = m_db.readTableCompact(store::schema::Contract, contractListFields(), QString());
    m_sortKeys.clear();
    m_listed = inOrder(contractRowOrder(), firstRows(m_contracts.rowCount()));
    m_contractIdsUnique = mapIds(m_contracts, f::IDCON, m_rowOfContract);
    m_index.build(m_contracts);
    buildFilterLists();
    m_visibleContracts = m_index.filter(m_filter, today(), m_listed);
    m_contractModel.reset(&m_contracts, m_visibleContracts);
}

// Resets both orders and the filter, except for the onlyActive choice, and makes the last shown
// contract current. RefreshRegister, in contrast, keeps order and filter and returns to the
// contract that was current.
void ContractRegister::ShowRegister() {
    m_contractOrder = DefaultContractOrder;
    m_parcelOrder = DefaultParcelOrder;
    RegisterFilter empty;
    empty.onlyActive = m_filter.onlyActive;
    m_filter = empty;
    m_current = -1;
    loadContracts();
    setCurrentResultRow(m_visibleContracts.isEmpty() ? -1 : m_visibleContracts.last());
}

void ContractRegister::RefreshRegister() {
    // Must be read before m_current is reset, since contract() looks through it. An invalid value
    // means that no contract was current.
    const QVariant id = contract(f::IDCON);
    m_current = -1; // the rows are read again
    loadContracts();
    if (!id.isValid() || !selectContractById(id.toLongLong()))
        setCurrentResultRow(m_visibleContracts.isEmpty() ? -1 : m_visibleContracts.last());
}

namespace {
// The position in this array is the `which` used throughout: 0 lessors, 1 lessees, 2 types. listOf
// and the arrays from listedNames follow the same numbering, so a change here must be made there
// too.
const QString FilterListFields[] = {f::NUME1, f::NUME2, f::TIPCON};

QStringList& listOf(FilterLists& lists, int which) {
    return which == 0 ? lists.lessors : which == 1 ? lists.lessees : lists.types;
}

// The search lists take a value when it is a non-empty text.
bool listable(const QString& text) {
    return !text.trimmed().isEmpty();
}
} // namespace

// Collects the distinct non-blank texts of the three columns from the listed rows, ignoring the
// filter. Later single-row edits go through updateFilterLists, which relies on the lists being
// sorted and free of duplicates as they are left here.
void ContractRegister::buildFilterLists() {
    using Cell = store::CompactRows::Cell;
    for (int which = 0; which < 3; ++which) {
        QStringList& values = listOf(m_lists, which);
        values.clear();
        const int column = m_contracts.indexOf(FilterListFields[which]);
        if (column < 0)
            continue;
        // Each text once by its number, then sorted: no set of the values is built.
        std::vector<std::uint32_t> ids;
        ids.reserve(size_t(m_listed.size()));
        for (const int row : m_listed) {
            const Cell cell = m_contracts.cell(row, column);
            // Text cells are gathered by their number and turned into strings later, once per
            // distinct text. Other cells are converted at once, and null cells match neither
            // branch and add nothing.
            if (cell == Cell::Text) {
                ids.push_back(m_contracts.textId(row, column));
            } else if (cell == Cell::Other) {
                const QVariant v = m_contracts.value(row, column);
                if (listable(v.toString()))
                    values.append(v.toString());
            }
        }
        // Sorting brings equal numbers together so that unique can drop them: 5, 2, 5 becomes 2,
        // 5, and only two strings are built.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        values.reserve(qsizetype(ids.size()) + values.size());
        for (const std::uint32_t id : ids) {
            const std::string_view utf8 = m_contracts.textOfId(id);
            QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            if (listable(text))
                values.append(std::move(text));
        }
        // In the order a person reads names: inline completion proposes the first item that
        // starts with what was typed.
        std::sort(values.begin(), values.end(), store::RomanianLess);
        // A second pass is needed because values from the Other cells were added without any check
        // for repeats, among themselves or against the texts.
        values.erase(std::unique(values.begin(), values.end()), values.end());
        values.squeeze();
    }
}

// An empty string stands for "no name to list": it is returned for a row of -1 (a contract not
// loaded yet), for a cleared row and for blank cells. updateFilterLists can thus treat adding,
// changing and deleting alike.
std::array<QString, 3> ContractRegister::listedNames(int row) const {
    std::array<QString, 3> names;
    if (row < 0 || row >= m_contracts.rowCount() || m_contracts.isEmptyRow(row))
        return names;
    for (int which = 0; which < 3; ++which) {
        const int column = m_contracts.indexOf(FilterListFields[which]);
        if (column < 0)
            continue;
        const QVariant v = m_contracts.value(row, column);
        if (v.isValid() && listable(v.toString()))
            names[size_t(which)] = v.toString();
    }
    return names;
}

// `before` must come from listedNames ahead of the change, and the call must follow it, with
// m_listed already up to date. Changing a lessor from "Pop" to "Popa" adds "Popa" if it is not
// there and drops "Pop" only if no listed row still has it.
void ContractRegister::updateFilterLists(const std::array<QString, 3>& before, int row) {
    const std::array<QString, 3> after = listedNames(row);
    for (int which = 0; which < 3; ++which) {
        const int column = m_contracts.indexOf(FilterListFields[which]);
        const QString& oldText = before[size_t(which)];
        const QString& newText = after[size_t(which)];
        if (column < 0 || oldText == newText)
            continue;
        QStringList& values = listOf(m_lists, which);
        if (!newText.isEmpty()) {
            // The list is sorted by the same comparison, so inserting at the lower bound keeps it
            // sorted without another sort.
            const auto at =
                std::lower_bound(values.begin(), values.end(), newText, store::RomanianLess);
            if (at == values.end() || *at != newText)
                values.insert(at, newText);
        }
        // The old name leaves the list only when no other loaded contract has it.
        if (oldText.isEmpty())
            continue;
        // Converted once, so that text cells can be compared as UTF-8 bytes without building a
        // string for each row of the scan.
        const QByteArray oldUtf8 = oldText.toUtf8();
        const std::string_view old(oldUtf8.constData(), size_t(oldUtf8.size()));
        const bool stillUsed = std::any_of(m_listed.begin(), m_listed.end(), [&](int other) {
            switch (m_contracts.cell(other, column)) {
            case store::CompactRows::Cell::Text:
                return m_contracts.utf8(other, column) == old;
            case store::CompactRows::Cell::Null:
                return false;
            default:
                return m_contracts.value(other, column).toString() == oldText;
            }
        });
        if (!stillUsed)
            values.removeOne(oldText);
    }
}

// Works on the loaded rows only. When the current contract still passes, just contractsChanged is
// sent, as its position may have moved; otherwise the first shown one becomes current and its
// parcels are read. With nothing shown the current row is -1 and the parcel list empties.
void ContractRegister::Filtru(const RegisterFilter& filter) {
    m_filter = filter;
    const int before = m_current;
    m_visibleContracts = m_index.filter(m_filter, today(), m_listed);
    m_contractModel.show(m_visibleContracts);
    // The current contract stays current while it passes (its parcels stay as they are);
    // otherwise the first shown one is.
    if (before >= 0 && m_visibleContracts.contains(before))
        Q_EMIT contractsChanged();
    else
        setCurrentResultRow(m_visibleContracts.isEmpty() ? -1 : m_visibleContracts.first());
}

void ContractRegister::sortContractsBy(const QString& field) {
    // With one shown contract or none, the click has no effect and the earlier order stays in
    // force.
    if (m_visibleContracts.size() <= 1)
        return;
    const QVariant id = contract(f::IDCON);
    m_contractOrder = contractOrderFor(field);
    // The loaded rows are put in the new order where they are: a title click reads nothing again.
    m_listed = contractRowOrder().sorted(m_listed, &m_sortKeys);
    m_visibleContracts = m_index.filter(m_filter, today(), m_listed);
    m_contractModel.show(m_visibleContracts);
    if (!id.isValid() || !selectContractById(id.toLongLong()))
        setCurrentResultRow(m_visibleContracts.isEmpty() ? -1 : m_visibleContracts.first());
}

// The text set here is used twice by showParcelsOfCurrent: in the SQL query and, through
// parcelRowOrder, for sorting the rows in memory. The selected parcel is found again by id because
// its row index changes with the new read.
void ContractRegister::sortParcelsBy(const QString& field) {
    const QVariant id = parcel(f::IDPARC);
    m_parcelOrder = u"ORDER BY "_s + field.toUpper();
    showParcelsOfCurrent(id.isValid() ? id.toLongLong() : -1);
}

// Brings one contract in memory in line with the table, whether it was added, changed or deleted.
// False means that this was not possible and the caller must load everything; true covers a
// deleted contract as well. The filter, the model and the current row are left to showAfterChange.
bool ContractRegister::reloadContract(qint64 idcon) {
    if (!m_contractIdsUnique)
        return false;
    const store::ResultSet fresh = m_db.query(contractByIdQuery(), {idcon});
    // Several rows for one id, or columns other than those loaded, cannot be fitted into the rows
    // in memory.
    if (fresh.rowCount() > 1 ||
        (m_contracts.fieldCount() > 0 && fresh.names != m_contracts.names()))
        return false;
    m_sortKeys.clear(); // the rows change below
    int row = m_rowOfContract.value(idcon, -1);
    // Taken out before its values change: a row with new values at its old place would leave
    // m_listed unsorted, and the binary search in placeOf needs it sorted.
    if (row >= 0)
        m_listed.removeOne(row);
    // Read while the row still has its old values, as updateFilterLists needs them to tell which
    // names may have to go.
    const std::array<QString, 3> before = listedNames(row);
    if (fresh.rows.isEmpty()) {
        if (row >= 0) {
            // The row is emptied, not removed, so the indices of the rows after it stay valid in
            // m_listed and in m_rowOfContract.
            m_contracts.clearRow(row);
            updateFilterLists(before, row);
        }
        m_rowOfContract.remove(idcon);
        return true;
    }
    // No fields means nothing has been loaded yet, so the columns are taken from the row just
    // read.
    if (m_contracts.fieldCount() == 0)
        m_contracts = store::CompactRows(fresh.names, fresh.kinds);
    if (row < 0) {
        row = m_contracts.appendRow(fresh.rows.first());
        m_rowOfContract.insert(idcon, row);
    } else {
        m_contracts.setRow(row, fresh.rows.first());
    }
    // The index and the place in the list are both worked out from the new values, so they come
    // after the row is written.
    m_index.set(row);
    m_listed.insert(placeOf(contractRowOrder(), m_listed, row), row);
    updateFilterLists(before, row);
    return true;
}

int ContractRegister::currentContractRow() const {
    // Gives -1 also when the current contract is not among the shown ones, as indexOf finds
    // nothing.
    return m_current < 0 ? -1 : int(m_visibleContracts.indexOf(m_current));
}

int ContractRegister::currentParcelRow() const {
    return m_currentParcel < 0 ? -1 : m_parcelModel.modelRow(m_currentParcel);
}

void ContractRegister::setCurrentContractRow(int modelRow) {
    if (m_contractModel.changing())
        return; // the register makes a row current once the list is shown
    const int row = m_contractModel.resultRow(modelRow);
    // A repeated selection of the same row is dropped, which spares reading its parcels again.
    if (row != m_current)
        setCurrentResultRow(row);
}

void ContractRegister::setCurrentParcelRow(int modelRow) {
    if (m_parcelModel.changing())
        return;
    const int row = m_parcelModel.resultRow(modelRow);
    if (row == m_currentParcel)
        return;
    m_currentParcel = row;
    Q_EMIT parcelsChanged();
}

// The parcels are read before contractsChanged goes out, so its listeners already see those of the
// new contract. There is no test for an unchanged row: after a parcel edit the same contract is
// set again precisely to reread its parcels.
void ContractRegister::setCurrentResultRow(int resultRow) {
    m_current = resultRow;
    showParcelsOfCurrent();
    Q_EMIT contractsChanged();
}

// Reads the current contract's parcels and makes the first one current, or `preferredParcel` when
// it is given and found. parcelsChanged is sent at the end in every case, so a found preferred
// parcel makes it go out twice.
void ContractRegister::showParcelsOfCurrent(qint64 preferredParcel) {
    m_parcels = store::CompactRows();
    if (m_current >= 0) {
        // The id is added to a chosen order so that parcels with equal values come in a fixed
        // sequence: a field abc gives "ORDER BY ABC, IDPARC". The default order is used as it
        // stands.
        const QString order =
            m_parcelOrder == DefaultParcelOrder ? m_parcelOrder : m_parcelOrder + u", IDPARC"_s;
        m_parcels = store::CompactRows::fromResultSet(
            m_db.query(parcelsOfContractQuery(order), {contract(f::IDCON).toLongLong()}));
    }
    const QList<int> rows = inOrder(parcelRowOrder(), firstRows(m_parcels.rowCount()));
    m_parcelModel.reset(&m_parcels, rows);
    m_currentParcel = rows.isEmpty() ? -1 : rows.first();
    if (preferredParcel >= 0)
        selectParcelById(preferredParcel);
    Q_EMIT parcelsChanged();
}

// False, with the current contract unchanged, when the id is not loaded or the filter hides it;
// the callers then fall back to the first or last shown one.
bool ContractRegister::selectContractById(qint64 idcon) {
    const int row = m_rowOfContract.value(idcon, -1);
    if (row < 0 || !m_visibleContracts.contains(row))
        return false;
    setCurrentResultRow(row);
    return true;
}

bool ContractRegister::selectParcelById(qint64 idparc) {
    const int field = m_parcels.indexOf(f::IDPARC);
    for (int i = 0; i < m_parcelModel.rowCount(); ++i) {
        const int row = m_parcelModel.resultRow(i);
        if (m_parcels.value(row, field).toLongLong() == idparc) {
            m_currentParcel = row;
            Q_EMIT parcelsChanged();
            return true;
        }
    }
    return false;
}

// An invalid value means no current contract or an unknown field. Callers test the id this way to
// learn whether a contract is current.
QVariant ContractRegister::contract(const QString& field) const {
    const int c = m_contracts.indexOf(field);
    return m_current < 0 || c < 0 ? QVariant() : m_contracts.value(m_current, c);
}

QVariant ContractRegister::parcel(const QString& field) const {
    const int c = m_parcels.indexOf(field);
    return m_currentParcel < 0 || c < 0 ? QVariant() : m_parcels.value(m_currentParcel, c);
}

FieldValues ContractRegister::currentContractValues() const {
    FieldValues v;
    if (m_current >= 0)
        for (int i = 0; i < m_contracts.fieldCount(); ++i)
            v.insert(m_contracts.names()[i], m_contracts.value(m_current, i));
    return v;
}

FieldValues ContractRegister::currentParcelValues() const {
    FieldValues v;
    if (m_currentParcel >= 0)
        for (int i = 0; i < m_parcels.fieldCount(); ++i)
            v.insert(m_parcels.names()[i], m_parcels.value(m_currentParcel, i));
    return v;
}

store::ResultSet ContractRegister::currentContract() const {
    return m_contracts.toResultSet(m_current < 0 ? QList<int>() : QList<int>{m_current});
}

store::ResultSet ContractRegister::shownContracts() const {
    return m_contracts.toResultSet(m_visibleContracts);
}

// Goes through the model so that the rows come out in the order shown.
store::ResultSet ContractRegister::currentParcels() const {
    QList<int> rows;
    for (int i = 0; i < m_parcelModel.rowCount(); ++i)
        rows.append(m_parcelModel.resultRow(i));
    return m_parcels.toResultSet(rows);
}

int ContractRegister::currentParcelIndex() const {
    return currentParcelRow();
}

// Actions that write need a data folder that is not read-only, while viewing and exporting need
// only a selection. unlinkAttachment builds on showAttachment, so that one must be set first.
RegisterButtons ContractRegister::buttons() const {
    const bool writable = !m_env.readOnly;
    const bool selected = m_current >= 0;
    const bool parcelSelected = m_currentParcel >= 0;
    RegisterButtons b;
    b.addContract = writable;
    b.modifyContract = b.deleteContract = b.duplicate = b.addParcel = selected && writable;
    b.listContract = b.nominalTable = b.export_ = b.payments = selected;
    b.showAttachment = selected && !attachedFile().trimmed().isEmpty();
    b.linkAttachment = selected && writable;
    b.unlinkAttachment = b.showAttachment && writable;
    b.modifyParcel = b.deleteParcel = parcelSelected && writable;
    b.exportParcels = b.saleOffer = parcelSelected;
    return b;
}

QString ContractRegister::attachedFile() const {
    return contract(f::FISIER).toString();
}

QString ContractRegister::contractDocumentFile() const {
    // The file is named after the contract's id, not its number: id 27 gives C27.rtf in the data
    // folder. Without a current contract the result is empty, which askRedoDocument checks for.
    const QVariant id = contract(f::IDCON);
    return id.isValid() ? QDir(m_env.dataFolder).filePath(u"C%1.rtf"_s.arg(id.toLongLong()))
                        : QString();
}

// Number 15 with suffix " 2 " gives "15/2", or "15" when `withSuffix` is false or the suffix is
// blank.
QString ContractRegister::contractLabel(bool withSuffix) const {
    QString label = contract(f::NRCON).toString();
    const QString suffix = contract(f::NRCPER).toString().trimmed();
    if (withSuffix && !suffix.isEmpty())
        label += u"/"_s + suffix;
    return label;
}

QString ContractRegister::paymentsTitle() const {
    return contract(f::NUME1).toString() + u": Contract "_s + contractLabel(true) + u"/"_s +
           dateText(contract(f::DATACON));
}

ParcelHeader ContractRegister::parcelHeader() const {
    return {contractLabel(true), dateText(contract(f::DATACON)), contract(f::NUME1).toString(),
            contract(f::NUME2).toString()};
}

void ContractRegister::log(const QString& text) {
    if (addLogEntry)
        addLogEntry(text);
}

// The question comes up only when the current contract has a written document, and the document is
// removed only on a yes. It must be called while that contract is still current, since the file
// name comes from it.
bool ContractRegister::askRedoDocument(const QString& heading) {
    const QString file = contractDocumentFile();
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    if (!platform::askYesNo(m_ui, heading, u"Doriti sa refaceti vechiul contract scris?"_s))
        return false;
    QFile::remove(file);
    return true;
}

bool ContractRegister::contractsAsKnown() const {
    return m_db.tableStamp(store::schema::Contract) == m_contractStamp;
}

void ContractRegister::rememberStamp() {
    m_contractStamp = m_db.tableStamp(store::schema::Contract);
}

// The stamp is compared before the write, because the write itself may change it. If it matched,
// the new stamp is remembered as the register's own and the one row is reread. If it did not,
// someone else changed the table: the old stamp stays, and false makes showAfterChange load
// everything.
bool ContractRegister::writeAndReread(qint64 idcon, const std::function<void()>& write) {
    const bool known = contractsAsKnown();
    write();
    if (known)
        rememberStamp();
    return known && reloadContract(idcon);
}

bool ContractRegister::writeAndReread(qint64 idcon,
                                      const std::pair<QString, QVariantList>& statement,
                                      Surface surface) {
    // The surface is recomputed inside the write, so the remembered stamp covers both statements
    // and the reread row carries the new total.
    return writeAndReread(idcon, [&] {
        m_db.execute(statement.first, statement.second);
        if (surface == Surface::Recompute)
            RecomputeContractSurface(idcon);
    });
}

// Ends every edit: refreshes the list, selects the contract and, if given, the parcel. An `idcon`
// of -1, or a contract the filter hides, leads to the first shown one, so a contract just added
// may not be the one selected.
void ContractRegister::showAfterChange(bool reloaded, qint64 idcon, qint64 idparc) {
    if (!reloaded) {
        m_current = -1; // the rows are read again
        loadContracts();
    } else {
        m_visibleContracts = m_index.filter(m_filter, today(), m_listed);
        m_contractModel.show(m_visibleContracts);
        if (idcon >= 0)
            m_contractModel.rowChanged(m_rowOfContract.value(idcon, -1));
    }
    // The changed contract when the filter shows it, else the first one shown.
    if (idcon < 0 || !selectContractById(idcon))
        setCurrentResultRow(m_visibleContracts.isEmpty() ? -1 : m_visibleContracts.first());
    if (idparc >= 0)
        selectParcelById(idparc);
    if (refreshSurfacesList)
        refreshSurfacesList();
}

void ContractRegister::addContract(const ContractEditor& editor) {
    const std::optional<FieldValues> values =
        editor(store::schema::NewRecordId, {}, filterLists().types);
    if (!values)
        return;
    // The id is drawn only after the editor returned values, so a cancelled dialog uses none up.
    const qint64 id = m_settings.NextId(f::IDCON).toLongLong();
    log(u"Adaugare Contract Nr."_s + text(*values, f::NRCON) + u" / "_s +
        dateText(values->value(f::DATACON)) + u", "_s + text(*values, f::NUME1) + u"."_s);
    showAfterChange(writeAndReread(id, insertContract(id, *values)), id);
}

void ContractRegister::changeContract(const ContractEditor& editor) {
    if (m_current < 0)
        return;
    const qint64 id = contract(f::IDCON).toLongLong();
    const std::optional<FieldValues> values =
        editor(QString::number(id), currentContractValues(), filterLists().types);
    if (!values)
        return;
    // The log text takes its number, date and name from the new values, while the document is
    // found through the current contract's id, which the edit keeps.
    askRedoDocument(u"Modificare Contract"_s);
    log(u"Modificare Contract Nr."_s + text(*values, f::NRCON) + u" / "_s +
        dateText(values->value(f::DATACON)) + u", "_s + text(*values, f::NUME1) + u"."_s);
    showAfterChange(writeAndReread(id, updateContract(id, *values)), id);
}

void ContractRegister::deleteContract() {
    if (m_current < 0)
        return;
    if (!platform::askYesNo(m_ui, u"Stergere Contract"_s,
                            u"Doriti sa stergeti contractul selectat?"_s))
        return;
    // The id, the log text and the document name all come from the current row, so they are taken
    // before the delete empties it.
    const qint64 id = contract(f::IDCON).toLongLong();
    log(u"Stergere Contract Nr."_s + contract(f::NRCON).toString() + u" / "_s +
        dateText(contract(f::DATACON)) + u", "_s + contract(f::NUME1).toString() + u"."_s);
    const QString document = contractDocumentFile();
    if (QFile::exists(document))
        QFile::remove(document);
    // The contract to select afterwards: the next one, or the one before the last.
    qint64 next = -1;
    const qsizetype at = m_visibleContracts.indexOf(m_current);
    const int idField = m_contracts.indexOf(f::IDCON);
    if (m_visibleContracts.size() > 1) {
        // With rows 7, 3, 9 shown, deleting 3 selects 9, and deleting 9, which has no successor,
        // selects 3. The neighbour's id is kept, not its index, since a full load would give it
        // another row. A single shown contract leaves -1.
        const int row = at + 1 < m_visibleContracts.size() ? m_visibleContracts[at + 1]
                                                           : m_visibleContracts[at - 1];
        next = m_contracts.value(row, idField).toLongLong();
    }
    // All the statements run within one write, each with the contract's id as its only parameter,
    // so the stamp is remembered once, after the last of them.
    const bool reloaded = writeAndReread(id, [&] {
        for (const QString& statement : deleteContractStatements())
            m_db.execute(statement, {id});
    });
    // showAfterChange resets the current row only when it loads everything; after a single-row
    // reread m_current would still point at the emptied row while the model is refreshed.
    m_current = -1; // its row is gone
    showAfterChange(reloaded, next);
}

void ContractRegister::addParcel(const ParcelEditor& editor) {
    if (m_current < 0)
        return;
    const qint64 idcon = contract(f::IDCON).toLongLong();
    // The editor also receives the contract's own date and expiry, besides the header naming the
    // contract the parcel belongs to.
    const std::optional<FieldValues> values =
        editor(store::schema::NewRecordId, {}, parcelHeader(), contract(f::DATACON).toDate(),
               contract(f::EXPIRA).toDate());
    if (!values)
        return;
    log(u"Adaugare parcela la Contract Nr."_s + contractLabel(true) + u" / "_s +
        dateText(contract(f::DATACON)) + u", "_s + contract(f::NUME1).toString() + u"."_s);
    askRedoDocument(u"Adaugare Suprafata"_s);
    const qint64 idparc = m_settings.NextId(f::IDPARC).toLongLong();
    showAfterChange(writeAndReread(idcon, insertParcel(idcon, idparc, *values), Surface::Recompute),
                    idcon, idparc);
}

void ContractRegister::changeParcel(const ParcelEditor& editor) {
    if (m_currentParcel < 0)
        return;
    const qint64 idcon = contract(f::IDCON).toLongLong();
    // Both ids are read before the write, since showing the result reads the parcels again and
    // sets the current parcel anew.
    const qint64 idparc = parcel(f::IDPARC).toLongLong();
    const std::optional<FieldValues> values =
        editor(QString::number(idparc), currentParcelValues(), parcelHeader(),
               contract(f::DATACON).toDate(), contract(f::EXPIRA).toDate());
    if (!values)
        return;
    log(u"Modificare parcela la Contract Nr."_s + contractLabel(false) + u" / "_s +
        dateText(contract(f::DATACON)) + u", "_s + contract(f::NUME1).toString() + u"."_s);
    askRedoDocument(u"Modificare Suprafata"_s);
    showAfterChange(writeAndReread(idcon, updateParcel(idparc, *values), Surface::Recompute), idcon,
                    idparc);
}

void ContractRegister::deleteParcel(QObject* parcelGrid) {
    if (m_current < 0)
        return;
    if (m_parcelModel.rowCount() == 0 || m_currentParcel < 0) {
        m_ui.problemHint(u"Nu aveti ce sterge!"_s, parcelGrid);
        return;
    }
    if (!platform::askYesNo(m_ui, u"Stergere Suprafata"_s, u"Stergeti suprafata selectata?"_s))
        return;
    const qint64 idcon = contract(f::IDCON).toLongLong();
    const qint64 idparc = parcel(f::IDPARC).toLongLong();
    log(u"Stergere parcela la Contract Nr."_s + contractLabel(false) + u" / "_s +
        dateText(contract(f::DATACON)) + u", "_s + contract(f::NUME1).toString() + u"."_s);
    askRedoDocument(u"Stergere Suprafata"_s);
    qint64 next = -1;
    const int at = currentParcelRow();
    const int count = m_parcelModel.rowCount();
    if (count > 1) {
        // With three parcels, deleting the one at 0 selects the one at 1, and deleting the one at
        // 2 also selects the one at 1. The positions are those on screen, so resultRow turns them
        // into rows of m_parcels.
        const int row = m_parcelModel.resultRow(at + 1 < count ? at + 1 : at - 1);
        next = m_parcels.value(row, m_parcels.indexOf(f::IDPARC)).toLongLong();
    }
    // The parcel goes first, so that the surface is computed from those that remain.
    const auto remove = [&] {
        m_db.execute(u"DELETE FROM Parcele WHERE IDPARC = ?"_s, {idparc});
        RecomputeContractSurface(idcon);
    };
    showAfterChange(writeAndReread(idcon, remove), idcon, next);
}

// Only writes: the remembered stamp and the row in memory are not touched. The parcel edits
// therefore call it inside writeAndReread, which takes care of both.
void ContractRegister::RecomputeContractSurface(qint64 idcon) {
    const auto [sql, params] = recomputeSurface(idcon);
    m_db.execute(sql, params);
}

} // namespace contracts
