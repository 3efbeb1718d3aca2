// The two settings files: INI rules, numbers, encoding and the identifier counters.
#include "store/inifile.h"
#include "store/settings.h"
#include "testkit/childprocess.h"
#include "testkit/programfolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks store::Settings and store::IniFile on real files in a temporary folder, with
// Terragest.set in one subfolder and GMT.dII in the other. Tests write through Settings and
// compare the raw bytes, or place bytes with writeAll and read them through Settings. readAll
// gives an empty array when a file can't be opened, so a missing file shows up as a failed
// comparison. One test forks to have two processes advance the same counter.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT_TRUE returns from this helper only, so the calling test still runs on, with the
// failure recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.dir.isValid()); }
    QString setFile() const { return folder.data(u"Terragest.set"_s); }

    testkit::ProgramFolder folder;
    store::Environment& env = folder.env;
    // Built before SetUp fills env, and unwritableFile_writeThrows changes env again later, so
    // these tests rely on Settings seeing folder names that are set after its construction.
    store::Settings settings{env};
};

TEST_F(SettingsTest, missingFileOrKey_readsEmptyAndZero) {
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s), QString());
    EXPECT_EQ(settings.ReadSettingNumber(u"CONST"_s, u"LASTPACK"_s), 0);
    EXPECT_EQ(settings.ReadMachineSetting(u"SERVER"_s), QString());
    EXPECT_FALSE(QFile::exists(setFile())) << "reading must not create the file";
}

TEST_F(SettingsTest, write_createsFileAndSection_namesIgnoreCase) {
    settings.WriteSetting(u"CONST"_s, u"COMUNA"_s, u"VALEA LUNGA"_s);
    settings.WriteMachineSetting(u"telefon_fax"_s, u"0722"_s);
    EXPECT_EQ(settings.ReadSetting(u"const"_s, u"Comuna"_s), u"VALEA LUNGA"_s);
    EXPECT_EQ(settings.ReadMachineSetting(u"Telefon_fax"_s), u"0722"_s);
    // The section [47] isn't passed in by the caller. The key keeps the letter case of its first
    // write, and lines end in CR LF.
    EXPECT_EQ(readAll(env.windowsFolder + u"/GMT.dII"_s), "[47]\r\ntelefon_fax=0722\r\n");
    // Writing with other letter case changes the same key, not a second one.
    settings.WriteMachineSetting(u"TELEFON_FAX"_s, u"0733"_s);
    EXPECT_EQ(readAll(env.windowsFolder + u"/GMT.dII"_s), "[47]\r\ntelefon_fax=0733\r\n");
}

TEST_F(SettingsTest, write_keepsCommentsOtherSectionsAndKeys) {
    // The input has bare LF line ends, a section spelled Const and spaces around one equals sign,
    // to show which of these a write changes.
    writeAll(setFile(), "; made by hand\n[INDEX]\nIDCON=12\n\n[Const]\nComuna = SAT\n"
                        "; keep me\nJUDET=3\n\n[GRAU]\nEXISTA=DA\n");
    settings.WriteSetting(u"CONST"_s, u"JUDET"_s, u"7"_s);
    settings.WriteSetting(u"CONST"_s, u"TIPLOC"_s, u"1"_s);
    settings.WriteSetting(u"TEMP"_s, u"NUME1"_s, u"POP ION"_s);
    // JUDET changes in place, TIPLOC goes below the last key of its section but above the blank
    // line, and the new TEMP section is added at the end after a blank line. Line ends become CR
    // LF throughout, while "Comuna = SAT" keeps its spaces.
    EXPECT_EQ(readAll(setFile()),
              "; made by hand\r\n[INDEX]\r\nIDCON=12\r\n\r\n[Const]\r\nComuna = SAT\r\n"
              "; keep me\r\nJUDET=7\r\nTIPLOC=1\r\n\r\n[GRAU]\r\nEXISTA=DA\r\n\r\n"
              "[TEMP]\r\nNUME1=POP ION\r\n");
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s), u"SAT"_s) << "values are trimmed";
}

TEST_F(SettingsTest, firstSectionAndKeyWin_commentsAreNoKeys) {
    writeAll(setFile(), "[A]\n;K=comment\nK=first\nK=second\n[a]\nK=other\n");
    EXPECT_EQ(settings.ReadSetting(u"A"_s, u"K"_s), u"first"_s);
    EXPECT_EQ(settings.ReadSetting(u"A"_s, u";K"_s), QString());
    // A write must land on the same line a read finds: the first K of the first section A. The
    // second K and the later [a] stay as they were.
    settings.WriteSetting(u"a"_s, u"k"_s, u"new"_s);
    EXPECT_EQ(readAll(setFile()), "[A]\r\n;K=comment\r\nK=new\r\nK=second\r\n[a]\r\nK=other\r\n");
}

