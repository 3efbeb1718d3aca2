// terragest-admin report: names and options checked before anything runs, a result never
// replacing a file, the dialogs' choices as options, and no half-written result on failure.
#include "listsfixture.h"

#include "admin/reportcommand.h"
#include "xls/workbook.h"

#include <QFile>

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ReportCommand : ListsFixture {
    std::ostringstream out, err;
    void SetUp() override {
        ListsFixture::SetUp();
        // Contracts 10, 20 and 30 get one parcel each, on tarla 1, 2 and 3, so a number or tarla
        // condition picks out known rows.
        for (int i = 1; i <= 3; ++i)
            parcel(contract({{u"NRCON"_s, 10 * i}, {u"NUME1"_s, u"ARENDATOR %1"_s.arg(i)}}),
                   {{u"SUPRAF"_s, 1.5}, {u"TARLANR"_s, u"%1"_s.arg(i)}});
    }
    // Clears both streams first, so a check sees the text of the last run only.
    int run(QStringList args) {
        out.str({});
        err.str({});
        return admin::reportCommand(args, out, err);
    }
    QString result(const QString& name) const { return dir.filePath(name); }
};

TEST_F(ReportCommand, wrongCommandLinesExitTwoWithAMessageAndWriteNothing) {
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    const QString d = env.dataFolder, o = result(u"out.xls"_s);
    // The arguments are the report, the data folder and the output, then options. The message is a
    // fragment to be found in the error text, not the whole of it. The cases share one output
    // path, which must still be absent after each.
    const std::vector<Case> cases{
        {"unknown report", {u"borderou-nimic"_s, d, o}, "unknown report 'borderou-nimic'"},
        {"no report", {}, "the reports are: lista, apia, statistica"},
        {"missing output", {u"apia"_s, d}, "usage: terragest-admin report apia"},
        {"option of another report", {u"apia"_s, d, o, u"--year"_s, u"2024"_s}, "no option --year"},
        {"option without its value", {u"statistica"_s, d, o, u"--year"_s}, "needs a value"},
        {"a flag given a value", {u"apia"_s, d, o, u"--details=yes"_s}, "takes no value"},
        {"a year out of range", {u"statistica"_s, d, o, u"--year"_s, u"20x4"_s}, "--year"},
        {"reversed numbers", {u"apia"_s, d, o, u"--numbers"_s, u"9-3"_s}, "incorect"},
        {"a field no condition has", {u"lista"_s, d, o, u"--cond"_s, u"OBS=x"_s}, "no condition"},
        {"a range field as a value", {u"lista"_s, d, o, u"--cond"_s, u"NRCON=5"_s}, "--range"},
        {"a value that does not fit",
         {u"lista"_s, d, o, u"--range"_s, u"DATACON=2020-01-01..ieri"_s},
         "does not fit"},
        {"an unknown kind", {u"lista"_s, d, o, u"--kind"_s, u"plati"_s}, "--kind"},
        {"not a folder", {u"apia"_s, result(u"nimic"_s), o}, "not a data folder"},
    };
    for (const Case& c : cases) {
        // 2 stands for a command line that is refused, 1 for a run that cannot deliver, as with an
        // existing output or a missing table below.
        EXPECT_EQ(run(c.args), 2) << c.name;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
        EXPECT_FALSE(QFile::exists(o)) << c.name;
    }
}

TEST_F(ReportCommand, helpListsEveryReportWithItsOptions) {
    EXPECT_EQ(run({u"--help"_s}), 0);
    // Help that was asked for goes to out, not err.
    for (const char* word : {"lista", "apia", "statistica", "--cond", "--by-parcel", "--year"})
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
}

TEST_F(ReportCommand, listConditionsByFieldName) {
    const QString o = result(u"lista.xls"_s);
    // An option takes its value as the next argument or after an equals sign. Numbers 10 to 20
    // leave tarla 1 and 2, and the condition narrows them to tarla 2, so row 7 is the only one
    // before the total.
    ASSERT_EQ(run({u"lista"_s, env.dataFolder, o, u"--kind"_s, u"suprafete"_s, u"--model=1"_s,
                   u"--range"_s, u"NRCON=10..20"_s, u"--cond"_s, u"TARLANR=2"_s}),
              0)
        << err.str();
    auto book = xls::Workbook::open(o.toStdString());
    const xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(7, 4).toText(), "2");     // the one parcel of tarla 2
    EXPECT_EQ(s.cell(8, 8).toText(), "TOTAL"); // and then the total row

    // The file from the first run is in the way, so this one ends with 1 instead of replacing it.
    EXPECT_EQ(run({u"lista"_s, env.dataFolder, o}), 1);
    EXPECT_NE(err.str().find("exists already"), std::string::npos);
}

TEST_F(ReportCommand, aFailedReportLeavesNoResult) {
    // The arguments are in order and only the table is missing, so the run ends with 1, not 2, and
    // the error text names the table.
    ASSERT_TRUE(QFile::remove(db->tableFile(u"Parcele"_s)));
    const QString o = result(u"s.xlsx"_s);
    EXPECT_EQ(run({u"statistica"_s, env.dataFolder, o, u"--year"_s, u"2024"_s}), 1);
    EXPECT_NE(err.str().find("Parcele"), std::string::npos) << err.str();
    EXPECT_FALSE(QFile::exists(o));
}

} // namespace
