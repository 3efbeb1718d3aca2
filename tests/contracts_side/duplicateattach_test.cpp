// "Fa o dublura" and the attached-file link, on a real data folder.
#include "sidefixture.h"

#include "contracts/attachedfile.h"
#include "contracts/duplicatecontract.h"
#include "sql/usererror.h"
#include "store/schema.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// One contract with three parcels, a payment and an attached file, shown in the register as the
// current row. The id counters start at known values, so the tests can name the ids that a copy
// receives.
struct Duplicate : SideFixture {
    qint64 source = 0;
    void SetUp() override {
        SideFixture::SetUp();
        source = addContract(12, u"POPESCU ION"_s, {2024, 3, 1}, {2030, 2, 28}, u"B"_s);
        db->execute(
            u"UPDATE Contract SET SUPRAFT = 4.5, VALOARE = 900, FISIER = 'C:/acte/12.pdf'"_s);
        // Each parcel gets its own deed text, T0 to T2, so that a copy can be matched to the
        // parcel it came from.
        for (int i = 0; i < 3; ++i)
            addParcel(source, 501 + i, 1.5, u"Teren arabil"_s, u"LA VIE"_s, u"T%1"_s.arg(i));
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, PLATA) VALUES (?, 1, 100)"_s, {source});
        // The counter holds the next id to hand out: the first copied contract gets 7001, and its
        // parcels get 9001, 9002 and 9003.
        settings->SetIdCounter(u"IDCON"_s, 7001);
        settings->SetIdCounter(u"IDPARC"_s, 9001);
        // Must follow the inserts, because the duplicate is made from the contract that is current
        // in the register.
        reg->ShowRegister();
    }
    qint64 count(const char* sql) { return db->scalar(QLatin1String(sql)).toLongLong(); }
    store::ResultSet rowsWithout(const char* table, const char* field) {
        store::ResultSet r =
            db->query(u"SELECT * FROM "_s + QLatin1String(table) + u" ORDER BY rowid"_s);
        const int c = r.indexOf(QLatin1String(field));
        for (auto& row : r.rows)
            row.removeAt(c);
        return r;
    }
};

TEST_F(Duplicate, copiesTheContractAndItsParcelsWithNewIdsAndNoPayments) {
    contracts::DuplicateContract dup(*db, *settings, ui);
    dup.addLogEntry = [this](const QString& t) { logged.append(t); };
    const store::ResultSet before = db->query(u"SELECT * FROM Contract"_s);

    EXPECT_EQ(dup.CopyConClick(*reg), 7001);

    // Only the first two messages are fixed here; the count may be higher. The check is fatal
    // because both are indexed below.
    ASSERT_GE(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].heading, u"Dublura Contract"_s);
    EXPECT_EQ(ui.messages[0].text,
              u"\nDoriti sa adaugam o dublura la Contractul 12/B/01.03.2024 ?"_s);
    EXPECT_EQ(ui.messages[1].text, u"\n Am adaugat o dublura la Contractul selectat."_s);
    EXPECT_EQ(logged, QStringList{u"Adaugare dublura la Contractul 12/B/01.03.2024."_s});

    // Every contract field but IDCON is the source's, and the source row is untouched.
    const store::ResultSet after = db->query(u"SELECT * FROM Contract ORDER BY rowid"_s);
    ASSERT_EQ(after.rowCount(), 2);
    EXPECT_EQ(after.rows[0], before.rows[0]);
    QVariantList copy = after.rows[1];
    EXPECT_EQ(copy[after.indexOf(u"IDCON"_s)].toLongLong(), 7001);
    // Putting the source id back makes the two rows comparable as a whole, so a field that the
    // copy forgot or changed shows up without being listed here.
    copy[after.indexOf(u"IDCON"_s)] = source;
    EXPECT_EQ(copy, before.rows[0]);

    const store::ResultSet parcels =
        db->query(u"SELECT IDCON, IDPARC, ACT FROM Parcele ORDER BY rowid"_s);
    ASSERT_EQ(parcels.rowCount(), 6);
    // In rowid order the first three rows are the source's parcels and the next three the copies,
    // so row 3 + i pairs with row i. The originals must still belong to the source contract.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parcels.rows[3 + i][0].toLongLong(), 7001);
        EXPECT_EQ(parcels.rows[3 + i][1].toLongLong(), 9001 + i); // file order kept
        EXPECT_EQ(parcels.rows[3 + i][2], parcels.rows[i][2]);
        EXPECT_EQ(parcels.rows[i][0].toLongLong(), source);
    }
    // The source's payment stays the only one: a duplicate starts with nothing paid.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Plati2"), 1);
    EXPECT_EQ(reg->contract(u"IDCON"_s).toLongLong(), 7001); // the new one is current
    // The parcel list has followed the move to the new contract and shows its three copies, not
    // all six parcels.
    EXPECT_EQ(reg->parcelModel()->rowCount(), 3);
}

