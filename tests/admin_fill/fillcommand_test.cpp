// terragest-admin fill: a model's marker row filled from a statement on a folder's tables.
#include "admin/fillcommand.h"
#include "sql/database.h"
#include "testkit/programfolder.h"
#include "xls/workbook.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Model = QStringLiteral(TEST_SOURCE_DIR "/../reports_engine/fixtures/list.xls");

// Each test gets its own program folder with a fresh Contract table, so neither sees files or rows
// left by the other.
struct Fill : ::testing::Test {
    testkit::ProgramFolder folder;
    std::ostringstream out, err;
    QString data() const { return folder.env.dataFolder; }
    // The database object ends with this function, before the command under test opens the same
    // folder.
    void SetUp() override {
        store::Database db(data());
        db.execute(u"CREATE TABLE Contract (NRCON DECIMAL(12,0), NRCPER CHAR(12), SUMA "
                   "DECIMAL(10,2), DATAP DATE)"_s);
        // Row i gets SUMA 10.5 * i and day i of January 2025; only row 2 has a text in NRCPER, the
        // others bind a null string.
        for (int i = 1; i <= 3; ++i)
            db.execute(u"INSERT INTO Contract VALUES (?, ?, ?, ?)"_s,
                       {i, i == 2 ? u"B"_s : QString(), 10.5 * i, QDate(2025, 1, i)});
    }
    int run(const QStringList& args) { return admin::fillCommand(args, out, err); }
};

// The bound 2 leaves contracts 3 and 2, in descending order, so they land on sheet rows 3 and 4.
TEST_F(Fill, fillsTheMarkerRowFromTheStatement) {
    const QString result = folder.path(u"out.xls"_s);
    ASSERT_EQ(run({Model, result, data(),
                   u"SELECT NRCON, NRCPER, SUMA, DATAP FROM Contract WHERE NRCON >= ? "
                   "ORDER BY NRCON DESC"_s,
                   u"2"_s}),
              0)
        << err.str();
    auto book = xls::Workbook::open(result.toStdString());
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(3, 2).number, 3);
    EXPECT_EQ(s.cell(4, 2).number, 2);
    EXPECT_EQ(s.cell(4, 4).text, "B");
    // Contract 2 carries 10.5 * 2 = 21 in column E.
    EXPECT_EQ(s.cell(4, 5).number, 21);
    // The total row sits directly below the two filled rows, and its sum has to reach down to row
    // 4, the last of them.
    EXPECT_EQ(s.cell(5, 1).text, "Total");
    EXPECT_EQ(s.formula(5, 5), "SUM(E2:E4)");
}

TEST_F(Fill, refusesToReplaceAFileAndReportsBadStatements) {
    const QString result = folder.path(u"out.xls"_s);
    QFile existing(result);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    EXPECT_EQ(run({Model, result, data(), u"SELECT NRCON FROM Contract"_s}), 1);
    EXPECT_TRUE(QFile(result).open(QIODevice::ReadOnly));
    // Still the seven bytes of "keep me", so the refused run neither truncated nor rewrote the
    // file.
    EXPECT_EQ(QFile(result).size(), 7);

    // A statement that fails must not leave an empty or half-filled workbook at the target path.
    EXPECT_EQ(run({Model, folder.path(u"b.xls"_s), data(), u"SELECT NOPE FROM Contract"_s}), 1);
    EXPECT_FALSE(err.str().empty());
    EXPECT_FALSE(QFile::exists(folder.path(u"b.xls"_s)));
    // Too few arguments give 2, apart from the 1 of a run that was understood but failed.
    EXPECT_EQ(run({Model}), 2);
}

} // namespace
