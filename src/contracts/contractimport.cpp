/*
 * Turns the rows of an imported table into contracts with their parcels, judges them by the
 * editors' field checks, and writes the accepted ones in one transaction. preview() joins rows
 * into groups, one per contract, and gives each row a verdict; importAccepted() then writes the
 * groups that were not refused, and saveRefused() puts the refused rows with their reasons into a
 * workbook. All three work on the groups, verdicts and refused cells that preview() leaves behind,
 * so it has to run first. A contract stands or falls as a whole: one bad row refuses every row of
 * its group.
 */
#include "contracts/contractimport.h"

#include "contracts/contractchecks.h"
#include "contracts/importvalues.h"
#include "contracts/knowncontracts.h"
#include "contracts/parcelchecks.h"
#include "contracts/registerstatements.h"
#include "platform/scriptedinteraction.h"
#include "reports/modelcopy.h"
#include "reports/texportxlsmodel.h"
#include "sql/text.h"
#include "store/changelog.h"
#include "store/schema.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString DateFormat = u"dd.MM.yyyy"_s;

// Fields typed in capitals in the editors.
const QStringList& capitalFields() {
    static const QStringList fields = {f::NRCPER,   f::TIPCON,  f::NUME1,   f::NUME2, f::LOC1,
                                       f::JUD1,     f::CNP1,    f::CNP2,    f::ACTP,  f::TIPPLATA,
                                       f::TARLADEN, f::TARLANR, f::PARCDET, f::NRCAD, f::LOCALIT};
    return fields;
}

// Only a missing value or an empty string counts as empty; a number 0 does not and is kept when
// packing.
bool emptyText(const QVariant& value) {
    return !value.isValid() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Returns 0 for a field that the table definition does not hold, which the caller takes as no
// limit.
int widthOf(const QString& field, bool parcel) {
    for (const dbf::FieldDescriptor& d :
         parcel ? store::schema::parceleFields() : store::schema::contractFields())
        if (QString::fromStdString(d.name) == field)
            return d.length;
    return 0;
}

} // namespace

// The values of a contract or a parcel while the import holds them (one per row of a file of
// up to 200,000 rows, from the preview to the writing): each field as its number in the import's
// list of field names with its value, in one block, not a map node with its name for each.
// Unpacked into FieldValues only while they are checked or written.
class ContractImport::PackedValues {
public:
    // The empty object stands for a row without a parcel, and replaces the values of a refused
    // contract.
    PackedValues() = default;
    // `dropEmpty`: without the empty texts (a field left out is written blank all the same, and
    // the file keeps only what it holds).
    PackedValues(const FieldValues& values, FieldNames& names, bool dropEmpty) {
        // Counted first so that the block is reserved at its final size; this condition and the
        // one in the second loop must stay alike.
        qsizetype kept = 0;
        for (auto it = values.begin(); it != values.end(); ++it)
            kept += dropEmpty && emptyText(it.value()) ? 0 : 1;
        m_values.reserve(kept);
        for (auto it = values.begin(); it != values.end(); ++it)
            if (!dropEmpty || !emptyText(it.value()))
                m_values.append({names.number(it.key()), it.value()});
    }

    bool isEmpty() const { return m_values.isEmpty(); }
    // Needs the same name list the values were packed with. Fields dropped as empty are absent
    // from the result, not present with empty text.
    FieldValues unpacked(const FieldNames& names) const {
        FieldValues out;
        for (const auto& [field, value] : m_values)
            out.insert(names.name(field), value);
        return out;
    }

private:
    QList<std::pair<int, QVariant>> m_values;
};

// A new name gets the current length of the list as its number, so the number is also its index:
// the first name is 0, the next 1. Entries must not be removed or reordered while packed values
// refer to them.
int ContractImport::FieldNames::number(const QString& name) {
    const auto [it, fresh] = m_numbers.try_emplace(name, int(m_names.size()));
    if (fresh)
        m_names.append(name);
    return it->second;
}

// `rows` and `parcels` run in parallel until a refusal clears the parcels: parcels[i] comes from
// the row whose verdict is rows[i].
struct ContractImport::Group {
    PackedValues contract;
    QList<PackedValues> parcels; // empty for a row without a parcel
    QList<int> rows;             // indices into the verdicts
    QString refusal;             // empty while accepted
    // An index into the verdicts, like `rows`, not a line of the file; -1 while nothing is
    // refused.
    int refusedRow = -1;
};