TEST_F(Duplicate, declinedChangesNothingAndLogsNothing) {
    contracts::DuplicateContract dup(*db, *settings, ui);
    dup.addLogEntry = [this](const QString& t) { logged.append(t); };
    ui.answers.enqueue(platform::Answer::Nu);
    // A declined question returns -1 in place of a new id.
    EXPECT_EQ(dup.CopyConClick(*reg), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Contract"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parcele"), 3);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(Duplicate, aFailingParcelLeavesNoContractWithoutItsParcels) {
    // The third parcel's new identifier does not fit IDPARC's ten digits: that insert fails.
    settings->SetIdCounter(u"IDPARC"_s, 9999999998);
    contracts::DuplicateContract dup(*db, *settings, ui);
    const store::ResultSet contractsBefore = db->query(u"SELECT * FROM Contract"_s);
    const store::ResultSet parcelsBefore = db->query(u"SELECT * FROM Parcele"_s);
    // The error reaches the caller, and both tables must then hold exactly what they held before
    // the click.
    EXPECT_THROW(dup.CopyConClick(*reg), store::UserError);
    EXPECT_EQ(db->query(u"SELECT * FROM Contract"_s).rows, contractsBefore.rows);
    EXPECT_EQ(db->query(u"SELECT * FROM Parcele"_s).rows, parcelsBefore.rows);
    // The database works on afterwards.
    settings->SetIdCounter(u"IDPARC"_s, 100);
    // The failed attempt used up 7001. Undoing the rows does not give the id back, so the next
    // copy gets 7002.
    EXPECT_EQ(dup.CopyConClick(*reg), 7002);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Parcele WHERE IDCON = 7002"), 3);
}

// Two contracts and a real file on disk. After ShowRegister the second contract, B, is current,
// and the link is set on that one.
struct Attachment : SideFixture {
    std::unique_ptr<contracts::AttachedFile> link;
    QString file;
    void SetUp() override {
        SideFixture::SetUp();
        link = std::make_unique<contracts::AttachedFile>(*db, ui);
        addContract(3, u"A"_s, {2024, 1, 1}, {2030, 1, 1});
        addContract(4, u"B"_s, {2024, 2, 1}, {2030, 1, 1});
        reg->ShowRegister();
        file = root.filePath(u"acte/contract 4.pdf"_s);
        QDir().mkpath(root.filePath(u"acte"_s));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content does not matter to these tests, only that the file exists.
        f.write("%PDF");
    }
};

TEST_F(Attachment, linkOpenMissingFileAndUnlink) {
    ui.pickedFiles.enqueue(file);
    link->EditAtClick(*reg);
    EXPECT_EQ(reg->attachedFile(), file);
    EXPECT_EQ(reg->contract(u"NUME1"_s).toString(), u"B"_s); // reselected
    EXPECT_TRUE(reg->buttons().showAttachment);
    // The link went to the selected contract alone; the other row still has an empty FISIER.
    EXPECT_EQ(db->scalar(u"SELECT COUNT(*) FROM Contract WHERE FISIER <> ''"_s).toLongLong(), 1);

    link->ShowAtClick(*reg);
    EXPECT_EQ(ui.openedDocuments, QStringList{file});
    EXPECT_TRUE(ui.messages.isEmpty());

    const QString moved = root.filePath(u"mutat.pdf"_s);
    // Renaming the file outside the program leaves the stored link pointing at a path that no
    // longer exists.
    ASSERT_TRUE(QFile::rename(file, moved));
    link->ShowAtClick(*reg);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, u"Deschidere fisier"_s);
    EXPECT_EQ(ui.messages[0].text, u"\nFisierul "_s + file + u" nu exista!"_s);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(reg->attachedFile(), file); // the link stays until removed

    // Serves only the first removal, which therefore keeps the link. The second finds no queued
    // answer and goes through.
    ui.answers.enqueue(platform::Answer::Nu);
    link->DelAtClick(*reg);
    EXPECT_EQ(reg->attachedFile(), file);
    link->DelAtClick(*reg);
    EXPECT_EQ(ui.messages.last().text, u"\nDoriti sa anulam legatura cu fisierul atasat?"_s);
    EXPECT_TRUE(reg->attachedFile().isEmpty());
    EXPECT_FALSE(reg->buttons().showAttachment);
    EXPECT_TRUE(QFile::exists(moved)); // the file itself is never touched
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(Attachment, cancelledPickerAndTooLongPathKeepTheLink) {
    ui.pickedFiles.enqueue(file);
    link->EditAtClick(*reg);
    // The queue of picked files is empty by now, which acts as a closed picker and must not clear
    // the existing link.
    link->EditAtClick(*reg); // no file picked: cancelled
    EXPECT_EQ(reg->attachedFile(), file);
    // A path longer than the field is refused whole; the old link stays.
    ui.pickedFiles.enqueue(u"/"_s + QString(200, u'x') + u".pdf"_s);
    EXPECT_THROW(link->EditAtClick(*reg), store::UserError);
    // Loads the row again, so the check sees what the table holds and not a value left in memory.
    reg->RefreshRegister();
    EXPECT_EQ(reg->attachedFile(), file);
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
