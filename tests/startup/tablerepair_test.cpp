// A data folder with a damaged table: the start-up offers the repair instead of failing, and
// "Reparare tabele" keeps the damaged file aside, lists every dropped record in a workbook and in
// the change log, and resynchronises the counters.
#include "startupfixture.h"

#include "app/tablerepair.h"
#include "dbf/table.h"
#include "sql/database.h"
#include "store/settings.h"
#include "xls/workbook.h"

#include <QDirIterator>
#include <QFile>

using namespace Qt::Literals::StringLiterals;
using Outcome = app::StartupSequence::Outcome;

namespace {

std::string native(const QString& p) {
    return QFile::encodeName(p).toStdString();
}

// Appends one row for each id, in the given order, with only the named field filled in. The table
// is closed on return, so damageRecord can then work on the file itself.
void appendIds(const QString& table, const char* field, std::initializer_list<std::int64_t> ids) {
    dbf::Table t(native(table), dbf::OpenMode::ReadWrite);
    for (const std::int64_t id : ids) {
        std::vector<dbf::Value> values(t.fields().size());
        values[std::size_t(t.fieldIndex(field))] = id;
        t.append(values);
    }
}

// Overwrites the first `bytes.size()` bytes of record `number` (1-based) of the table.
void damageRecord(const QString& table, int number, const QByteArray& bytes) {
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The first 12 bytes of a DBF file hold both lengths needed here: the header's at offset 8 and
    // the record's at offset 10, each in two bytes, low byte first.
    const QByteArray head = f.read(12);
    // The casts keep a byte of 0x80 or more from turning negative. Bytes 0x41 0x01, for example,
    // give 65 + 256 = 321.
    const int headerLength =
        static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9]) << 8;
    const int recordLength =
        static_cast<unsigned char>(head[10]) | static_cast<unsigned char>(head[11]) << 8;
    // Record 1 starts right after the header, hence number - 1. The product is taken in 64 bits.
    ASSERT_TRUE(f.seek(headerLength + qint64(number - 1) * recordLength));
    // Cut to one record, so an oversized filler never reaches the next one; a shorter filler
    // leaves the rest of the record as it was.
    f.write(bytes.left(recordLength));
}

// Returns bare file names, so callers put the folder in front again before opening one.
QStringList filesLike(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files);
}

class TableRepairTest : public StartupFixture {};

TEST_F(TableRepairTest, startupOffersTheRepairOfADamagedLog_andGoesOnAfterIt) {
    // The first start creates the tables that the next lines append to and damage.
    ASSERT_EQ(start().run(), Outcome::Ready);
    const QString log = data(u"LOG.DBF"_s);
    // The log is still empty here, so id 41 becomes record 2, the one damaged next.
    appendIds(log, "IDLOG", {40, 41, 42});
    damageRecord(log, 2, QByteArray(400, '\x1A')); // the hole a lost lock leaves
    // Taken before the second start, to be compared byte by byte with the copy the repair sets
    // aside.
    const QByteArray damaged = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    app::StartupSequence& s = start();
    // Queued after start(), which has just replaced ui, and before run(), which asks the question.
    ui->answers.enqueue(platform::Answer::Da);
    ASSERT_EQ(s.run(), Outcome::Ready) << ui->lastText().toStdString();
    // The offer to repair comes first, then the report of what was done.
    ASSERT_EQ(ui->messages.size(), 2);
    EXPECT_EQ(ui->messages[0].heading, u"Reparare tabele"_s);
    EXPECT_TRUE(ui->messages[0].text.contains(u"LOG.DBF"_s)) << ui->messages[0].text.toStdString();
    EXPECT_TRUE(ui->messages[1].text.contains(u"LOG.DBF: reparata"_s))
        << ui->messages[1].text.toStdString();

    const QStringList copies = filesLike(env.dataFolder, u"LOG.DBF.avariat-*"_s);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(env.dataFolder + u'/' + copies[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);

    // The log keeps 40 and 42, names the dropped record, and the counter follows the largest id.
    store::Database db(env.dataFolder);
    const auto rows = db.query(u"SELECT IDLOG, ACTIUNE FROM Log ORDER BY IDLOG"_s);
    QStringList actions;
    QList<qint64> ids;
    for (const auto& row : rows.rows) {
        ids << row[0].toLongLong();
        actions << row[1].toString();
    }
    EXPECT_TRUE(ids.contains(40) && ids.contains(42) && !ids.contains(41));
    EXPECT_TRUE(
        actions.contains(u"Reparare tabela LOG.DBF: 2 inregistrari pastrate, 1 eliminate"_s))
        << actions.join(u" | "_s).toStdString();
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const QString& a) {
        // Only the start is compared: the dropped bytes are listed as escapes, and their number
        // depends on the record length.
        return a.startsWith(u"Reparare LOG.DBF: eliminata inreg. 2: \\x1A\\x1A"_s);
    })) << actions.join(u" | "_s).toStdString();
    // The repair adds its own rows to this same table, so the counter must be past 42 but need not
    // be exactly 43.
    EXPECT_GT(store::Settings(env).PeekId(u"IDLOG"_s).toLongLong(), 42);

    const QStringList books = filesLike(env.dataFolder, u"Reparare-*.xls"_s);
    ASSERT_EQ(books.size(), 1);
    auto book = xls::Workbook::open(native(env.dataFolder + u'/' + books[0]));
    xls::Sheet& sheet = book->sheet(1);
    // One dropped record makes one row, below the first. Column 2 holds the record number and
    // column 4 the bytes as text, where the first eight characters are two escapes of four.
    EXPECT_EQ(sheet.lastRow(), 2);
    EXPECT_EQ(sheet.cell(2, 1).text, "LOG.DBF");
    EXPECT_EQ(sheet.cell(2, 2).number, 2.0);
    EXPECT_EQ(sheet.cell(2, 4).text.substr(0, 8), "\\x1A\\x1A");
}