TEST_F(SettingsTest, lineBreaksInValueOrName_neverCreateKeysOrSections) {
    // Each CR and each LF becomes one space, so the pair in "kg\r\n[INDEX]" turns into two spaces
    // and the single LF before IDCON into one. Without this the value would add an [INDEX] section
    // with its own IDCON to the file.
    settings.WriteSetting(u"P\r\n[INDEX]"_s, u"UM"_s, u"kg\r\n[INDEX]\nIDCON=999\rX=1"_s);
    store::IniFile ini = store::IniFile::load(setFile());
    EXPECT_EQ(ini.sections(), QStringList{u"P  [INDEX]"_s});
    EXPECT_EQ(settings.ReadSetting(u"INDEX"_s, u"IDCON"_s), QString());
    EXPECT_EQ(settings.ReadSetting(u"P  [INDEX]"_s, u"UM"_s), u"kg  [INDEX] IDCON=999 X=1"_s);
}

TEST_F(SettingsTest, numbers_shortestFormAndLettersReadZero) {
    struct Case {
        qint64 fixedPoint;
        const char* text;
    };
    // Numbers are held as whole ten-thousandths: 55000 is 5.5 and 1 is 0.0001. Trailing zeros are
    // not written, nor is the point when no decimals are left, as 23000000 gives "2300".
    const Case cases[] = {{23000000, "2300"}, {55000, "5.5"},  {10134, "1.0134"}, {0, "0"},
                          {1, "0.0001"},      {-5000, "-0.5"}, {600000, "60"},    {10500, "1.05"}};
    for (const Case& c : cases) {
        settings.WriteSettingNumber(u"CONST"_s, u"N"_s, c.fixedPoint);
        EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"N"_s), QLatin1String(c.text));
        EXPECT_EQ(settings.ReadSettingNumber(u"CONST"_s, u"N"_s), c.fixedPoint) << c.text;
    }
    // Text that isn't a plain number reads as 0, and that includes a decimal comma and the words
    // nan and inf. A fifth decimal is rounded: 1.00005 is 10000.5 ten-thousandths and reads as
    // 10001.
    const std::pair<const char*, qint64> reads[] = {
        {"5.5", 55000},     {"CINCI", 0}, {"", 0},    {"5,5", 0},    {" 12 ", 120000},
        {"1.00005", 10001}, {"nan", 0},   {"inf", 0}, {"-3", -30000}};
    for (const auto& [text, expected] : reads) {
        settings.WriteSetting(u"CONST"_s, u"N"_s, QLatin1String(text));
        EXPECT_EQ(settings.ReadSettingNumber(u"CONST"_s, u"N"_s), expected) << text;
    }
}

TEST_F(SettingsTest, encoding_1250WhenItFits_utf8WithMarkOtherwise) {
    // Ş with cedilla is in 1250 (0xAA): the file stays 1250 for the programs that share it.
    settings.WriteSetting(u"CONST"_s, u"COMUNA"_s, u"BRAŞOV"_s);
    EXPECT_EQ(readAll(setFile()), "[CONST]\r\nCOMUNA=BRA\xAAOV\r\n");
    // Comma-below Ș as the keyboard types it is remembered as the cedilla letter, the one form
    // typed text is compared in: the file stays 1250.
    settings.WriteSetting(u"CONST"_s, u"LOC"_s, u"Șoimuș"_s);
    EXPECT_EQ(readAll(setFile()), "[CONST]\r\nCOMUNA=BRA\xAAOV\r\nLOC=\xAAoimu\xBA\r\n");
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"LOC"_s), u"Şoimuş"_s);
    // Cyrillic is not in 1250: the whole file is written as UTF-8 with a mark, and the value
    // comes back exactly.
    settings.WriteSetting(u"CONST"_s, u"EM"_s, u"Дом"_s);
    EXPECT_TRUE(readAll(setFile()).startsWith("\xEF\xBB\xBF[CONST]"));
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"EM"_s), u"Дом"_s);
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s), u"BRAŞOV"_s);
    // A file an older installation wrote in 1250 reads as Romanian letters.
    writeAll(setFile(), "[TEMP]\nNUME1=\xC3RM\xE3\xFE\n");
    // In 1250 the bytes C3, E3 and FE are Ă, ă and ţ. The file has no mark, so it must not be read
    // as UTF-8.
    EXPECT_EQ(settings.ReadSetting(u"TEMP"_s, u"NUME1"_s), u"ĂRMăţ"_s);
}

TEST_F(SettingsTest, caseBlindFileName_isFound) {
    writeAll(env.dataFolder + u"/TERRAGEST.SET"_s, "[CONST]\nCOMUNA=X\n");
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"COMUNA"_s), u"X"_s);
    settings.WriteSetting(u"CONST"_s, u"JUDET"_s, u"2"_s);
    // Written into that file: no second one beside it (Windows' folders are blind to case).
    const QRegularExpression named(u"^terragest\\.set$"_s,
                                   QRegularExpression::CaseInsensitiveOption);
    EXPECT_EQ(QDir(env.dataFolder).entryList(QDir::Files).filter(named),
              QStringList{u"TERRAGEST.SET"_s});
    EXPECT_EQ(settings.ReadSetting(u"CONST"_s, u"JUDET"_s), u"2"_s);
}

