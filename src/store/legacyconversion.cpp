#include "store/legacyconversion.h"

#include "sql/dberror.h"
#include "store/files.h"
#include "store/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace store {

using namespace Qt::Literals::StringLiterals;
namespace f = schema::f;

namespace {

bool isSeparator(QChar c) {
    return c == u' ' || c == u'-' || c == u'.' || c == u'/' || c == u'\\';
}

// Replaces `target` by `source` in one step (same file system).
void replaceFile(const QString& source, const QString& target) {
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(),
                            QFile::encodeName(target).toStdString(), error);
    if (error)
        throw DbError(u"Nu pot inlocui %1: %2"_s.arg(QDir::toNativeSeparators(target),
                                                     QString::fromStdString(error.message())));
}

} // namespace

// "12a/3" gives number 12 and detail "A/3"; "T5" has no leading digits, so all of it becomes the
// detail.
ParcelNumber SplitParcelNumber(const QString& text) {
    const QString upper = text.toUpper().trimmed();
    qsizetype digits = 0;
    while (digits < upper.size() && upper[digits] >= u'0' && upper[digits] <= u'9')
        ++digits;
    ParcelNumber result;
    if (digits == 0) {
        result.detail = upper; // no number: the whole text is the detail
        return result;
    }
    result.number = upper.left(digits).toLongLong();
    // "46 / b" gives "B": the blanks around the one separator go with it.
    QString rest = upper.mid(digits).trimmed();
    // Only the first separator is dropped; later ones belong to the detail, so "12/3-b" gives
    // "3-B".
    if (!rest.isEmpty() && isSeparator(rest.front()))
        rest.remove(0, 1);
    result.detail = rest.trimmed();
    return result;
}

LegacyConversion::LegacyConversion(Database& db, const Settings& settings)
    : m_db(db)
    , m_settings(settings) {}

QString LegacyConversion::stagingFolderName() {
    return u"Conversie.tmp"_s;
}

// Lies inside the data folder, so the renames of commit() stay within one file system.
QString LegacyConversion::stagingFolder() const {
    return m_db.folder() + u'/' + stagingFolderName();
}

QString LegacyConversion::commitMark() const {
    return stagingFolder() + u"/gata"_s;
}

// Returns true when a staging folder was found and settled, whether by finishing the commit or by
// discarding it.
bool LegacyConversion::recover() {
    if (!QFileInfo(stagingFolder()).isDir())
        return false;
    if (QFileInfo::exists(commitMark()))
        commit();
    else if (!DeleteFolderTree(stagingFolder()))
        throw DbError(u"Nu pot sterge dosarul "_s + QDir::toNativeSeparators(stagingFolder()));
    return true;
}

bool LegacyConversion::run() {
    // Must come before the legacy check: finishing an interrupted commit deletes the legacy table,
    // and the check then ends the run.
    recover();
    if (!m_db.hasTable(schema::LegacyContracte))
        return false;
    stage();
    commit();
    return true;
}