TEST_F(TableRepairTest, startupWhoseRepairIsDeclined_failsAsBefore_andChangesNothing) {
    ASSERT_EQ(start().run(), Outcome::Ready);
    const QString contract = data(u"Contract.DBF"_s);
    appendIds(contract, "IDCON", {1, 2});
    // The first byte of a DBF record is its deletion mark, a space or an asterisk, so the leading
    // # already makes the record invalid.
    damageRecord(contract, 1, "#garbage");
    QFile f(contract);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed so that the start-up works on a file nobody else holds; the same object is opened
    // again for the comparison.
    f.close();

    app::StartupSequence& s = start();
    ui->answers.enqueue(platform::Answer::Nu);
    // Any outcome but Ready will do; the messages below pin down the reason.
    EXPECT_NE(s.run(), Outcome::Ready);
    ASSERT_EQ(ui->messages.size(), 2);
    // Message 0 is the declined offer, message 1 the error that names the unreadable record.
    EXPECT_EQ(ui->messages[1].kind, platform::MessageKind::Error);
    EXPECT_TRUE(ui->messages[1].text.contains(u"record 1"_s)) << ui->lastText().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Declining must not even leave a copy set aside.
    EXPECT_TRUE(filesLike(env.dataFolder, u"*avariat*"_s).isEmpty());
}

// The menu entry on a folder in use: the counters come from the rows kept, and a sound folder is
// left alone with a message that says so.
TEST_F(TableRepairTest, repairResynchronisesTheCounters_andLeavesSoundTablesAlone) {
    ASSERT_EQ(start().run(), Outcome::Ready);
    const QString parcele = data(u"Parcele.DBF"_s);
    appendIds(parcele, "IDPARC", {12, 57, 3});
    // A single wrong byte in the deletion mark is enough. Record 2 holds id 57, so 12 becomes the
    // largest id kept.
    damageRecord(parcele, 2, QByteArray(1, '\x01'));
    // Set well above every id, to show that the repair also lowers a counter: the expected 13 is
    // 12 + 1, neither 58 nor 90.
    store::Settings(env).SetIdCounter(u"IDPARC"_s, 90);

    // No answer is queued: called this way, the repair shows its result without an offer first.
    platform::ScriptedInteraction menu;
    EXPECT_TRUE(app::RunTableRepair(env, menu));
    EXPECT_EQ(store::Settings(env).PeekId(u"IDPARC"_s), u"13"_s);
    ASSERT_EQ(menu.messages.size(), 1);
    EXPECT_EQ(menu.messages[0].kind, platform::MessageKind::Information);
    // Back to zero: every progress display that was opened has been closed again.
    EXPECT_EQ(menu.progressDepth, 0);
    EXPECT_TRUE(app::FindDamagedTables(env.dataFolder).isEmpty());

    // Emptied so that the count below covers the second run alone.
    menu.messages.clear();
    EXPECT_FALSE(app::RunTableRepair(env, menu));
    ASSERT_EQ(menu.messages.size(), 1);
    EXPECT_EQ(menu.messages[0].text, u"Tabelele sunt in regula; nu a fost nevoie de reparare."_s);
    // Still the one copy from the first run; the second added none.
    EXPECT_EQ(filesLike(env.dataFolder, u"Parcele.DBF.avariat-*"_s).size(), 1);
}

} // namespace