QString ImportSummary::text() const {
    QString t = u"Contracte importate: %1\nParcele importate: %2\nRanduri importate: %3\n"
                "Randuri refuzate: %4"_s.arg(contracts)
                    .arg(parcels)
                    .arg(rowsImported)
                    .arg(rowsRefused);
    // The path stays empty when no contract was accepted, since no save is made then.
    if (!saveFile.isEmpty())
        t += u"\n\nDatele dinaintea importului sunt salvate in\n"_s + saveFile;
    return t;
}

ContractImport::ContractImport(store::Database& db, const store::Settings& settings,
                               const store::Environment& env, platform::Interaction* progress)
    : m_db(db)
    , m_settings(settings)
    , m_env(env)
    , m_progress(progress) {}

// Stands after the definitions of Group and PackedValues, because destroying the list of groups
// needs the complete types.
ContractImport::~ContractImport() = default;

int ContractImport::acceptedContracts() const {
    return int(std::count_if(m_groups.begin(), m_groups.end(),
                             [](const Group& g) { return g.refusal.isEmpty(); }));
}

// Works in two passes. The first reads each row and joins it to its contract, whose rows need not
// be adjacent; the second judges whole contracts in the order of their first rows. Throws
// ImportError when the mapping lacks required fields.
QList<ImportVerdict> ContractImport::preview(const ImportTable& table,
                                             const ImportMapping& mapping) {
    // Tested before anything is cleared, so a bad mapping leaves the previous preview as it was.
    if (const QString missing = missingFields(mapping); !missing.isEmpty())
        throw ImportError(missing);
    m_groups.clear();
    m_verdicts.clear();
    m_refusedCells.clear();
    m_header = table.header;

    if (m_progress)
        m_progress->showProgress(u"Verific randurile ..."_s, table.rowCount());
    const auto cellOf = [&](int row, const QString& field) {
        const auto it = mapping.constFind(field);
        return it == mapping.constEnd() ? QVariant() : table.cell(row, it.value());
    };

    // Rows belong to one contract when number, NRCPER, contract date and lessor all agree; the
    // value is the group's index in m_groups.
    std::map<std::tuple<qint64, QString, qint64, QString>, int> groupOf;
    QList<QString> rowProblem;
    rowProblem.reserve(table.rowCount());
    m_verdicts.reserve(table.rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        ImportVerdict v;
        v.line = table.lines[r];
        QString problem;
        FieldValues contract, parcel;
        bool hasParcel = false;
        const bool detailsOwnColumn = mapping.contains(QString(f::PARCDET));
        for (const ImportField& field : importFields()) {
            if (!mapping.contains(field.field))
                continue; // no column: the field stays empty (PARCDET comes with PARCNR)
            const QVariant cell = cellOf(r, field.field);
            if (field.field == f::DATACON || field.field == f::EXPIRA) {
                // Only the first problem of a row is kept. An invalid date is stored all the same,
                // so the row still finds a group, which its problem then refuses.
                const QDate d = importDate(cell);
                if (!d.isValid() && problem.isEmpty())
                    problem = field.field == f::DATACON
                                  ? u"Data contractului lipseste sau nu este o data: \"%1\"."_s.arg(
                                        importText(cell))
                                  : u"Data expirarii lipseste sau nu este o data: \"%1\"."_s.arg(
                                        importText(cell));
                contract.insert(field.field, d);
                continue;
            }
            QString value = importText(cell);
            if (field.field == f::SUPRAF || field.field == f::VALOARE) {
                // An empty cell is no problem at this point, but text that is not a number is.
                // Fifteen digits remove binary noise: 0.30000000000000004 becomes "0.3".
                const std::optional<double> n = importNumber(cell);
                if (!value.isEmpty() && !n && problem.isEmpty())
                    problem = u"%1 nu este un numar: \"%2\"."_s.arg(field.caption, value);
                value = n ? QString::number(*n, 'g', 15) : QString();
            } else if (field.field == f::PARCNR && !detailsOwnColumn) {
                // "12/1" or "12A": the number and, beside it, the details.
                static const QRegularExpression separator(u"^[/ -]+"_s);
                // "12 - 3" gives two digits, so the number is "12"; the rest, " - 3", loses its
                // leading separators and leaves the details "3".
                qsizetype digits = 0;
                while (digits < value.size() && value.at(digits).isDigit())
                    ++digits;
                parcel.insert(QString(f::PARCDET), value.mid(digits).remove(separator));
                value = value.left(digits);
            } else if (field.field == f::NRCON) {
                // A number cell of 12.0 becomes "12". A value such as 12.5 keeps its text, which
                // ContractChecks::checkFields() later refuses because it is not a whole number.
                const std::optional<double> n = importNumber(cell);
                value = n && *n == std::floor(*n) ? QString::number(qint64(*n)) : value;
            }
            // Done before the grouping key is built, so "Pop" and "POP" name the same lessor.
            if (capitalFields().contains(field.field))
                value = value.toUpper();
            // The length is that of the cleaned text, so surplus blanks removed by cleaning do not
            // refuse a row. The numeric fields and BLOCF are left out of this test.
            const int width = widthOf(field.field, field.parcel);
            if (problem.isEmpty() && width > 0 && field.field != f::SUPRAF &&
                field.field != f::VALOARE && field.field != f::NRCON && field.field != f::PARCNR &&
                field.field != f::BLOCF && store::CleanText(value).size() > width)
                problem = u"%1 are mai mult de %2 caractere."_s.arg(field.caption).arg(width);
            if (field.parcel) {
                // One non-empty parcel field is enough. The defaults filled in after this loop do
                // not count, so a row with contract data alone stays without a parcel.
                hasParcel = hasParcel || !value.isEmpty();
                parcel.insert(field.field, value);
            } else {
                contract.insert(field.field, value);
            }
        }
        if (text(contract, f::TIPCON).isEmpty())
            contract.insert(QString(f::TIPCON), u"ARENDA"_s);
        if (text(contract, f::TIPPLATA).isEmpty())
            contract.insert(QString(f::TIPPLATA), u"LEI"_s);
        if (!parcel.contains(QString(f::CATEG)) || text(parcel, f::CATEG).isEmpty())
            parcel.insert(QString(f::CATEG), ParcelChecks::categories().first());
        parcel.insert(QString(f::SUPU), parcel.value(QString(f::SUPRAF)));

        v.number = text(contract, f::NRCON);
        if (!text(contract, f::NRCPER).trimmed().isEmpty())
            v.number += u'/' + text(contract, f::NRCPER).trimmed();
        v.lessor = store::CleanText(text(contract, f::NUME1));
        // Uses cleaned texts, so that rows differing only in what cleaning removes still meet in
        // one group.
        const auto key = std::make_tuple(text(contract, f::NRCON).toLongLong(),
                                         store::CleanText(text(contract, f::NRCPER)),
                                         date(contract, f::DATACON).toJulianDay(), v.lessor);
        // The first row of a contract supplies all its contract fields; later rows with the same
        // key add only their parcel.
        auto [at, fresh] = groupOf.try_emplace(key, int(m_groups.size()));
        if (fresh) {
            Group g;
            g.contract = PackedValues(contract, m_names, false);
            m_groups.push_back(std::move(g));
        }
        // Taken after the push_back above, which may move the groups in memory.
        Group& g = m_groups[size_t(at->second)];
        // The index of the verdict appended just below. Problems and verdicts grow together, one
        // per table row, so the same index serves both.
        g.rows.append(int(m_verdicts.size()));
        g.parcels.append(hasParcel ? PackedValues(parcel, m_names, false) : PackedValues());
        rowProblem.append(problem);
        m_verdicts.append(v);
        if (m_progress && r % 256 == 255)
            m_progress->stepProgress(256);
    }

    // Contract by contract, in the file's order: the editors' checks of the fields, then their
    // lookups against the tables (read once) and against the contracts of the file accepted
    // before, held alike.
    KnownContracts known(m_db, today());
    for (Group& g : m_groups) {
        // Keeps the first reason and its row; later calls for the same group change nothing.
        const auto refuse = [&](int row, const QString& reason) {
            if (g.refusal.isEmpty()) {
                g.refusal = reason;
                g.refusedRow = row;
            }
        };
        // A problem found while reading any row refuses the whole contract, and the earliest such
        // row is the one named.
        for (const int row : g.rows)
            if (!rowProblem[row].isEmpty())
                refuse(row, rowProblem[row]);
        FieldValues contract = g.contract.unpacked(m_names);
        QList<FieldValues> parcels;
        parcels.reserve(g.parcels.size());
        for (const PackedValues& parcel : g.parcels)
            parcels.append(parcel.unpacked(m_names));
        // Each stage runs only while the contract is still accepted, so the lookups below see
        // values that passed the field checks and were cleaned by them.
        if (g.refusal.isEmpty()) {
            const SaveResult checked = ContractChecks::checkFields(contract);
            if (!checked.isSaved())
                refuse(g.rows.first(), checked.message);
        }
        if (g.refusal.isEmpty())
            if (const QString clash = known.contractClash(contract); !clash.isEmpty())
                refuse(g.rows.first(), clash);
        const QDate from = date(contract, f::DATACON), to = date(contract, f::EXPIRA);
        // The parcels of this contract wait here until all of it is accepted. Added to `known` at
        // once, the parcels of a contract refused later would block other contracts of the file.
        QList<std::pair<ParcelKey, double>> mine;
        for (qsizetype i = 0; i < g.rows.size() && g.refusal.isEmpty(); ++i) {
            FieldValues& parcel = parcels[i];
            // This row carries contract data only, so there is no parcel to check.
            if (parcel.isEmpty())
                continue;
            if (const SaveResult checked = ParcelChecks::checkFields(parcel); !checked.isSaved()) {
                refuse(g.rows[i], checked.message);
                break;
            }
            // A parcel without a number is stored, as the editor lets the clerk store it.
            ParcelChecks::normaliseNumber(parcel);
            // Read after the checks and normaliseNumber(), so the comparison uses the form that
            // would be written. Surface and category are not part of the key.
            const ParcelKey key{text(parcel, f::TARLANR), text(parcel, f::TARLADEN),
                                text(parcel, f::PARCDET), parcel.value(f::PARCNR).toLongLong()};
            QString clash = known.parcelClash(key, from, to);
            // Finds the same parcel twice within this contract, which `known` cannot report
            // because it does not hold these parcels yet. A clash with another contract is named
            // first.
            for (const auto& [other, surface] : mine)
                if (clash.isEmpty() && other == key)
                    clash = u"Aceasta Parcela apare de doua ori in acelasi contract."_s;
            if (!clash.isEmpty()) {
                refuse(g.rows[i], clash);
                break;
            }
            ParcelChecks::storedValues(parcel);
            mine.append({key, parcel.value(f::SUPRAF).toDouble()});
        }
        if (!g.refusal.isEmpty()) {
            const int line = m_verdicts[g.refusedRow].line;
            for (const int row : g.rows) {
                ImportVerdict& v = m_verdicts[row];
                v.accepted = false;
                v.reason =
                    row == g.refusedRow
                        ? g.refusal
                        : u"Alt rand al aceluiasi contract (linia %1) a fost refuzat."_s.arg(line);
            }
            // A refused contract is never written: its values go.
            g.contract = PackedValues();
            // From here `parcels` no longer matches `rows`, so the code below that indexes it must
            // be skipped.
            g.parcels.clear();
            continue;
        }
        ContractChecks::storedNumbers(contract);
        // Replaces the values as read by the checked and converted ones, which importAccepted()
        // writes without checking again.
        g.contract = PackedValues(contract, m_names, true);
        for (qsizetype i = 0; i < parcels.size(); ++i)
            g.parcels[i] = PackedValues(parcels[i], m_names, true);
        const int line = m_verdicts[g.rows.first()].line;
        // Later contracts of the file are now judged against this one too, so of two that clash
        // the earlier is accepted.
        known.addContract(contract, line);
        for (const auto& [key, surface] : mine)
            known.addParcel(key, contract, surface, line);
        for (const int row : g.rows)
            m_verdicts[row].accepted = true;
        if (m_progress)
            m_progress->processEvents();
    }
    // Verdict r belongs to table row r. Only refused rows keep their source cells, filed under
    // their line, for saveRefused().
    for (int r = 0; r < m_verdicts.size(); ++r)
        if (!m_verdicts[r].accepted)
            m_refusedCells.insert(m_verdicts[r].line, table.row(r));
    if (m_progress)
        m_progress->hideProgress();
    return m_verdicts;
}

