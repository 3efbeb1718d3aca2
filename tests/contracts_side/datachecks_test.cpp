// The surface check's rows and workbook, and the tarla move with its backups, on a real data
// folder.
#include "sidefixture.h"

#include "contracts/surfacecheck.h"
#include "contracts/tarlamove.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SurfaceRows : SideFixture {};

// Four contracts and one parcel without a contract must give five rows. The two ANA contracts
// agree in number, lessor and dates, so grouping by those fields instead of the id would merge
// them into one row of 9.5 in place of 4.5 and 5.
TEST_F(SurfaceRows, oneRowPerContractAndOneForOrphanParcels) {
    const QDate from{2024, 1, 1}, to{2030, 1, 1};
    const qint64 a = addContract(1, u"ANA"_s, from, to);
    const qint64 dupl = addContract(1, u"ANA"_s, from, to); // the same description
    const qint64 b = addContract(2, u"BOGDAN"_s, from, to);
    const qint64 c = addContract(3, u"CRISTI"_s, from, to); // no parcels
    db->execute(u"UPDATE Contract SET SUPRAFT = 5"_s);
    addParcel(a, 1, 4.5, u"Arabil"_s);
    addParcel(dupl, 2, 2, u"Arabil"_s);
    addParcel(dupl, 3, 3, u"Vie"_s);
    addParcel(b, 4, 5, u"Arabil"_s);
    addParcel(999, 5, 1.25, u"Arabil"_s); // its contract is gone
    (void)c;
    const store::ResultSet rows = contracts::SurfaceCheck(*db, env, ui).rows();
    // Fatal on purpose: the loop below indexes the expected array by row, and extra rows would
    // read past its end.
    ASSERT_EQ(rows.rowCount(), 5);
    struct Expected {
        const char* nume1;
        QVariant supparc;
    };
    // The orphan parcel has no lessor, so its empty name sorts first. CRISTI has no parcels and
    // gets a null sum, which is not the same as 0.
    const Expected expected[] = {
        {"", 1.25}, {"ANA", 4.5}, {"ANA", 5.0}, {"BOGDAN", 5.0}, {"CRISTI", QVariant()}};
    for (int i = 0; i < rows.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(i, u"NUME1"_s).toString(), QLatin1String(expected[i].nume1));
        // Validity is compared separately because a null value also converts to 0.0, and the
        // number check alone would not tell them apart.
        EXPECT_EQ(rows.value(i, u"SUPPARC"_s).isValid(), expected[i].supparc.isValid());
        EXPECT_DOUBLE_EQ(rows.value(i, u"SUPPARC"_s).toDouble(), expected[i].supparc.toDouble());
    }
}

TEST_F(SurfaceRows, lessorsComeInRomanianOrder) {
    // Byte order would put the letters with a breve, circumflex or comma after Z.
    const QDate from{2024, 1, 1}, to{2030, 1, 1};
    int number = 1;
    // Added in mixed order, so the result cannot come from insertion order. ANA must precede the
    // name starting with A-breve: that is a separate letter after A, while treating it as a plain
    // A would put ALDEA before ANA.
    for (const QString& name : {u"\u0162\u0102RAN"_s, u"VASILE"_s, u"\u00CENSUR\u0102\u0162EI"_s,
                                u"ANA"_s, u"\u0102LDEA"_s, u"\u015ETEFAN"_s, u"SANDU"_s})
        addContract(number++, name, from, to);
    const store::ResultSet rows = contracts::SurfaceCheck(*db, env, ui).rows();
    QStringList names;
    for (int i = 0; i < rows.rowCount(); ++i)
        names << rows.value(i, u"NUME1"_s).toString();
    EXPECT_EQ(names,
              (QStringList{u"ANA"_s, u"\u0102LDEA"_s, u"\u00CENSUR\u0102\u0162EI"_s, u"SANDU"_s,
                           u"\u015ETEFAN"_s, u"\u0162\u0102RAN"_s, u"VASILE"_s}));
}

TEST_F(SurfaceRows, workbookWritesZerosAsNumbersAndLeavesNoModelCopy) {
    const qint64 id = addContract(1, u"ANA"_s, {2024, 1, 1}, {2030, 1, 1});
    // This contract gets neither a surface nor parcels, so it supplies the zero cells checked
    // below.
    addContract(2, u"BOGDAN"_s, {2024, 1, 1}, {2030, 1, 1});
    db->execute(u"UPDATE Contract SET SUPRAFT = 5 WHERE IDCON = ?"_s, {id});
    addParcel(id, 1, 5, u"Arabil"_s);
    const QString result = contracts::SurfaceCheck(*db, env, ui).CheckSup();
    ASSERT_FALSE(result.isEmpty());
    // The finished workbook is opened for the user once, under the path that CheckSup returns.
    EXPECT_EQ(ui.openedDocuments, QStringList{result});
    const QList<QJsonArray> listed = listedRows(readWorkbook(result));
    // Stops here on a wrong row count, since the checks below index the second row.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1][5].toString(), u"BOGDAN"_s);
    EXPECT_TRUE(listed[1][7].isDouble()); // no "-": the difference formula can compute
    EXPECT_TRUE(listed[1][8].isDouble());
    EXPECT_TRUE(QDir(env.programFolder).entryList({u"VerSup*"_s}).isEmpty());
}

