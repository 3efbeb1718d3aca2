// The layout upgrade of a data folder: models refreshed by the stored version, legacy tables
// converted and removed, older layouts brought to the current fields, a current folder left alone,
// failures that leave the version key for the next start to try again.
#include "legacyfolder.h"
#include "testkit/shortlockwaits.h"

#include "sql/database.h"
#include "sql/dberror.h"
#include "store/fielddescriptor.h"
#include "store/legacyconversion.h"
#include "store/schemaupgrade.h"
#include "store/settings.h"
#include "store/supportfiles.h"
#include "store/tables.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using legacy::path;

namespace {

// Fixture for tests that prepare table files by hand and then run the upgrade in this process. The
// helpers share one database, opened on first use, so a test can first write the older or legacy
// tables into the folder. The usual order is to create the tables, call prepare() for whatever is
// still missing, then upgrade().
class UpgradeTest : public legacy::FolderTest {
protected:
    // Opens the data folder on the first call and again on the first call after m_db.reset(). A
    // reference kept from before a reset is dangling, so tests call db() anew each time.
    store::Database& db() {
        if (!m_db)
            m_db = std::make_unique<store::Database>(env.dataFolder);
        return *m_db;
    }
    // What the program's start-up does before the upgrade: tables and models made when missing.
    void prepare() {
        store::CreateMissingTables(db());
        store::ExtractSupportFiles(env);
    }
    // Builds a new SchemaUpgrade for every call, so the returned list holds only this run's
    // changes; an empty list is how tests recognise a run that reported nothing to do. An
    // exception from run() passes through to the test, which failedChange relies on.
    QStringList upgrade() {
        store::SchemaUpgrade u(db(), env);
        u.run();
        return u.changes();
    }
    // Writes the file with the table engine directly, not through db(). Tests that replace a table
    // already there reset m_db and remove the old file first.
    void createTable(const QString& name, const std::vector<dbf::FieldDescriptor>& fields) {
        dbf::Table::create(path(file(name)), fields);
    }
    qint64 storedVersion() const { return settings.ReadSettingNumber(u"CONST"_s, u"Versiune"_s); }

