// The text and file helpers every window uses, and the fixed point of the administration constants.
#include "sql/text.h"
#include "store/adminsettings.h"
#include "store/files.h"
#include "testkit/programfolder.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates missing parent folders and replaces old content. A failed assertion leaves only this
// helper, and the calling test runs on.
void touch(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that can't be opened reads as empty, so tests that care about the difference also check
// that it exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What LibreOffice leaves beside a document it has open.
void holdOpen(const QString& path) {
    // For Rap0.xls this makes .~lock.Rap0.xls# in the same folder. The document itself is neither
    // created nor opened.
    const QFileInfo info(path);
    touch(info.absolutePath() + u"/.~lock."_s + info.fileName() + u'#', "user,host");
}

TEST(TextHelpers, cleanText) {
    // Quotes have to go before runs of spaces are joined: in the second case, removing the quote
    // leaves two spaces between a and b, which must end as one.
    const std::pair<QString, QString> cases[] = {
        {u"  Pop   Ion \"Vasile\"  "_s, u"Pop Ion Vasile"_s},
        {u"a \" b"_s, u"a b"_s},
        {u"\"\""_s, u""_s},
        {u"SC \"AGRO\" SRL"_s, u"SC AGRO SRL"_s},
        {QString(), QString()},
        // Comma-below letters as typed, cedilla letters as the tables hold them.
        {u"\u0218tefan \u021Aiganu \u0219i \u021B"_s, u"\u015Etefan \u0162iganu \u015Fi \u0163"_s},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(store::CleanText(in), out) << in.toStdString();
}

// Values bound to a statement: texts take the cedilla form, other values stay as they are.
TEST(TextHelpers, cedillaLettersOfBoundValues) {
    const QVariantList in{u"\u0219es"_s, 7, QDate(2020, 1, 2), QVariant()};
    const QVariantList out = store::CedillaLetters(in);
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0], QVariant(u"\u015Fes"_s));
    EXPECT_EQ(out[1], QVariant(7));
    EXPECT_EQ(out[2], QVariant(QDate(2020, 1, 2)));
    // A null value must stay null and not turn into an empty text.
    EXPECT_FALSE(out[3].isValid());
}

TEST(TextHelpers, joinConditions) {
    // The outer blanks go, and AND is put only where one group closes and the next opens.
    EXPECT_EQ(store::JoinConditions(u" (A=1)(B LIKE ?)(C<>2) "_s),
              u"(A=1) AND (B LIKE ?) AND (C<>2)"_s);
    // Nested brackets are kept as they are; only the outer groups are joined.
    EXPECT_EQ(store::JoinConditions(u"((A=1))((B=2))"_s), u"((A=1)) AND ((B=2))"_s);
    EXPECT_EQ(store::JoinConditions(u"(A=1)"_s), u"(A=1)"_s);
    EXPECT_EQ(store::JoinConditions(u"   "_s), QString());
}

TEST(TextHelpers, replaceAll_repeatsUntilNoneIsLeft) {
    struct Case {
        QString text, searched, replacement, expected;
    };
    // In the first case one pass turns aaa into aa and the next turns that into a. In the second,
    // four spaces become two, then one. An empty searched text leaves the input unchanged.
    const Case cases[] = {
        {u"aaa"_s, u"aa"_s, u"a"_s, u"a"_s},
        {u"a  b    c"_s, u"  "_s, u" "_s, u"a b c"_s},
        {u"[NUME] si [NUME]"_s, u"[NUME]"_s, u"POP"_s, u"POP si POP"_s},
        {u"abc"_s, QString(), u"x"_s, u"abc"_s},
        {u"abc"_s, u"z"_s, u"x"_s, u"abc"_s},
        // A replacement holding the searched text would never end: one pass instead.
        {u"ab"_s, u"a"_s, u"aa"_s, u"aab"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::ReplaceAll(c.text, c.searched, c.replacement), c.expected)
            << c.text.toStdString();
}

TEST(TextHelpers, roundHalfUp) {
    // Halves go towards the larger number, also below zero: -2.5 gives -2, where std::round would
    // give -3. -2.7 is nearer to -3 and goes there.
    const std::pair<double, double> cases[] = {{2.5, 3}, {2.49, 2},  {0, 0},     {1234.5, 1235},
                                               {0.4, 0}, {-2.5, -2}, {-2.7, -3}, {99.99, 100}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(store::RoundHalfUp(x), expected) << x;
}

class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.dir.isValid()); }
    testkit::ProgramFolder folder;
    // A reference, so a test that changes env changes the folder's own environment. It must be
    // declared after folder, which it is bound to.
    store::Environment& env = folder.env;
};

TEST_F(FileHelpers, makeTempFileName_skipsANameInUse_freesAnOldOne) {
    const QString n0 = folder.program(u"TmpSv0.sav"_s);
    touch(n0);
    holdOpen(n0);
    // Number 0 is locked, so the next number is tried.
    EXPECT_EQ(store::MakeTempFileName(env, u"TmpSv"_s, u".sav"_s), folder.program(u"TmpSv1.sav"_s));
    EXPECT_TRUE(QFile::exists(n0)) << "a file in use is never deleted";

    const QString r0 = folder.program(u"Rap0.xls"_s);
    touch(r0);
    // The caller gets a name that is free, not a file: the old one is gone and no new one is made.
    EXPECT_EQ(store::MakeTempFileName(env, u"Rap"_s, u".xls"_s), r0);
    EXPECT_FALSE(QFile::exists(r0)) << "the old file is deleted to free the name";
}