// Expects no staged tables from before, since QFile::copy does not overwrite; recover() has
// cleared them. The live tables are only read here, but the identifier counters in the settings do
// change.
void LegacyConversion::stage() {
    const QString staging = stagingFolder();
    if (!QDir().mkpath(staging))
        throw DbError(u"Nu pot crea dosarul "_s + QDir::toNativeSeparators(staging));
    for (const QLatin1StringView table : {schema::Contract, schema::Parcele}) {
        const QString file = m_db.tableFile(table);
        if (file.isEmpty())
            throw DbError(u"Lipseste tabela "_s + table);
        if (!QFile::copy(file, staging + u'/' + QFileInfo(file).fileName()))
            throw DbError(u"Nu pot copia "_s + QDir::toNativeSeparators(file));
    }

    // The order brings the rows of one contract together, which the key comparison in the loop
    // relies on. The row[n] indices below follow this column list, so both must change together.
    const ResultSet legacy = m_db.query(
        u"SELECT NRCON, DATACON, EXPIRA, NUME1, CNP1, NUME2, CNP2, TARLADEN, TARLANR, PARCNR, "
        "SUPRAF FROM %1 ORDER BY NRCON, DATACON, NUME1"_s.arg(schema::LegacyContracte));
    if (pump)
        pump();
    if (started)
        started(legacy.rowCount());

    // A second connection over the staging folder, so the inserts and the update below reach the
    // copies and not the live tables.
    Database target(staging);
    // Identifiers continue after those the tables hold already (1 on empty tables), so a run
    // that follows an interrupted one hands out the same identifiers.
    for (const auto& [table, field] :
         {std::pair{schema::Contract, f::IDCON}, std::pair{schema::Parcele, f::IDPARC}})
        m_settings.SetIdCounter(
            QString(field),
            target.scalar(u"SELECT MAX(%1) FROM %2"_s.arg(field, table)).toLongLong() + 1);

    // SUPRAFT starts at 0 and is filled in once all parcels are inserted.
    const QString insertContract =
        u"INSERT INTO %1 (IDCON, NRCON, DATACON, EXPIRA, NUME1, CNP1, NUME2, CNP2, SUPRAFT, "
        "VALOARE, TIPPLATA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 'LEI')"_s.arg(schema::Contract);
    const QString insertParcel =
        u"INSERT INTO %1 (IDCON, IDPARC, TARLADEN, TARLANR, PARCNR, PARCDET, BLOCF, SUPRAF) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"_s.arg(schema::Parcele);
    QString previousKey;
    qint64 contract = 0;
    for (int i = 0; i < legacy.rowCount(); ++i) {
        const QVariantList& row = legacy.rows[i];
        if (beforeRow)
            beforeRow(i);
        // Number, date and first name identify a contract: two rows with 15, 01.03.2004, A and one
        // with 15, 01.03.2004, B give two contracts, the first with two parcels.
        const QString key =
            row[0].toString() + row[1].toDate().toString(u"dd.MM.yyyy"_s) + row[3].toString();
        // The i == 0 test is needed because a first row with these fields blank has an empty key,
        // equal to the initial previousKey, and would get no contract.
        if (i == 0 || key != previousKey) {
            contract = m_settings.NextId(QString(f::IDCON)).toLongLong();
            target.execute(insertContract,
                           {contract, row[0], row[1], row[2], row[3], row[4], row[5], row[6]});
            if (pump)
                pump();
        }
        previousKey = key;
        const ParcelNumber number = SplitParcelNumber(row[9].toString());
        target.execute(insertParcel, {contract, m_settings.NextId(QString(f::IDPARC)).toLongLong(),
                                      row[7], row[8], number.number, number.detail, row[10]});
        if (pump)
            pump();
        if (rowDone)
            rowDone();
    }
    // Parcels of 1.50 and 2.25 give their contract 3.75. The update also recomputes contracts that
    // were already in the copied table.
    target.execute(u"UPDATE %1 C SET C.SUPRAFT = (SELECT SUM(SUPRAF) FROM %2 P WHERE "
                   "P.IDCON = C.IDCON)"_s.arg(schema::Contract, schema::Parcele));
    if (pump)
        pump();

    // QSaveFile puts the file under its final name only on commit(), so an interruption leaves no
    // half-written mark. It must follow the last table write, because recover() takes its presence
    // as proof that staging finished.
    QSaveFile mark(commitMark());
    if (!mark.open(QIODevice::WriteOnly) || mark.write("1") != 1 || !mark.commit())
        throw DbError(u"Nu pot scrie "_s + QDir::toNativeSeparators(commitMark()));
}

// Can be repeated after an interruption at any step, as tables already moved and a legacy table
// already deleted are skipped.
void LegacyConversion::commit() {
    const QString staging = stagingFolder();
    for (const QLatin1StringView table : {schema::Contract, schema::Parcele}) {
        const QStringList staged =
            QDir(staging).entryList({QString(table) + u".dbf"_s}, QDir::Files);
        if (staged.isEmpty())
            continue; // replaced already by an interrupted commit
        // Using the path found on disk keeps the live file's letter case, so no second file
        // differing only in case appears beside it.
        QString target = m_db.tableFile(table);
        if (target.isEmpty())
            target = m_db.folder() + u'/' + staged.first();
        replaceFile(staging + u'/' + staged.first(), target);
    }
    const QString legacy = m_db.tableFile(schema::LegacyContracte);
    // Deleted only after both tables are in place, since until then it is the source of the
    // converted rows.
    if (!legacy.isEmpty() && !QFile::remove(legacy))
        throw DbError(u"Nu pot sterge "_s + QDir::toNativeSeparators(legacy));
    // The mark goes before the folder, so if the removal is cut short, the next recover() discards
    // the rest instead of committing again.
    QFile::remove(commitMark());
    DeleteFolderTree(staging);
}

} // namespace store