    // Null until db() is called. Reset it before removing or replacing table files, so that the
    // next db() opens the new ones.
    std::unique_ptr<store::Database> m_db;
};

// The fields of `table` as a sorted list: the order may differ after the upgrade.
std::vector<dbf::FieldDescriptor> sortedFields(std::vector<dbf::FieldDescriptor> fields) {
    // Field names are unique within a table, so sorting by name gives one definite order, and
    // comparing two sorted lists then checks the complete descriptors.
    std::sort(fields.begin(), fields.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return fields;
}

// name,type,length,decimals of every field and the record count, as python3-dbf reads the file.
QString readByPythonDbf(const QString& tableFile) {
    // A reader independent of the program's own table engine. With -c, sys.argv[0] is the "-c"
    // itself, so the table's path arrives as sys.argv[1]. The interpreter path is fixed, so the
    // machine running the tests needs python3 there with the dbf module.
    QProcess py;
    py.start(u"/usr/bin/python3"_s,
             {u"-c"_s,
              u"import dbf,sys\n"
              "t=dbf.Table(sys.argv[1]); t.open()\n"
              "fs=[]\n"
              "for n in t.field_names:\n"
              "  i=t.field_info(n)\n"
              "  fs.append('%s,%s,%d,%d'%(n.upper(),chr(i.field_type),i.length,i.decimal))\n"
              "rows=[r for r in t]\n"
              "print(';'.join(sorted(fs)), len(rows))"_s,
              tableFile});
    // Also reached when python3 can't be started, because waitForFinished then returns false. The
    // text returned can't equal a description from describe(), so the comparison fails and shows
    // the reason.
    if (!py.waitForFinished(60000) || py.exitCode() != 0)
        return u"python3-dbf failed: "_s + QString::fromUtf8(py.readAllStandardError());
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed();
}

// Builds the expected text in exactly the format the Python script prints: a numeric field NUMARA
// of length 10 without decimals becomes "NUMARA,N,10,0", entries are joined by semicolons, and the
// record count follows a space. Change the two together.
QString describe(const std::vector<dbf::FieldDescriptor>& fields, int rows) {
    QStringList parts;
    for (const auto& d : fields)
        parts << u"%1,%2,%3,%4"_s.arg(QString::fromStdString(d.name))
                     .arg(QLatin1Char(char(d.type)))
                     .arg(d.length)
                     .arg(d.decimals);
    // Sorts the finished entries, not the names, as the script does; with ACT and ACTP the comma
    // takes part in the comparison, so both sides must sort the same text.
    parts.sort();
    return parts.join(u';') + u' ' + QString::number(rows);
}

// The rules the cases pin down: outer blanks go, leading digits become the number, one separator
// with the blanks around it is dropped, and the rest is put in upper case. Only one separator
// goes, so "5//2" keeps "/2" and "3 - -x" keeps "-X". Without leading digits the number is 0 and
// the text stays whole, even its separator: "/ 9" gives 0 and "/ 9".
TEST(SplitParcelNumber, leadingDigitsSeparatorAndRest) {
    struct Case {
        QString text;
        qint64 number;
        QString detail;
    } cases[] = {
        {u"45A"_s, 45, u"A"_s},     {u"46 / b"_s, 46, u"B"_s},   {u"x7"_s, 0, u"X7"_s},
        {u"  12-3 "_s, 12, u"3"_s}, {u"8.1a"_s, 8, u"1A"_s},     {u"5\\c"_s, 5, u"C"_s},
        {u"5//2"_s, 5, u"/2"_s},    {u"007"_s, 7, u""_s},        {u""_s, 0, u""_s},
        {u"/ 9"_s, 0, u"/ 9"_s},    {u"12 bis"_s, 12, u"BIS"_s}, {u"3 - -x"_s, 3, u"-X"_s},
    };
    for (const Case& c : cases) {
        const store::ParcelNumber n = store::SplitParcelNumber(c.text);
        EXPECT_EQ(n.number, c.number) << c.text.toStdString();
        EXPECT_EQ(n.detail, c.detail) << c.text.toStdString();
    }
}

// The pair 10093 and 10094 marks an exact limit: Cen1.xls is refreshed only for versions below
// 10094. The other cases are samples between limits. The lists are compared with their order, and
// COf.rtf stands last for the older versions but first from 10116 on.
TEST(ModelsToRefresh, byStoredVersion) {
    const struct {
        qint64 version;
        QStringList models;
    } cases[] = {
        {0,
         {u"Cen1.xls"_s, u"BordPLC.xls"_s, u"Expirate.xls"_s, u"TabNom.xls"_s, u"Lista.xls"_s,
          u"COf.rtf"_s}},
        {10093,
         {u"Cen1.xls"_s, u"BordPLC.xls"_s, u"Expirate.xls"_s, u"TabNom.xls"_s, u"Lista.xls"_s,
          u"COf.rtf"_s}},
        {10094,
         {u"BordPLC.xls"_s, u"Expirate.xls"_s, u"TabNom.xls"_s, u"Lista.xls"_s, u"COf.rtf"_s}},
        {10116, {u"COf.rtf"_s, u"Expirate.xls"_s}},
        {10120, {u"COf.rtf"_s, u"Expirate.xls"_s}},
        {10125, {u"COf.rtf"_s}},
        {10131, {}},
        {10134, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::SchemaUpgrade::ModelsToRefresh(c.version), c.models) << c.version;
}

TEST_F(UpgradeTest, currentFolder_changesOnlyTheVersionKey_andASecondRunNothing) {
    prepare();
    // With the current version stored there is no model to refresh, so this run has to leave the
    // folder byte for byte as it was. Both settings are written before the snapshot, so that they
    // belong to the state compared.
    settings.WriteSettingNumber(u"CONST"_s, u"Versiune"_s, store::ProgramVersion);
    settings.WriteSetting(u"INDEX"_s, u"IDCON"_s, u"5"_s);
    const auto before = legacy::snapshot(env.programFolder);
    EXPECT_EQ(upgrade(), QStringList{});
    EXPECT_EQ(legacy::snapshot(env.programFolder), before);

    // An older stored version refreshes models that hold the delivered bytes already: the
    // files stay the same, and only the key is written.
    settings.WriteSettingNumber(u"CONST"_s, u"Versiune"_s, 10120);
    upgrade();
    EXPECT_EQ(storedVersion(), store::ProgramVersion);
    // Can match the first snapshot because that one was taken with ProgramVersion stored, and the
    // run has just put the same value back in place of 10120.
    EXPECT_EQ(legacy::snapshot(env.programFolder), before);
}

TEST_F(UpgradeTest, storedVersion_1_0120_refreshesCOfAndExpirateOnly) {
    prepare();
    settings.WriteSettingNumber(u"CONST"_s, u"Versiune"_s, 10120);
    const QByteArray edited = "edited by the user";
    // Every model present gets this marker, so after the upgrade a file with other content must
    // have been rewritten, and one still holding it was left alone.
    QStringList models;
    for (const store::SupportFile& m : store::SupportModels()) {
        if (!QFile::exists(file(m.file)))
            continue; // a model the program does not carry
        QFile f(file(m.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(edited);
        models << m.file;
    }
    // Stops here if either expected model was not delivered, since the comparison at the end would
    // otherwise fail for a reason unrelated to the upgrade.
    ASSERT_TRUE(models.contains(u"COf.rtf"_s) && models.contains(u"Expirate.xls"_s));
    upgrade();
    QStringList rewritten;
    for (const QString& m : models) {
        QFile f(file(m));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << m.toStdString();
        if (f.readAll() != edited)
            rewritten << m;
    }
    // The order is that of SupportModels(), in which the files were collected, not that of
    // ModelsToRefresh(), which names COf.rtf first for 10120.
    EXPECT_EQ(rewritten, (QStringList{u"Expirate.xls"_s, u"COf.rtf"_s}));
}

// Older layouts, each upgraded to the fields of newly created tables, read by python3-dbf, and
// left alone by a second run.
TEST_F(UpgradeTest, olderLayouts_endWithTheCurrentFields_readByPythonDbf) {
    const struct {
        const char* name;
        std::vector<dbf::FieldDescriptor> contract, parcele, plati2;
    } cases[] = {
        {"oldest", legacy::oldestContract(), legacy::oldestParcele(), legacy::oldestPlati2()},
        {"middle", legacy::middleContract(), legacy::middleParcele(),
         store::schema::plati2Fields()},
        {"contract only", legacy::oldestContract(), store::schema::parceleFields(),
         store::schema::plati2Fields()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The database is let go before its folder is deleted; on Windows a file still open could
        // keep the folder from being removed. Each case then starts with no table or row of the
        // one before.
        m_db.reset();
        QDir(env.dataFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(env.dataFolder));
        createTable(u"Contract.DBF"_s, c.contract);
        createTable(u"Parcele.DBF"_s, c.parcele);
        createTable(u"Plati2.DBF"_s, c.plati2);
        // The rows go in before the upgrade and name only fields that even the oldest layouts
        // have, so the same statements work for all three cases and give the upgrade data to carry
        // over.
        db().execute(u"INSERT INTO Contract (IDCON, NRCON, DATACON, NUME1, NUME2, SUPRAFT) "
                     "VALUES (1, 17, ?, 'POP ION', 'AGRO', 2.5)"_s,
                     {QDate(2019, 3, 4)});
        db().execute(
            u"INSERT INTO Parcele (IDCON, IDPARC, PARCNR, SUPRAF) VALUES (1, 1, 3, 2.5)"_s);
        db().execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, PLATA) VALUES (1, 1, 300)"_s);
        prepare();
        // Has to be set before upgrade(), as the new JUD1 field is expected to be filled from it:
        // 20000 must come out as ARGES below.
        settings.WriteSettingNumber(u"CONST"_s, u"JUDET"_s, 2 * 10000); // the third county
        upgrade();

        const std::pair<QString, const std::vector<dbf::FieldDescriptor>*> tables[] = {
            {u"Contract.DBF"_s, &store::schema::contractFields()},
            {u"Parcele.DBF"_s, &store::schema::parceleFields()},
            {u"Plati2.DBF"_s, &store::schema::plati2Fields()},
        };
        for (const auto& [name, fields] : tables) {
            EXPECT_EQ(sortedFields(dbf::Table::readFields(path(file(name)))), sortedFields(*fields))
                << name.toStdString();
            // The second argument is the record count: the one row inserted above must still be
            // there, with no copy, after the table was changed.
            EXPECT_EQ(readByPythonDbf(file(name)), describe(*fields, 1)) << name.toStdString();
        }
        // The values the new fields were given, and the row kept.
        const store::ResultSet r = db().query(u"SELECT NRCON, NRINREG, DATAINREG, JUD1, TIPCON, "
                                              "NUME2, FISIER, SUPRAFT FROM Contract"_s);
        ASSERT_EQ(r.rowCount(), 1);
        // True for "oldest" and "contract only". The middle layout already has these fields, left
        // empty by the insert, so no filled-in values are expected there. Where the fields are
        // new, NRINREG takes the contract number 17, DATAINREG the contract date, and TIPCON a
        // fixed text.
        if (c.contract == legacy::oldestContract()) {
            EXPECT_EQ(r.rows[0][1].toLongLong(), 17);
            EXPECT_EQ(r.rows[0][2].toDate(), QDate(2019, 3, 4));
            EXPECT_EQ(r.rows[0][3].toString(), u"ARGES"_s);
            EXPECT_EQ(r.rows[0][4].toString(), u"ARENDA"_s);
        }
        EXPECT_EQ(r.rows[0][5].toString(), u"AGRO"_s);
        EXPECT_DOUBLE_EQ(r.rows[0][7].toDouble(), 2.5);
        if (c.parcele == legacy::oldestParcele()) {
            const store::ResultSet p =
                db().query(u"SELECT CATEG, SUPU, SIRUTA, PARCNR FROM Parcele"_s);
            ASSERT_EQ(p.rowCount(), 1);
            EXPECT_EQ(p.rows[0][0].toString(), u"Teren arabil"_s);
            // SUPU is new in this layout and takes its value from the parcel's SUPRAF, 2.5.
            EXPECT_DOUBLE_EQ(p.rows[0][1].toDouble(), 2.5);
            EXPECT_EQ(p.rows[0][2].toLongLong(), 0);
            EXPECT_EQ(p.rows[0][3].toLongLong(), 3);
        }
        EXPECT_EQ(storedVersion(), store::ProgramVersion);

        // The second run must report nothing and leave identical bytes, so a table already at the
        // current layout is not rewritten.
        const auto once = legacy::snapshot(env.dataFolder);
        EXPECT_EQ(upgrade(), QStringList{});
        EXPECT_EQ(legacy::snapshot(env.dataFolder), once);
    }
}

TEST_F(UpgradeTest, legacyContracte_becomesContractsAndSplitParcels) {
    legacy::writeContracte(env.dataFolder, {
                                               {12, {2001, 5, 2}, "POPA ANA", "46 / b", 1.25},
                                               {12, {2001, 5, 2}, "POPA ANA", "45A", 0.5},
                                               {3, {1999, 1, 9}, "ION DAN", "fara numar", 2.0},
                                           });
    dbf::Table::create(path(file(u"Plati.dbf"_s)), store::schema::plati2Fields());
    prepare();
    upgrade();
    EXPECT_FALSE(db().hasTable(u"Contracte"_s));
    EXPECT_FALSE(QFile::exists(file(u"Plati.dbf"_s)));
    EXPECT_FALSE(QFileInfo::exists(file(store::LegacyConversion::stagingFolderName())));

    const store::ResultSet c = db().query(
        u"SELECT IDCON, NRCON, NUME1, SUPRAFT, TIPPLATA, VALOARE FROM Contract ORDER BY IDCON"_s);
    ASSERT_EQ(c.rowCount(), 2);
    EXPECT_EQ(c.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(c.rows[0][1].toLongLong(), 3); // ordered by number: 3 before 12
    EXPECT_DOUBLE_EQ(c.rows[0][3].toDouble(), 2.0);
    EXPECT_EQ(c.rows[1][0].toLongLong(), 2);
    EXPECT_EQ(c.rows[1][2].toString(), u"POPA ANA"_s);
    // The two legacy rows numbered 12 become one contract whose area is their sum: 1.25 + 0.5 =
    // 1.75.
    EXPECT_DOUBLE_EQ(c.rows[1][3].toDouble(), 1.75);
    EXPECT_EQ(c.rows[1][4].toString(), u"LEI"_s);
    EXPECT_DOUBLE_EQ(c.rows[1][5].toDouble(), 0);

    const store::ResultSet p = db().query(
        u"SELECT IDCON, IDPARC, PARCNR, PARCDET, SUPRAF, TARLADEN FROM Parcele ORDER BY IDPARC"_s);
    ASSERT_EQ(p.rowCount(), 3);
    const struct {
        qint64 idcon, idparc, parcnr;
        // Parcels are numbered in contract order, and within a contract in the order of the legacy
        // rows: 46 comes before 45. "fara numar" has no leading digits, so its number is 0 and the
        // whole text goes to PARCDET.
        QString parcdet;
    } parcels[] = {{1, 1, 0, u"FARA NUMAR"_s}, {2, 2, 46, u"B"_s}, {2, 3, 45, u"A"_s}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.rows[i][0].toLongLong(), parcels[i].idcon) << i;
        EXPECT_EQ(p.rows[i][1].toLongLong(), parcels[i].idparc) << i;
        EXPECT_EQ(p.rows[i][2].toLongLong(), parcels[i].parcnr) << i;
        EXPECT_EQ(p.rows[i][3].toString(), parcels[i].parcdet) << i;
        EXPECT_EQ(p.rows[i][5].toString(), u"La Vie"_s) << i;
    }
    // Contracts 1 and 2 were taken, so the counter must now offer 3; otherwise the next contract
    // entered would repeat an identifier.
    EXPECT_EQ(settings.PeekId(u"IDCON"_s), u"3"_s);
    EXPECT_EQ(readByPythonDbf(file(u"Parcele.DBF"_s)), describe(store::schema::parceleFields(), 3));
}

// A Contract table holding rows already: the converted contracts take the identifiers after
// them instead of starting again at 1.
TEST_F(UpgradeTest, legacyContracte_intoContractsThatExist_keepsIdentifiersUnique) {
    prepare();
    // The highest identifiers are 7 for contracts and 4 for parcels, so the converted row must
    // become contract 8 with parcel 5, and the new parcel must point to 8.
    db().execute(u"INSERT INTO Contract (IDCON, NRCON) VALUES (7, 1)"_s);
    db().execute(u"INSERT INTO Parcele (IDCON, IDPARC) VALUES (7, 4)"_s);
    legacy::writeContracte(env.dataFolder, {{5, {2001, 5, 2}, "POPA ANA", "1", 1.0}});
    upgrade();
    EXPECT_EQ(db().query(u"SELECT IDCON FROM Contract ORDER BY IDCON"_s).rows,
              (QList<QVariantList>{{qint64(7)}, {qint64(8)}}));
    EXPECT_EQ(db().query(u"SELECT IDPARC, IDCON FROM Parcele ORDER BY IDPARC"_s).rows,
              (QList<QVariantList>{{qint64(4), qint64(7)}, {qint64(5), qint64(8)}}));
}

TEST_F(UpgradeTest, widening_thatFails_isIgnored_andDoneAtTheNextStart) {
    prepare();
    m_db.reset();
    for (const QString& t : {u"Contract.DBF"_s})
        QFile::remove(file(t));
    createTable(u"Contract.DBF"_s,
                legacy::layout(store::schema::contractFields(), {}, {{"NUME2", 60}}));
    {
        // The open table keeps the upgrade from changing the file. The block ends before the
        // second run, which then finds the table free and the usual lock waits back.
        const dbf::Table holder(path(file(u"Contract.DBF"_s))); // another installation reads it
        const testkit::ShortLockWaits quick;                    // given up at once, not in 2 s
        upgrade();
    }
    EXPECT_EQ(store::GetFieldDescriptor(db(), u"Contract"_s, u"NUME2"_s)->length, 60);
    // Unlike a failed removal of fields, a failed widening doesn't hold back the version key. The
    // next run therefore has to notice the narrow field from the table itself, as the stored
    // version is already current.
    EXPECT_EQ(storedVersion(), store::ProgramVersion);
    EXPECT_EQ(upgrade(), QStringList{u"Contract: NUME2 C(250)"_s});
    EXPECT_EQ(store::GetFieldDescriptor(db(), u"Contract"_s, u"NUME2"_s)->length, 250);
}

TEST_F(UpgradeTest, failedChange_leavesTheVersionKey_soTheNextStartRefreshesAgain) {
    prepare();
    m_db.reset();
    QFile::remove(file(u"Plati2.DBF"_s));
    createTable(u"Plati2.DBF"_s, legacy::oldestPlati2());
    // Below 10094, so Cen1.xls is among the models to refresh, both in the run that fails and in
    // the one after it.
    settings.WriteSettingNumber(u"CONST"_s, u"Versiune"_s, 10090);
    {
        const dbf::Table holder(path(file(u"Plati2.DBF"_s)));
        const testkit::ShortLockWaits quick; // given up at once, not in 2 s
        // Plati2 has fields to drop while another handle holds it, and this failure is not
        // ignored: it leaves run() as an exception before the version key is written.
        EXPECT_THROW(upgrade(), std::exception);
    }
    EXPECT_EQ(storedVersion(), 10090);
    QFile cen(file(u"Cen1.xls"_s));
    ASSERT_TRUE(cen.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Spoils the model after the failed run, so that only a second refresh can restore it. The
    // file is closed before the upgrade, which has to write to it.
    cen.write("old model");
    cen.close();
    const QStringList changes = upgrade();
    EXPECT_TRUE(changes.contains(u"model Cen1.xls"_s)) << changes.join(u'|').toStdString();
    EXPECT_TRUE(changes.contains(u"Plati2: -ACT -SERIA -NUMARA"_s));
    ASSERT_TRUE(cen.open(QIODevice::ReadOnly));
    EXPECT_NE(cen.readAll(), QByteArray("old model"));
    EXPECT_EQ(storedVersion(), store::ProgramVersion);
}

TEST_F(UpgradeTest, adminInit_upgradesAFolderWithoutADisplay) {
    legacy::writeContracte(env.dataFolder, {{5, {2001, 5, 2}, "POPA ANA", "1 a", 1.0}});
    // Only the old Contract and the legacy table exist here, so init has to make the remaining
    // tables itself. db() is not called until the program has ended, so the fixture's database
    // isn't open on the folder meanwhile.
    createTable(u"Contract.DBF"_s, legacy::oldestContract());
    QProcess admin;
    admin.start(QStringLiteral(ADMIN_PROGRAM), {u"init"_s, env.dataFolder});
    ASSERT_TRUE(admin.waitForFinished(60000));
    const QString out = QString::fromUtf8(admin.readAllStandardOutput());
    EXPECT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(u"upgraded Contracte.dbf converted"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"upgraded Contract: TELEFON EMAIL"_s)) << out.toStdString();
    EXPECT_EQ(sortedFields(dbf::Table::readFields(path(file(u"Contract.DBF"_s)))),
              sortedFields(store::schema::contractFields()));
    // The legacy parcel "1 a" splits into number 1 and detail "A", which shows that the conversion
    // ran in the separate program too.
    EXPECT_EQ(db().scalar(u"SELECT PARCDET FROM Parcele"_s).toString(), u"A"_s);

    // A second init on the same folder finds it current and must not print any "upgraded" line.
    admin.start(QStringLiteral(ADMIN_PROGRAM), {u"init"_s, env.dataFolder});
    ASSERT_TRUE(admin.waitForFinished(60000));
    EXPECT_FALSE(QString::fromUtf8(admin.readAllStandardOutput()).contains(u"upgraded"_s));
}

} // namespace