TEST_F(SettingsTest, counters_startAtOneAndAdvance) {
    // The file holds the next identifier to hand out, not the last one used. NextId returns it and
    // stores one more, so after 1 and 2 the stored value is 3.
    EXPECT_EQ(settings.PeekId(u"IDCON"_s), u"1"_s);
    EXPECT_EQ(settings.NextId(u"IDCON"_s), u"1"_s);
    EXPECT_EQ(settings.NextId(u"IDCON"_s), u"2"_s);
    EXPECT_EQ(settings.PeekId(u"IDCON"_s), u"3"_s);
    EXPECT_EQ(settings.PeekId(u"IDCON"_s), u"3"_s) << "peeking does not advance";
    EXPECT_EQ(settings.ReadSetting(u"INDEX"_s, u"IDCON"_s), u"3"_s);

    settings.WriteSetting(u"INDEX"_s, u"IDPARC"_s, u"0"_s);
    EXPECT_EQ(settings.NextId(u"IDPARC"_s), u"1"_s) << "zero counts as 1";
    settings.SetIdCounter(u"IDPARC"_s, 58);
    EXPECT_EQ(settings.NextId(u"IDPARC"_s), u"58"_s);
    // NextId gave 58 and stored 59, which reads as 590000 in ten-thousandths.
    EXPECT_EQ(settings.ReadSettingNumber(u"INDEX"_s, u"IDPARC"_s), 590000);
}

TEST_F(SettingsTest, unwritableFile_writeThrows) {
    env.dataFolder = folder.path(u"missing/folder"_s);
    EXPECT_THROW(settings.WriteSetting(u"CONST"_s, u"X"_s, u"1"_s), std::exception);
    EXPECT_THROW(settings.NextId(u"IDCON"_s), std::exception);
    env.windowsFolder.clear(); // not decided: never the file system's root
    EXPECT_EQ(settings.ReadMachineSetting(u"SERVER"_s), QString());
    EXPECT_THROW(settings.WriteMachineSetting(u"SERVER"_s, u"x"_s), std::exception);
}

// `count` identifiers of IDLOG from the data folder `dataFolder`, one a line into `outFile`.
bool handOutIds(const QString& dataFolder, const QString& outFile, int count) {
    store::Environment env;
    env.dataFolder = dataFolder;
    store::Settings settings{env};
    QFile out(outFile);
    bool ok = out.open(QIODevice::WriteOnly);
    for (int i = 0; ok && i < count; ++i)
        ok = out.write(settings.NextId(u"IDLOG"_s).toLatin1() + '\n') > 0;
    return ok && out.flush();
}

constexpr int PerProcess = 500;

// Another process handing out PerProcess identifiers of the data folder (the first argument) into
// the file of the second.
TESTKIT_CHILD_ROLE(handOutIds) {
    return handOutIds(arguments.at(0), arguments.at(1), PerProcess) ? 0 : 1;
}

TEST_F(SettingsTest, nextId_twoProcesses_handOutDistinctIds) {
    testkit::ChildProcess first("handOutIds", {env.dataFolder, folder.path(u"ids0"_s)});
    testkit::ChildProcess second("handOutIds", {env.dataFolder, folder.path(u"ids1"_s)});
    ASSERT_EQ(first.wait(), 0);
    ASSERT_EQ(second.wait(), 0);
    QSet<QByteArray> ids;
    for (int p = 0; p < 2; ++p)
        for (const QByteArray& id : readAll(folder.path(u"ids"_s + QString::number(p))).split('\n'))
            if (!id.isEmpty())
                ids.insert(id);
    EXPECT_EQ(ids.size(), 2 * PerProcess);
    EXPECT_EQ(settings.PeekId(u"IDLOG"_s), QString::number(2 * PerProcess + 1));
}

} // namespace

// A U+FEFF at the start of the text, after the byte-order mark, is text: each rewrite keeps it,
// so a line that was no section header never becomes one (a case the fuzzer found).
TEST(IniFileMark, aMarkCharacterAfterTheByteOrderMarkSurvivesRewrites) {
    const QByteArray mark("\xEF\xBB\xBF", 3);
    // The first mark is the byte-order mark and the other two are text, so the line starts with
    // U+FEFF instead of a bracket. If each rewrite lost one mark, the third round would start with
    // a single mark and find section A.
    store::IniFile ini = store::IniFile::fromBytes(mark + mark + mark + "[A]\r\nK=1\r\n");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(ini.sections().isEmpty());
        EXPECT_FALSE(ini.value(QStringLiteral("A"), QStringLiteral("K")).has_value());
        const QByteArray bytes = ini.toBytes();
        EXPECT_TRUE(bytes.startsWith(mark + mark + mark + "[A]")) << bytes.toHex().toStdString();
        ini = store::IniFile::fromBytes(bytes);
    }
}