// Writes the groups accepted by the last preview(). `saveFirst` must save the present data and
// return the path of the save; an empty path stops the import before any table is touched.
ImportSummary ContractImport::importAccepted(const std::function<QString()>& saveFirst) {
    ImportSummary summary;
    for (const ImportVerdict& v : m_verdicts)
        (v.accepted ? summary.rowsImported : summary.rowsRefused)++;
    // With nothing accepted, neither the save nor the transaction is started.
    if (acceptedContracts() == 0) {
        summary.rowsImported = 0;
        return summary;
    }
    // Runs before BEGIN, so the save holds the tables as they were. A missing `saveFirst` counts
    // as a failed save.
    summary.saveFile = saveFirst ? saveFirst() : QString();
    if (summary.saveFile.isEmpty())
        throw ImportError(u"Salvarea datelor dinaintea importului nu a reusit: nu s-a importat "
                          "nimic."_s);
    if (m_progress)
        m_progress->showProgress(u"Import contracte ..."_s, acceptedContracts());
    // One transaction covers every contract, so a failure at the last one also undoes the first.
    m_db.execute(u"BEGIN"_s);
    try {
        int index = 0;
        for (const Group& g : m_groups) {
            if (!g.refusal.isEmpty())
                continue;
            // Drawn before the parcels, because each parcel row is written with the id of its
            // contract.
            const qint64 idcon = m_settings.NextId(f::IDCON).toLongLong();
            const FieldValues contract = g.contract.unpacked(m_names);
            const auto [sql, values] = insertContract(idcon, contract);
            m_db.execute(sql, values);
            for (const PackedValues& parcel : g.parcels) {
                if (parcel.isEmpty())
                    continue;
                const qint64 idparc = m_settings.NextId(f::IDPARC).toLongLong();
                const auto [psql, pvalues] = insertParcel(idcon, idparc, parcel.unpacked(m_names));
                m_db.execute(psql, pvalues);
                ++summary.parcels;
            }
            // The statement is given only the contract's id, so the contract's parcels have to be
            // in the table before it runs.
            const auto [ssql, svalues] = recomputeSurface(idcon);
            m_db.execute(ssql, svalues);
            store::AddLogEntry(m_db, m_settings, m_env,
                               u"Import Contract Nr."_s + text(contract, f::NRCON) + u" / "_s +
                                   date(contract, f::DATACON).toString(DateFormat) + u", "_s +
                                   text(contract, f::NUME1) + u"."_s);
            ++summary.contracts;
            // `index` counts the contracts written, from 0, without the refused groups. An
            // exception derived from std::exception thrown here undoes the import like a database
            // error.
            if (afterContract)
                afterContract(index);
            ++index;
            if (m_progress)
                m_progress->stepProgress(1);
        }
        // Inside the try block, so a failed commit is rolled back and reported as well.
        m_db.execute(u"COMMIT"_s);
    } catch (const std::exception& e) {
        // An error of the rollback is swallowed, so that the message below carries the failure
        // that caused it.
        try {
            m_db.execute(u"ROLLBACK"_s);
        } catch (const std::exception&) {
            // The transaction is already undone when the engine gave up on it.
        }
        if (m_progress)
            m_progress->hideProgress();
        // A UserError brings its own message text; any other exception has only what(), read in
        // the local encoding.
        const auto* user = dynamic_cast<const store::UserError*>(&e);
        throw ImportError(
            u"Importul nu a reusit (%1). Tabelele au ramas cum erau; datele "
            "dinaintea importului sunt si in %2."_s.arg(
                user ? user->message() : QString::fromLocal8Bit(e.what()), summary.saveFile));
    }
    if (m_progress)
        m_progress->hideProgress();
    return summary;
}