TEST_F(FileHelpers, makeTempFolder_reusesFreeFolder_skipsOneInUse) {
    const QString d0 = env.tempFolder + u"/DIR0"_s;
    // Leftovers of an earlier use without a lock file, so the folder may be emptied and handed out
    // again.
    touch(d0 + u"/Data/Contract.DBF"_s);
    EXPECT_EQ(store::MakeTempFolder(env, u"DIR"_s), d0);
    EXPECT_TRUE(QDir(d0).isEmpty()) << "the old content is gone";

    touch(d0 + u"/Rap0.xls"_s);
    // One locked document inside is enough to keep the whole folder from being emptied.
    holdOpen(d0 + u"/Rap0.xls"_s);
    EXPECT_EQ(store::MakeTempFolder(env, u"DIR"_s), env.tempFolder + u"/DIR1"_s);
    EXPECT_TRUE(QFile::exists(d0 + u"/Rap0.xls"_s));
    // Unlike MakeTempFileName, this call creates what it names.
    EXPECT_TRUE(QFileInfo(env.tempFolder + u"/DIR1"_s).isDir());

    // With a plain file in place of the temporary folder no subfolder can be made, under any
    // number. The search has to end with an empty result.
    env.tempFolder = folder.path(u"file-not-folder"_s);
    touch(env.tempFolder);
    EXPECT_EQ(store::MakeTempFolder(env, u"DIR"_s), QString());
}

TEST_F(FileHelpers, extractResource_writesBytes_refusesFileInUse) {
    const QString target = folder.path(u"Cen1.xls"_s);
    // Longer than the model, so a target that was overwritten but not cut would show a leftover
    // tail.
    touch(target, "old content that is longer than the model");
    ASSERT_TRUE(store::ExtractResourceToFile(u":/fixtures/sample.model"_s, target));
    EXPECT_EQ(readAll(target), readAll(TEST_SOURCE_DIR "/fixtures/sample.model"_L1));

    // The lock file stays while touch rewrites the document, since touch pays no heed to locks.
    holdOpen(target);
    touch(target, "edited by the user");
    EXPECT_FALSE(store::ExtractResourceToFile(u":/fixtures/sample.model"_s, target));
    EXPECT_EQ(readAll(target), "edited by the user");

    const QString other = folder.path(u"Other.xls"_s);
    EXPECT_FALSE(store::ExtractResourceToFile(u":/fixtures/missing.model"_s, other));
    // A missing resource must not leave an empty target behind.
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(store::ExtractResourceToFile(u":/fixtures/sample.model"_s,
                                              folder.path(u"no/such/folder/x.xls"_s)));
}

TEST_F(FileHelpers, moveFileByCopy) {
    const QString source = folder.path(u"a.bin"_s);
    QByteArray big(200000, '\0');
    // As 7 is odd, i * 7 runs through all 256 byte values, so zeros and line ends are copied too.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    touch(source, big);
    const QString target = folder.path(u"b.bin"_s);
    touch(target, "to be replaced");
    ASSERT_TRUE(store::MoveFileByCopy(source, target));
    EXPECT_EQ(readAll(target), big);
    EXPECT_FALSE(QFile::exists(source));

    // The first move has already removed the source.
    EXPECT_FALSE(store::MoveFileByCopy(source, folder.path(u"c.bin"_s))) << "no source";
    touch(source, "keep");
    // The target's folder does not exist, so the copy fails; the source may be deleted only after
    // a copy that succeeded.
    EXPECT_FALSE(store::MoveFileByCopy(source, folder.path(u"missing/c.bin"_s)));
    EXPECT_EQ(readAll(source), "keep");
}

TEST_F(FileHelpers, deleteFolderTree) {
    const QString tree = folder.path(u"tree"_s);
    touch(tree + u"/a/b/c.txt"_s);
    touch(tree + u"/d.txt"_s);
    EXPECT_TRUE(store::DeleteFolderTree(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(store::DeleteFolderTree(tree)) << "a folder that is gone counts as deleted";

    touch(tree + u"/a/open.xls"_s);
    touch(tree + u"/other.txt"_s);
    // The lock lies one level down, so the whole tree has to be searched before the first file is
    // deleted. Deleting on the way could already have removed other.txt.
    holdOpen(tree + u"/a/open.xls"_s);
    EXPECT_FALSE(store::DeleteFolderTree(tree));
    EXPECT_TRUE(QFile::exists(tree + u"/other.txt"_s)) << "nothing is deleted";

    // An empty, blank or relative path and the root itself are refused, as each could reach far
    // beyond a temporary folder.
    for (const QString& bad : {QString(), u"  "_s, u"relative/Temp"_s, u"/"_s})
        EXPECT_FALSE(store::DeleteFolderTree(bad)) << bad.toStdString();
}

} // namespace

TEST(AdminSettings, constantsAreFixedPointWithFourDecimals) {
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    // Values are scaled by 10000: 5.5 becomes 55000, and 1.23456 gives 12345.6, rounded to 12346.
    // Empty or non-numeric text gives no value, which is not the same as zero.
    const Case cases[] = {
        {"5.5", 55000},   {"60", 600000},     {"2300", 23000000}, {"0.0001", 1},
        {" 10 ", 100000}, {"1.23456", 12346}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(store::AdminSettings::fixedValue(QString::fromLatin1(c.text)), c.value);
    }
    // Shown back as typed, without trailing zeros.
    for (const qint64 v : {55000LL, 600000LL, 23000000LL, 1LL, 12346LL, 0LL}) {
        SCOPED_TRACE(v);
        // Zero needs a text of its own here, because an empty one would read back as no value.
        EXPECT_EQ(store::AdminSettings::fixedValue(store::AdminSettings::fixedText(v)), v);
    }
    EXPECT_EQ(store::AdminSettings::fixedText(55000), u"5.5"_s);
    EXPECT_EQ(store::AdminSettings::fixedText(23000000), u"2300"_s);
}
