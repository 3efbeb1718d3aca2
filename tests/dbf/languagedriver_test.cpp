// The language-driver byte decides the code page of a table's texts: the drivers that name
// Windows 1252 read and write 1252, every other one 1250, and the table says which it uses.
#include "testutil.h"

#include "dbf/codepage.h"

using namespace dbftest;
using dbf::CodePage;
using dbf::Value;

namespace {

// The same three bytes read differently in the two code pages.
const std::string kStored = "\xE3\xD1\x8C";

std::string tableWithDriver(const TempDir& dir, unsigned char driver) {
    RawTable t;
    t.languageDriver = driver;
    t.fields = {{"NUME", 'C', 10}};
    t.records = {kStored};
    const std::string path = dir.file("T.DBF");
    writeAll(path, t.bytes());
    return path;
}

} // namespace

TEST(LanguageDriver, NamesTheCodePageTextsAreReadIn) {
    const struct {
        unsigned char driver;
        CodePage page;
        const char* text;
    } cases[] = {
        {0x03, CodePage::Cp1252, "ãÑŒ"}, {0x57, CodePage::Cp1252, "ãÑŒ"},
        {0x58, CodePage::Cp1252, "ãÑŒ"}, {0x59, CodePage::Cp1252, "ãÑŒ"},
        {0xC8, CodePage::Cp1250, "ăŃŚ"}, {0x00, CodePage::Cp1250, "ăŃŚ"},
        {0x64, CodePage::Cp1250, "ăŃŚ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        TempDir dir;
        dbf::Table t(tableWithDriver(dir, c.driver));
        EXPECT_EQ(t.codePage(), c.page);
        EXPECT_EQ(t.read(0).values[0], Value(std::string(c.text)));
        std::vector<char> raw;
        ASSERT_EQ(t.readRaw(0, 1, raw), 1u);
        EXPECT_EQ(t.storedText(raw.data(), 0), kStored);
    }
}

TEST(LanguageDriver, A1252TableIsWrittenIn1252AndKeepsItsDriver) {
    TempDir dir;
    const std::string path = tableWithDriver(dir, 0x03);
    {
        dbf::Table t(path, dbf::OpenMode::ReadWrite);
        t.append({text("Ñandú €")});
        t.apply({{dbf::Change::Kind::Update, 0, {text("Œuvre")}, {}}});
        // Romanian letters have no place in 1252 (neither form of ș): refused, nothing written.
        try {
            t.append({text("Țară")});
            ADD_FAILURE() << "a text 1252 cannot hold was written";
        } catch (const dbf::DbError& e) {
            EXPECT_NE(e.message().find("code page 1252"), std::string::npos) << e.message();
        }
        EXPECT_EQ(t.recordCount(), 2u);
    }
    const std::string bytes = readAll(path);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0x03);
    const std::size_t data = 32 + 32 + 1;
    EXPECT_EQ(bytes.substr(data, 11), " \x8Cuvre     ");
    EXPECT_EQ(bytes.substr(data + 11, 11), " \xD1"
                                           "and\xFA \x80   ");
}

TEST(LanguageDriver, CodePagesMapTheirOwnLettersAndRefuseWhatTheyLack) {
    // 0x81 holds nothing in either; 0x8D nothing in 1252 (Ť in 1250).
    std::string out;
    dbf::codepage::decodeAppend(CodePage::Cp1252, "\x81\x8D\x9F\xFF", out);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD"
                   "Ÿÿ");
    out.clear();
    dbf::codepage::decodeAppend(CodePage::Cp1250, "\x8D\x9F\xFF", out);
    EXPECT_EQ(out, "Ťź˙");
    std::u16string wide(3, u'\0');
    dbf::codepage::decodeUtf16(CodePage::Cp1252, "\x80\xE3z", wide.data());
    EXPECT_EQ(wide, u"€ãz");
    EXPECT_EQ(dbf::codepage::encode(CodePage::Cp1252, "ÿŸ€"), std::string("\xFF\x9F\x80"));
    EXPECT_FALSE(dbf::codepage::encode(CodePage::Cp1252, "ş"));
    EXPECT_FALSE(dbf::codepage::canEncode(CodePage::Cp1252, "ă"));
    EXPECT_TRUE(dbf::codepage::canEncode(CodePage::Cp1250, "ă"));
}