// Writes one workbook row for each refused row: its line in the file, the reason, then the source
// cells from column 3 on.
void ContractImport::saveRefused(const QString& path) const {
    // The engine only lets the window breathe through it; without one nothing is shown.
    platform::ScriptedInteraction quiet;
    reports::TExportXLSModel engine(m_progress ? *m_progress : quiet, m_env.programFolder);
    const reports::ModelCopy copy(m_env, u"IMPORTREF.xls"_s, u"ImportRef"_s);
    if (!engine.OpenModel(copy.path()))
        reports::modelNotOpened(u"IMPORTREF"_s);
    // Source column 0 lands in column 3, the same shift as for the cells below, so headings and
    // values stay aligned.
    for (int c = 0; c < m_header.size(); ++c)
        engine.WriteCell(1, c + 3, m_header[c]);
    // Row 1 holds the headings. The counter moves on only for refused rows, so accepted ones leave
    // no gaps.
    int row = 2;
    for (const ImportVerdict& v : m_verdicts) {
        if (v.accepted)
            continue;
        engine.WriteCell(row, 1, double(v.line));
        engine.WriteCell(row, 2, v.reason);
        // Looked up by the file's line, the key preview() stored them under.
        const QVariantList cells = m_refusedCells.value(v.line);
        for (int c = 0; c < cells.size(); ++c) {
            const QVariant& cell = cells[c];
            // Dates go out as dd.MM.yyyy text; every other value is passed on unchanged.
            engine.WriteCell(row, c + 3,
                             cell.typeId() == QMetaType::QDate
                                 ? QVariant(cell.toDate().toString(DateFormat))
                                 : cell);
        }
        ++row;
    }
    engine.saveAs(path);
}

} // namespace contracts
