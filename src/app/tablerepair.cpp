/*
 * Finds damaged tables in a folder, repairs them in place and leaves a trace of what was lost.
 * Each table is inspected first and rewritten only when damaged; its result goes into a
 * RepairOutcome, and its dropped records into one list shared by all tables. After the last table
 * that list feeds the workbook, then the counters are resynchronised and the log rows added, in
 * that order. The outcome is later put into words for the user, and the start-up check scans the
 * folder again instead of relying on it.
 */
#include "app/tablerepair.h"

#include "dbf/error.h"
#include "dbf/repair.h"
#include "sql/database.h"
#include "sql/enginepath.h"
#include "store/changelog.h"
#include "store/files.h"
#include "store/settings.h"
#include "store/tables.h"
#include "xls/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <exception>

namespace app {

namespace {

using namespace Qt::Literals::StringLiterals;

// The longest list a workbook sheet can hold below its heading.
constexpr int MaxListed = 65000;

std::string native(const QString& path) {
    return store::EnginePath(path);
}

// Gives the file names as they are spelled on disk, sorted by name; an empty `table` selects them
// all. QDir matches "*.dbf" without regard to letter case, and the Hidden flag keeps a table with
// the hidden attribute from being passed over.
QStringList tablesOf(const QString& folder, const QString& table) {
    QStringList out;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({u"*.dbf"_s}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : entries)
        if (table.isEmpty() || info.fileName().compare(table, Qt::CaseInsensitive) == 0)
            out << info.fileName();
    return out;
}

// A record's bytes as text: printable ASCII as it is, every other byte (and the backslash) as
// \xHH, so that nothing of it is lost or taken for something else.
QString bytesAsText(const std::string& raw) {
    QString out;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a "\x" in the output can only come from this
        // function: the bytes of "A\" give "A\x5C", and a byte 5 gives "\x05".
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            out += QLatin1Char(c);
        else
            out += u"\\x"_s + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

QString whyText(const dbf::DroppedRecord& r) {
    switch (r.why) {
    case dbf::DroppedRecord::Why::EndOfFileMark:
        return u"incepe cu semnul de sfarsit de fisier 0x1A"_s;
    case dbf::DroppedRecord::Why::NoFlag:
        return u"nu incepe cu semnul de stergere"_s;
    case dbf::DroppedRecord::Why::BadValue:
        return u"campul %1 are o valoare care nu poate fi citita"_s.arg(
            QString::fromStdString(r.field));
    case dbf::DroppedRecord::Why::Torn:
        return u"fisierul se termina in mijlocul ei"_s;
    }
    // Reached only by a value outside the cases above; without a default branch, a compiler can
    // warn when a new reason is not handled.
    return {};
}

// Records of several tables end up in one list, so each carries the name of its table.
struct Dropped {
    QString table;
    dbf::DroppedRecord record;
};

// Writes the list of dropped records into a new workbook `target`. Throws on failure.
void writeList(const QList<Dropped>& dropped, const QString& target) {
    // The model is unpacked into a folder that is removed when the function ends; `target` is
    // named only in the save at the end, after the sheet has been filled.
    QTemporaryDir scratch;
    const QString model = scratch.filePath(u"lista.xls"_s);
    if (!scratch.isValid() || !store::ExtractResourceToFile(u":/models/BORDEROU.xls"_s, model))
        throw std::runtime_error("Nu pot pregati lista inregistrarilor eliminate.");
    auto book = xls::Workbook::open(native(model));
    xls::Sheet& sheet = book->sheet(1);
    // Removes the rows that came with the model, so that the heading stands in row 1 and the
    // records follow from row 2.
    if (sheet.lastRow() > 0)
        sheet.deleteRows(1, sheet.lastRow());
    const char* const headings[] = {"Tabela", "Inregistrarea", "Motiv", "Continut (octeti)"};
    for (int c = 0; c < 4; ++c)
        sheet.setText(1, c + 1, headings[c]);
    const int widths[] = {14, 14, 45, 120};
    for (int c = 0; c < 4; ++c)
        sheet.setColumnWidth(c + 1, widths[c] * 256);
    int row = 2;
    for (const Dropped& d : dropped) {
        // row - 1 is the position of the current record in the list. With 65003 records, rows 2 to
        // 65001 hold the first 65000; at row 65002 the test 65001 > 65000 holds, and that row says
        // that 3 more exist. The log written by RepairTables has no such limit.
        if (row - 1 > MaxListed) {
            sheet.setText(
                row, 1,
                u"... si inca %1 inregistrari"_s.arg(dropped.size() - MaxListed).toStdString());
            break;
        }
        sheet.setText(row, 1, d.table.toStdString());
        sheet.setNumber(row, 2, static_cast<double>(d.record.number));
        sheet.setText(row, 3, whyText(d.record).toStdString());
        sheet.setText(row, 4, bytesAsText(d.record.raw).toStdString());
        ++row;
    }
    book->save(native(target));
}

} // namespace

// The kept copy is the mark of a repair. The dropped count would not do, since a table can be
// damaged, by a wrong count for example, without losing a record.
bool RepairOutcome::repairedAny() const {
    for (const RepairedTable& t : tables)
        if (!t.keptCopy.isEmpty())
            return true;
    return false;
}

bool RepairOutcome::failedAny() const {
    for (const RepairedTable& t : tables)
        if (!t.failure.isEmpty())
            return true;
    return false;
}

QStringList FindDamagedTables(const QString& folder, const QString& table) {
    QStringList damaged;
    for (const QString& name : tablesOf(folder, table)) {
        try {
            if (dbf::inspectTable(native(folder + u'/' + name)).damaged())
                damaged << name;
        } catch (const dbf::DbError& e) {
            // A table another program holds, or one the system will not let us read, is not
            // damaged: repairing it could not help.
            if (!e.inUse() && e.systemError() == 0)
                damaged << name;
        }
    }
    return damaged;
}

RepairOutcome RepairTables(const store::Environment& env, const QString& table,
                           const QDateTime& now) {
    RepairOutcome outcome;
    QList<Dropped> dropped;
    // One stamp serves the whole run, so the kept copies and the workbook can be matched by name.
    const QString stamp = now.toString(u"yyyyMMdd-HHmmss"_s);
    for (const QString& name : tablesOf(env.dataFolder, table)) {
        RepairedTable result;
        result.file = name;
        const QString path = env.dataFolder + u'/' + name;
        try {
            const dbf::TableDamage seen = dbf::inspectTable(native(path));
            result.kept = static_cast<int>(seen.kept);
            if (seen.damaged()) {
                // The suffix goes after ".dbf", so a later scan for "*.dbf" does not take the kept
                // copy for a table.
                const QString copy = path + u".avariat-"_s + stamp;
                const dbf::TableDamage done = dbf::repairTable(native(path), native(copy));
                // The counts of the repair itself replace the one from the inspection, which was
                // made by a separate, earlier reading.
                result.kept = static_cast<int>(done.kept);
                result.dropped = static_cast<int>(done.dropped.size());
                // A copy is recorded only if the repair found damage too; the log rows and the
                // messages depend on this field.
                if (done.damaged())
                    result.keptCopy = copy;
                for (const dbf::DroppedRecord& r : done.dropped)
                    dropped.append({name, r});
            }
        } catch (const std::exception& e) {
            // A failure stays with its own table, and the loop goes on with the next one.
            result.failure = QString::fromUtf8(e.what());
        }
        outcome.tables.append(result);
    }
    // With nothing repaired, the database is not opened, and neither the counters nor the log
    // change.
    if (!outcome.repairedAny())
        return outcome;

    if (!dropped.isEmpty()) {
        const QString workbook = env.dataFolder + u"/Reparare-"_s + stamp + u".xls"_s;
        writeList(dropped, workbook);
        outcome.workbook = workbook;
    }
    // The counters first, so that the log rows below take identifiers after every row kept.
    store::Database db(env.dataFolder);
    const store::Settings settings(env);
    store::ResyncIdCounters(db, settings);
    for (const RepairedTable& t : outcome.tables) {
        if (t.keptCopy.isEmpty())
            continue;
        store::AddLogEntry(
            db, settings, env,
            u"Reparare tabela %1: %2 inregistrari pastrate, %3 eliminate"_s.arg(t.file)
                .arg(t.kept)
                .arg(t.dropped),
            now);
    }
    // The record's bytes are filled in by the last arg(), so a "%1" among them is not taken for a
    // placeholder.
    for (const Dropped& d : dropped)
        store::AddLogEntry(db, settings, env,
                           u"Reparare %1: eliminata inreg. %2: %3"_s.arg(d.table)
                               .arg(d.record.number)
                               .arg(bytesAsText(d.record.raw)),
                           now);
    return outcome;
}

// Sound tables add no line, so an empty list means that nothing was repaired and nothing failed. A
// failure is tested first and hides the counts of that table.
QString DescribeRepair(const RepairOutcome& outcome) {
    QStringList lines;
    for (const RepairedTable& t : outcome.tables) {
        if (!t.failure.isEmpty())
            lines << u"%1: nu am putut repara tabela (%2)."_s.arg(t.file, t.failure);
        else if (!t.keptCopy.isEmpty())
            lines << u"%1: reparata, %2 inregistrari pastrate, %3 eliminate; fisierul deteriorat "
                     "a fost pastrat ca %4."_s.arg(t.file)
                         .arg(t.kept)
                         .arg(t.dropped)
                         .arg(QFileInfo(t.keptCopy).fileName());
    }
    if (lines.isEmpty())
        return u"Tabelele sunt in regula; nu a fost nevoie de reparare."_s;
    if (!outcome.workbook.isEmpty())
        lines << u"Inregistrarile eliminate sunt in %1 si in istoricul modificarilor."_s.arg(
            outcome.workbook);
    return lines.join(u'\n');
}

bool RunTableRepair(const store::Environment& env, platform::Interaction& ui) {
    RepairOutcome outcome;
    {
        ui.showProgress(u"Repar tabelele..."_s, 0);
        // Lets the progress window be drawn before the repair occupies this thread.
        ui.processEvents();
        try {
            outcome = RepairTables(env);
        } catch (...) {
            // RepairTables can still throw after its loop, for example when the workbook cannot be
            // written; the progress window must not stay up then.
            ui.hideProgress();
            throw;
        }
        ui.hideProgress();
    }
    ui.message(u"Reparare tabele"_s, DescribeRepair(outcome), platform::Button::Ok,
               outcome.failedAny() ? platform::MessageKind::Error
                                   : platform::MessageKind::Information);
    return outcome.repairedAny();
}

bool OfferRepairAtStartup(const store::Environment& env, platform::Interaction& ui) {
    const QStringList damaged = FindDamagedTables(env.dataFolder);
    if (damaged.isEmpty())
        return true;
    if (!platform::askYesNo(
            ui, u"Reparare tabele"_s,
            u"In %1 sunt tabele deteriorate: %2.\nDoriti sa le reparati acum?\nFisierele "
            "deteriorate vor fi pastrate alaturi, iar inregistrarile care nu pot fi citite vor "
            "fi listate."_s.arg(env.dataFolder, damaged.join(u", "_s)),
            platform::MessageKind::Warning))
        return false;
    RunTableRepair(env, ui);
    // The result of RunTableRepair is not enough here: it is true as soon as one table was
    // repaired. If a second one failed and is still damaged, this new scan finds it and the answer
    // is false.
    return FindDamagedTables(env.dataFolder).isEmpty();
}

} // namespace app
