// `terragest-admin expiring`: the contracts expiring within N days, compared with what a plain
// SQL query of the same table gives, and its refusals; the days of the setting.
#include "admin/expiringcommand.h"
#include "contracts/expiringcontracts.h"
#include "sql/database.h"
#include "store/settings.h"
#include "store/tables.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace Qt::Literals::StringLiterals;

namespace {

// Six contracts placed around a fixed date. The command's output is compared with a list that
// fromSql builds separately from the same table, so the two ways of choosing, sorting and
// formatting have to agree.
struct Expiring : ::testing::Test {
    QTemporaryDir root;
    store::Environment env;
    std::unique_ptr<store::Database> db;
    const QDate today{2026, 5, 20};

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        env.dataFolder = env.localDataFolder = root.path();
        db = std::make_unique<store::Database>(env.dataFolder);
        store::CreateMissingTables(*db);
        // id, number, suffix, days to expiry, lessor, surface
        const struct {
            // The day offsets sit on the edges of the tested windows: -1 has lapsed, 0 expires
            // today, 60 and 61 lie on either side of a 60-day window. Two contracts share offset
            // 5, so their order must come from the number. Lessors with a comma, quotes and
            // Romanian letters exercise the CSV quoting and the encoding.
            int id, number;
            const char* suffix;
            int days;
            const char* lessor;
            double surface;
        } rows[] = {{1, 40, "", 61, "DEPARTE ION", 1},      {2, 12, "B", 5, "POPESCU, ION", 2.5},
                    {3, 7, "", 0, "AZI \"MARE\"", 0.0001},  {4, 3, "", -1, "IERI ANA", 3},
                    {5, 9, "", 60, "ŞTEFAN ŢONE", 10.1234}, {6, 1, "", 5, "ACELASI ZI", 0}};
        // The contract date takes its day from the id, so id 3 is dated 2020-01-03 and each row
        // can be recognised in the output.
        for (const auto& r : rows)
            db->execute(u"INSERT INTO Contract (IDCON, NRCON, NRCPER, DATACON, EXPIRA, NUME1, "
                        "NUME2, SUPRAFT) VALUES (?, ?, ?, ?, ?, ?, 'AGRO SRL', ?)"_s,
                        {r.id, r.number, QString::fromUtf8(r.suffix), QDate(2020, 1, r.id),
                         today.addDays(r.days), QString::fromUtf8(r.lessor), r.surface});
    }

    std::string run(const QStringList& args, int expected, std::string* errors = nullptr) {
        // The date is passed in, so results do not depend on the clock. A wrong exit code prints
        // the error text with the failure.
        std::ostringstream out, err;
        EXPECT_EQ(admin::expiringCommandOn(today, args, out, err), expected) << err.str();
        if (errors)
            *errors = err.str();
        return out.str();
    }

    // The same list as plain SQL written here: the rows whose EXPIRA falls in the window.
    std::string fromSql(int days) {
        // BETWEEN includes both ends: with 0 days the contract expiring today is listed, and the
        // one at -1 is left out of every window. Rows with the same expiry follow in number order.
        const store::ResultSet rows = db->query(
            u"SELECT NRCON || CASE WHEN NRCPER = '' THEN '' ELSE '/' || NRCPER END, DATACON, "
            "EXPIRA, NUME1, NUME2, SUPRAFT FROM Contract WHERE julianday(EXPIRA) - julianday(?) "
            "BETWEEN 0 AND ? ORDER BY EXPIRA, NRCON"_s,
            {today, days});
        std::string out = "NRCON,DATACON,EXPIRA,NUME1,NUME2,SUPRAFT\r\n";
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < 6; ++c) {
                const QVariant v = rows.rows[r][c];
                QString t = v.toString();
                // Dates are written in ISO form and the surface with up to 15 significant digits,
                // so 10.1234 stays as it is and 0 becomes plain 0.
                if (c == 1 || c == 2)
                    t = v.toDate().toString(Qt::ISODate);
                else if (c == 5)
                    t = QString::number(v.toDouble(), 'g', 15);
                // CSV quoting: inner quotes are doubled first, then the whole field is wrapped, so
                // AZI "MARE" becomes "AZI ""MARE""". Wrapping first would double the outer quotes
                // too.
                if (t.contains(u',') || t.contains(u'"'))
                    t = u'"' + t.replace(u"\""_s, u"\"\""_s) + u'"';
                fields << t;
            }
            out += fields.join(u',').toStdString() + "\r\n";
        }
        return out;
    }
};

