#include "store/schemaupgrade.h"

#include "sql/dberror.h"
#include "store/adminsettings.h"
#include "store/fielddescriptor.h"
#include "store/legacyconversion.h"
#include "store/schema.h"
#include "store/supportfiles.h"
#include "store/tables.h"

#include <QDir>
#include <QFile>

namespace store {

using namespace Qt::Literals::StringLiterals;
namespace f = schema::f;

namespace {

const auto VersionSection = u"CONST"_s;
const auto VersionKey = u"Versiune"_s;

// The descriptor a newly created table gives `field`.
dbf::FieldDescriptor currentField(QLatin1StringView table, const QString& field) {
    // Whatever is neither Contract nor Parcele is looked up in the Plati2 layout, so a field of
    // another table ends in the DbError below.
    const std::vector<dbf::FieldDescriptor>& fields =
        table == schema::Contract  ? schema::contractFields()
        : table == schema::Parcele ? schema::parceleFields()
                                   : schema::plati2Fields();
    for (const dbf::FieldDescriptor& d : fields)
        if (QString::fromStdString(d.name) == field)
            return d;
    throw DbError(u"Campul %1 nu apartine tabelei %2"_s.arg(field, table));
}

// Deletes `name` (any letter case) from `folder`; true when a file was deleted.
bool removeFile(const QString& folder, const QString& name) {
    bool removed = false;
    // QDir matches name filters without regard to case, so several spellings of one name can turn
    // up. The removal stands left of the || so that it is still tried for each of them after one
    // has succeeded.
    for (const QString& found : QDir(folder).entryList({name}, QDir::Files))
        removed = QFile::remove(folder + u'/' + found) || removed;
    return removed;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True when the data folder's copy of `name` (any letter case) holds the bytes this version
// delivers: refreshing it would change nothing.
bool holdsDeliveredModel(const QString& folder, const QString& name) {
    for (const SupportFile& model : SupportModels()) {
        if (model.file.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString resource = SupportResource(model);
        const QStringList found = QDir(folder).entryList({name}, QDir::Files);
        if (resource.isEmpty() || found.size() != 1)
            return false;
        return contents(folder + u'/' + found.first()) == contents(resource);
    }
    return false;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(Database& db, const Environment& env)
    : m_db(db)
    , m_env(env)
    , m_settings(env) {}

// The numbers are versions times 10000, so 10094 is 1.0094. A stored 10120 gives COf.rtf and
// Expirate.xls; 10100 gives the four table models and COf.rtf, with Expirate.xls not repeated. A
// missing version key reads as 0 and gives all six files.
QStringList SchemaUpgrade::ModelsToRefresh(qint64 storedVersion) {
    QStringList files;
    if (storedVersion < 10094)
        files << u"Cen1.xls"_s;
    if (storedVersion < 10116)
        files << u"BordPLC.xls"_s << u"Expirate.xls"_s << u"TabNom.xls"_s << u"Lista.xls"_s;
    if (storedVersion < 10131)
        files << u"COf.rtf"_s;
    if (storedVersion < 10125 && !files.contains(u"Expirate.xls"_s))
        files << u"Expirate.xls"_s;
    return files;
}

void SchemaUpgrade::pump() const {
    if (progress.pump)
        progress.pump();
}

bool SchemaUpgrade::has(QLatin1StringView table, QLatin1StringView field) const {
    return GetFieldDescriptor(m_db, table, field).has_value();
}

// A missing field counts as not narrow: it is added at its current width instead of being widened.
bool SchemaUpgrade::narrower(QLatin1StringView table, QLatin1StringView field, int width) const {
    const std::optional<dbf::FieldDescriptor> d = GetFieldDescriptor(m_db, table, field);
    return d && d->length < width;
}

void SchemaUpgrade::refreshModels(const QStringList& files) {
    if (files.isEmpty())
        return;
    for (const QString& file : files)
        if (!holdsDeliveredModel(m_env.dataFolder, file) && removeFile(m_env.dataFolder, file))
            m_changes << u"model "_s + file;
    ExtractSupportFiles(m_env);
    pump();
}

// All fields go into one ALTER TABLE, in the form "ADD APARCNR type, ADD ACULTNR type". The types
// come from the current layout, so a name unknown there throws before the table is touched.
void SchemaUpgrade::addFields(QLatin1StringView table, const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields)
        parts << u"ADD "_s + field + u' ' + SqlFieldType(currentField(table, field));
    m_db.execute(u"ALTER TABLE %1 %2"_s.arg(table, parts.join(u", "_s)));
    pump();
    m_changes << table + u": "_s + fields.join(u' ');
}

// Takes bare names without a layout lookup, since dropped fields are no longer part of the current
// layout.
void SchemaUpgrade::dropFields(QLatin1StringView table, const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields)
        parts << u"DROP "_s + field;
    m_db.execute(u"ALTER TABLE %1 %2"_s.arg(table, parts.join(u", "_s)));
    pump();
    m_changes << table + u": -"_s + fields.join(u" -"_s);
}

// There is no WHERE clause: every row of the table is written.
void SchemaUpgrade::update(QLatin1StringView table, const QString& assignments,
                           const QVariantList& values) {
    m_db.execute(u"UPDATE %1 SET %2"_s.arg(table, assignments), values);
    pump();
}

void SchemaUpgrade::widen(QLatin1StringView table, QLatin1StringView field, int width) {
    try {
        std::optional<dbf::FieldDescriptor> d = GetFieldDescriptor(m_db, table, field);
        if (!d)
            return;
        // Only the length changes; the name, type and decimals stay as found in the table.
        d->length = width;
        ChangeFieldDescriptor(m_db, table, field, *d);
        m_changes << u"%1: %2 C(%3)"_s.arg(table, field).arg(width);
    } catch (const std::exception&) {
        // Another installation may hold the table open: the field stays narrow, and the next
        // start-up, whose probe finds it narrow again, tries once more.
    }
    pump();
}

// The callbacks must be in place before run(), which does the whole conversion in one call. The
// bar is restarted once the row count is known.
void SchemaUpgrade::convertLegacy() {
    LegacyConversion conversion(m_db, m_settings);
    conversion.pump = progress.pump;
    conversion.beforeRow = beforeLegacyRow;
    conversion.started = [this](int rows) {
        if (progress.restart)
            progress.restart(rows);
        if (progress.status)
            progress.status(u"Actualizare versiune..."_s);
    };
    conversion.rowDone = progress.step;
    if (conversion.run())
        m_changes << u"Contracte.dbf converted"_s;
}

void SchemaUpgrade::run() {
    m_changes.clear();
    const qint64 stored = m_settings.ReadSettingNumber(VersionSection, VersionKey);
    refreshModels(ModelsToRefresh(stored));

    if (removeFile(m_env.dataFolder, schema::LegacyPlati + u".dbf"_s))
        m_changes << u"Plati.dbf deleted"_s;

    // The probes, all before any change, as the field changes below rely on them.
    const bool plati2Numara = has(schema::Plati2, "NUMARA"_L1);
    const bool lacksCateg = !has(schema::Parcele, f::CATEG);
    const bool lacksVecinn = !has(schema::Parcele, f::VECINN);
    const bool lacksAparcnr = !has(schema::Parcele, f::APARCNR);
    const bool lacksNrcad = !has(schema::Parcele, f::NRCAD);
    const bool lacksLocalit = !has(schema::Parcele, f::LOCALIT);
    const bool lacksAct = !has(schema::Parcele, f::ACT);
    const bool narrowAcultnr = narrower(schema::Parcele, f::ACULTNR, 4);
    const bool lacksNrinreg = !has(schema::Contract, f::NRINREG);
    const bool lacksObs = !has(schema::Contract, f::OBS);
    const bool lacksTipcon = !has(schema::Contract, f::TIPCON);
    const bool lacksFisier = !has(schema::Contract, f::FISIER);
    const bool lacksNrcper = !has(schema::Contract, f::NRCPER);
    const bool lacksTelefon = !has(schema::Contract, f::TELEFON);
    const bool narrowNume2 = narrower(schema::Contract, f::NUME2, 250);
    pump();

    // Runs ahead of the field changes, so the rows it inserts also receive the starting values
    // that the updates below give to whole tables.
    convertLegacy();

    const auto C = schema::Contract;
    const auto P = schema::Parcele;
    if (lacksNrinreg) {
        addFields(C, {u"NRINREG"_s, u"DATAINREG"_s, u"ADRESA1"_s, u"LOC1"_s, u"JUD1"_s, u"MAMA"_s,
                      u"TATA"_s, u"CISERIA"_s, u"CINR"_s, u"CIPOL"_s, u"ACTP"_s});
        AdminSettings admin;
        // Settings numbers are read times 10000: a stored 12 arrives as 120000 and the division
        // gives index 12 back.
        admin.countyIndex = int(m_settings.ReadSettingNumber(VersionSection, u"JUDET"_s) / 10000);
        update(C,
               u"NRINREG = NRCON, DATAINREG = DATACON, JUD1 = ?, ADRESA1 = '', LOC1 = '', "
               "MAMA = '', TATA = '', CISERIA = '', CINR = '', CIPOL = '', ACTP = ''"_s,
               {admin.countyName()});
    }
    if (lacksCateg) {
        widen(C, f::ACTP, 240);
        addFields(P, {u"CATEG"_s, u"CULTURA"_s, u"SUPU"_s});
        // CATEG gets the first land category, and SUPU starts out equal to SUPRAF.
        update(P, u"CATEG = ?, CULTURA = '', SUPU = SUPRAF"_s, {u"Teren arabil"_s});
    }
    if (lacksVecinn)
        addFields(P, {u"VECINN"_s, u"VECINE"_s, u"VECINS"_s, u"VECINV"_s});
    if (lacksObs)
        addFields(C, {u"OBS"_s});
    if (lacksTipcon) {
        addFields(C, {u"TIPCON"_s});
        update(C, u"TIPCON = ?"_s, {u"ARENDA"_s});
    }
    // A failed widening does not throw, so the version is still written; the retry at the next
    // start depends on the width probe, not on the version.
    if (narrowNume2)
        widen(C, f::NUME2, 250);
    if (lacksAparcnr)
        addFields(P, {u"APARCNR"_s, u"ACULTNR"_s});
    if (lacksNrcad)
        addFields(P, {u"NRCAD"_s});
    if (lacksLocalit) {
        addFields(P, {u"LOCALIT"_s, u"SIRUTA"_s});
        update(P, u"SIRUTA = 0"_s);
    }
    // NUMARA stands for all three fields here; once they are dropped, the probe no longer finds it
    // and this step is skipped.
    if (plati2Numara)
        dropFields(schema::Plati2, {u"ACT"_s, u"SERIA"_s, u"NUMARA"_s});
    if (narrowAcultnr)
        widen(P, f::ACULTNR, 4);
    if (lacksFisier) {
        addFields(C, {u"FISIER"_s});
        update(C, u"FISIER = ''"_s);
    }
    if (lacksAct) {
        addFields(P, {u"ACT"_s});
        update(P, u"ACT = ''"_s);
    }
    if (lacksNrcper) {
        addFields(C, {u"NRCPER"_s, u"NRIPER"_s});
        update(C, u"NRCPER = '', NRIPER = ''"_s);
    }
    if (lacksTelefon) {
        addFields(C, {u"TELEFON"_s, u"EMAIL"_s});
        // This refresh follows the missing field and not the stored version, so Expirate.xls may
        // be replaced a second time in the same run.
        refreshModels({u"Expirate.xls"_s, u"Filtrare.xls"_s});
    }

    // Last: a run that failed above is repeated, models included, at the next start-up.
    m_settings.WriteSettingNumber(VersionSection, VersionKey, ProgramVersion);
}

void UpgradeSchema(Database& db, const Environment& env, const UpgradeProgress& progress) {
    SchemaUpgrade upgrade(db, env);
    // The callbacks are assigned before run(), because convertLegacy copies them from there into
    // the conversion.
    upgrade.progress = progress;
    upgrade.run();
}

} // namespace store