// Three parcels cover the cases of the move: a deed text in TARLADEN that replaces an older ACT,
// an empty TARLADEN whose ACT must survive, and a deed text that goes into an empty ACT.
struct Move : SideFixture {
    std::unique_ptr<contracts::TarlaMove> mover;
    QString old() const { return QDir(env.programFolder).filePath(u"Old"_s); }
    // Takes the database as a parameter so that it can read a backup as well as the live table.
    // Sorting by IDPARC makes the lists comparable.
    QList<std::pair<QString, QString>> parcels(store::Database& d) {
        QList<std::pair<QString, QString>> out;
        for (const auto& r : d.query(u"SELECT TARLADEN, ACT FROM Parcele ORDER BY IDPARC"_s).rows)
            out.append({r[0].toString(), r[1].toString()});
        return out;
    }
    void SetUp() override {
        // The base must run first: the mover is built on its database, and the parcels need the
        // tables.
        SideFixture::SetUp();
        mover = std::make_unique<contracts::TarlaMove>(*db, env, ui);
        mover->addLogEntry = [this](const QString& t) { logged.append(t); };
        addParcel(1, 1, 1, u"Arabil"_s, u"TP 1234/2001"_s, u"vechi"_s);
        addParcel(1, 2, 1, u"Arabil"_s, u""_s, u"TP 77/1999"_s); // nothing to move
        addParcel(2, 3, 1, u"Arabil"_s, u"TP 55"_s, u""_s);
    }
};

TEST_F(Move, twoRunsKeepEveryTitleDeedAndLeaveTwoBackups) {
    using P = std::pair<QString, QString>;
    const QList<P> original = parcels(*db);
    const QList<P> moved{P{u""_s, u"TP 1234/2001"_s}, P{u""_s, u"TP 77/1999"_s},
                         P{u""_s, u"TP 55"_s}};
    // No answer is queued, and the move goes ahead. Backups are numbered from 0, and the second
    // run takes the next number instead of overwriting the first copy.
    EXPECT_EQ(mover->MutaDenActClick(), QDir(old()).filePath(u"ParceleOld0.dbf"_s));
    EXPECT_EQ(parcels(*db), moved);
    EXPECT_EQ(mover->MutaDenActClick(), QDir(old()).filePath(u"ParceleOld1.dbf"_s));
    // By now every TARLADEN is empty. A second run that copied the empty texts would wipe out the
    // deeds just moved.
    EXPECT_EQ(parcels(*db), moved);

    // Each run shows two messages, the question and then the success notice.
    ASSERT_EQ(ui.messages.size(), 4);
    EXPECT_EQ(ui.messages[0].text,
              u"\nDoriti sa mutati Denumirea Tarlalei la Act de proprietate?"_s);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(ui.messages[1].text, u"\nMutarea s-a facut cu succes!"_s);
    EXPECT_EQ(logged, QStringList(2, u"Mutare Denumire Tarla la Act de proprietate"_s));

    // The backups hold the table as it was before each run.
    for (const auto& [n, state] : {std::pair{0, original}, std::pair{1, moved}}) {
        const QString folder = root.filePath(u"backup%1"_s.arg(n));
        QDir().mkpath(folder);
        // The copy is renamed to Parcele.dbf in a folder of its own so that a database opened
        // there finds it as the Parcele table.
        ASSERT_TRUE(QFile::copy(QDir(old()).filePath(u"ParceleOld%1.dbf"_s.arg(n)),
                                QDir(folder).filePath(u"Parcele.dbf"_s)));
        store::Database backup(folder);
        EXPECT_EQ(parcels(backup), state) << n;
    }
}

TEST_F(Move, declinedOrWithoutABackupNameMovesNothing) {
    const auto original = parcels(*db);
    ui.answers.enqueue(platform::Answer::Nu);
    EXPECT_TRUE(mover->MutaDenActClick().isEmpty());
    // Refusing leaves no trace on disk either: the backup folder is not even created.
    EXPECT_FALSE(QDir(old()).exists());

    QDir().mkpath(old());
    // Empty files are enough, because a name counts as taken when the file exists. With every name
    // used up the move must stop, as it would otherwise change the table with no copy to go back
    // to.
    for (int n = 0; n < contracts::TarlaMove::BackupNames; ++n)
        QFile(QDir(old()).filePath(u"ParceleOld%1.dbf"_s.arg(n))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(mover->MutaDenActClick().isEmpty());
    EXPECT_EQ(ui.messages.last().kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui.messages.last().text.contains(u"Nu mai pot face o copie"_s));
    EXPECT_EQ(parcels(*db), original);
    EXPECT_TRUE(logged.isEmpty());

    QFile::remove(QDir(old()).filePath(u"ParceleOld1000.dbf"_s)); // one name free again
    // The search must get past all the lower names, which are still taken, to reach the free one.
    EXPECT_EQ(mover->MutaDenActClick(), QDir(old()).filePath(u"ParceleOld1000.dbf"_s));
    EXPECT_NE(parcels(*db), original);
}

TEST_F(Move, readOnlyModeMovesNothingAndAsksNothing) {
    const auto original = parcels(*db);
    // Set after the mover was built, so the mode has to be looked up at the click and not
    // remembered from construction.
    env.readOnly = true;
    EXPECT_TRUE(mover->MutaDenActClick().isEmpty());
    // The single message has only an Ok button: the refusal comes before the question about
    // moving.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, u"\nNu aveti dreptul sa modificati datele!"_s);
    EXPECT_EQ(ui.messages[0].buttons, platform::Buttons(platform::Button::Ok));
    EXPECT_EQ(parcels(*db), original);
    EXPECT_FALSE(QDir(old()).exists());
    EXPECT_TRUE(logged.isEmpty());
}

} // namespace