TEST_F(Expiring, listsWhatSqlFindsInTheWindowSoonestFirst) {
    // The windows find 1, 3, 4, 5 and 5 contracts; the longest one still leaves out the lapsed
    // contract.
    for (const int days : {0, 5, 60, 61, 3660}) {
        SCOPED_TRACE(days);
        EXPECT_EQ(run({env.dataFolder, u"--days"_s, QString::number(days)}, 0), fromSql(days));
    }
    // The contracts themselves, for one window: the quoting and the suffix show.
    EXPECT_EQ(run({env.dataFolder, u"--days=5"_s}, 0),
              "NRCON,DATACON,EXPIRA,NUME1,NUME2,SUPRAFT\r\n"
              "7,2020-01-03,2026-05-20,\"AZI \"\"MARE\"\"\",AGRO SRL,0.0001\r\n"
              "1,2020-01-06,2026-05-25,ACELASI ZI,AGRO SRL,0\r\n"
              "12/B,2020-01-02,2026-05-25,\"POPESCU, ION\",AGRO SRL,2.5\r\n");
}

TEST_F(Expiring, daysComeFromTheSettingWhenNotGiven) {
    const store::Settings settings(env);
    // Nothing has been written to the setting yet, so the default applies.
    EXPECT_EQ(run({env.dataFolder}, 0), fromSql(contracts::DefaultExpiringDays));
    settings.WriteSetting(QLatin1StringView(contracts::ExpiringDaysSection),
                          QLatin1StringView(contracts::ExpiringDaysKey), u"5"_s);
    // The command picks up the new setting on its next run.
    EXPECT_EQ(run({env.dataFolder}, 0), fromSql(5));
    // A value on the command line wins over the stored 5.
    EXPECT_EQ(run({env.dataFolder, u"--days"_s, u"61"_s}, 0), fromSql(61));
}

// A malformed command line exits with 2, a folder that cannot be used with 1. The text looked for
// is only a fragment, so the full wording can change.
TEST_F(Expiring, wrongCommandLinesAndFoldersAreRefused) {
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "usage"},
        {{env.dataFolder, u"--days"_s}, 2, "usage"},
        {{env.dataFolder, u"--days"_s, u"-1"_s}, 2, "--days"},
        {{env.dataFolder, u"--days"_s, u"5 OR 1=1"_s}, 2, "--days"},
        {{env.dataFolder, u"--days=3"_s, u"--days=4"_s}, 2, "--days"},
        {{env.dataFolder, u"--zile"_s}, 2, "usage"},
        {{env.dataFolder, env.dataFolder}, 2, "usage"},
        {{root.filePath(u"nowhere"_s)}, 1, "no such folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        std::string errors;
        // A refusal leaves standard output empty; its explanation goes to the error stream only.
        EXPECT_EQ(run(c.args, c.code, &errors), "");
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
    }
    // The folder is still there but its contract table is not, which also gives code 1. This comes
    // last because the table is not put back.
    QDir(env.dataFolder).remove(u"Contract.DBF"_s);
    std::string errors;
    run({env.dataFolder}, 1, &errors);
    EXPECT_NE(errors.find("terragest-admin expiring:"), std::string::npos);
}

TEST(ExpiringDays, settingTextsGiveTheirDaysOrTheDefault) {
    QTemporaryDir root;
    store::Environment env;
    env.dataFolder = root.path();
    const store::Settings settings(env);
    const struct {
        // Text that is not a whole number, or is below 1, gives the default of 60. Spaces around
        // the number are ignored, and anything above 3660 is cut down to 3660.
        const char* text;
        int days;
    } cases[] = {{"", 60},    {"30", 30},  {" 15 ", 15},    {"0", 60},     {"-4", 60},
                 {"abc", 60}, {"7.5", 60}, {"99999", 3660}, {"3660", 3660}};
    for (const auto& c : cases) {
        // Each pass overwrites the same key, so expiringDays has to see the latest value through
        // the same settings object.
        settings.WriteSetting(QLatin1StringView(contracts::ExpiringDaysSection),
                              QLatin1StringView(contracts::ExpiringDaysKey),
                              QString::fromLatin1(c.text));
        EXPECT_EQ(contracts::expiringDays(settings), c.days) << c.text;
    }
}

TEST(ExpiringHint, countsAndDaysInRomanian) {
    const struct {
        // Romanian puts "de" between number and noun when the last two digits are 00 or 20 to 99:
        // 19 and 101 go without it, 20 and 120 take it. One contract and one day have forms of
        // their own, and no contracts give an empty text. The rule applies to the count and the
        // days separately, hence 20 contracts with a single day.
        int count, days;
        const char* text;
    } cases[] = {{0, 60, ""},
                 {1, 60, "Un contract expira in urmatoarele 60 de zile."},
                 {2, 60, "2 contracte expira in urmatoarele 60 de zile."},
                 {19, 19, "19 contracte expira in urmatoarele 19 zile."},
                 {20, 1, "20 de contracte expira in urmatoarea zi."},
                 {101, 102, "101 contracte expira in urmatoarele 102 zile."},
                 {120, 200, "120 de contracte expira in urmatoarele 200 de zile."}};
    for (const auto& c : cases)
        EXPECT_EQ(contracts::expiringHint(c.count, c.days), QString::fromUtf8(c.text));
}

} // namespace
