// The report command for the payment, contract and parcel reports: their names in the help,
// wrong command lines refused with a clear message and exit code 2, a report written as OUTPUT,
// and a refused report leaving no file at OUTPUT.
#include "paymentsfixture.h"

#include "admin/reportcommand.h"

#include <QFileInfo>

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the command inside the test's process. The tests tell three exit codes apart: 0 when the
// work is done, 2 for a wrong command line and 1 for a report refused because of its data.
struct Command : PaymentsFixture {
    std::string out, err;
    // The words are the report, the data folder, OUTPUT and then the options. Each run replaces
    // out and err, so they must be checked before the next one.
    int run(QStringList words) {
        std::ostringstream o, e;
        const int code = admin::reportCommand(words, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
    // Only builds a path in the test's folder and creates nothing, so a file found there was
    // written by the command.
    QString output(const QString& name) const { return dir.filePath(name); }
};

TEST_F(Command, helpNamesEveryReport) {
    ASSERT_EQ(run({u"--help"_s}), 0);
    // The two spaces on each side tie the match to a whole entry; without them a short name such
    // as lista could match inside a longer word.
    for (const char* name :
         {"borderou-plati", "borderou-produse", "centralizator-plati", "d112", "curtea-de-conturi",
          "centralizator-parcele", "borderou-tarlale", "borderou-blocuri",
          "centralizator-arendatori", "lista", "apia", "statistica"})
        EXPECT_NE(out.find(std::string("  ") + name + "  "), std::string::npos) << name;
}

TEST_F(Command, wrongCommandLinesAreRefused) {
    const QString data = env.dataFolder;
    struct Case {
        QStringList words;
        const char* message;
    };
    // Each command line has one thing wrong. 32.01.2024 has the right shape but is no day, while
    // the year-first dates are read and refused only because the period ends before it starts.
    const std::vector<Case> cases{
        {{u"d113"_s, data, output(u"a.xls"_s)}, "unknown report 'd113'"},
        {{u"d112"_s, data, output(u"a.xls"_s), u"--from"_s, u"32.01.2024"_s},
         "--from must be a date"},
        {{u"d112"_s, data, output(u"a.xls"_s), u"--from"_s, u"2024-02-01"_s, u"--to"_s,
          u"2024-01-31"_s},
         "Perioada incorecta!"},
        {{u"borderou-plati"_s, data, output(u"a.xls"_s), u"--numbers"_s, u"1-x"_s},
         "--numbers must be A-B"},
        {{u"borderou-plati"_s, data, output(u"a.xls"_s), u"--locality"_s, u"X"_s},
         "has no option --locality"},
        {{u"borderou-produse"_s, data, output(u"a.xls"_s)}, "needs --lessee"},
        {{u"centralizator-plati"_s, data, output(u"a.xls"_s), u"--year"_s, u"20x4"_s},
         "--year must be a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        EXPECT_EQ(run(c.words), 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // The cases share one output name, so a file left by one would fail those after it too.
        EXPECT_FALSE(QFileInfo::exists(output(u"a.xls"_s)));
    }
}

TEST_F(Command, writesTheReportAndNothingWhenItIsRefused) {
    payment(contract({{u"NUME1"_s, u"POP ANA"_s}}), {{u"PLATA"_s, 9400}});
    ASSERT_EQ(run({u"d112"_s, env.dataFolder, output(u"d112.xls"_s), u"--from"_s, u"01.05.2024"_s,
                   u"--to"_s, u"31.05.2024"_s}),
              0)
        << err;
    EXPECT_TRUE(QFileInfo(output(u"d112.xls"_s)).size() > 0);

    // More lessees than the sheet has columns: refused, nothing written.
    for (int k = 1; k <= 251; ++k)
        parcel(contract({{u"NUME2"_s, u"SOC %1"_s.arg(k)}}), {{u"SUPRAF"_s, 1}});
    // One lessee over the limit of 250. The command line itself is right, so the code is 1 and not
    // 2.
    EXPECT_EQ(run({u"centralizator-parcele"_s, env.dataFolder, output(u"p.xls"_s)}), 1);
    EXPECT_NE(err.find("cel mult 250 arendasi"), std::string::npos) << err;
    EXPECT_FALSE(QFileInfo::exists(output(u"p.xls"_s)));
}

TEST_F(Command, aReportWiderThanAnXlsSheetIsWrittenAsXlsxWithALineSayingSo) {
    const int id = contract({});
    // 250 different blocks on one contract: with the report's other columns they pass the 256 that
    // an .xls sheet can have.
    for (int k = 1; k <= 250; ++k)
        parcel(id, {{u"BLOCF"_s, k}, {u"SUPRAF"_s, 1}});
    EXPECT_EQ(run({u"borderou-blocuri"_s, env.dataFolder, output(u"b.xls"_s)}), 0) << err;
    EXPECT_NE(out.find("250 blocuri fizice"), std::string::npos) << out;
    // The extension is changed and the run still succeeds, so a caller has to take the real path
    // from this line: nothing is written at the name it asked for.
    EXPECT_NE(out.find("written " + output(u"b.xlsx"_s).toStdString()), std::string::npos) << out;
    EXPECT_FALSE(QFileInfo::exists(output(u"b.xls"_s)));
    EXPECT_TRUE(QFileInfo(output(u"b.xlsx"_s)).size() > 0);
}

} // namespace
