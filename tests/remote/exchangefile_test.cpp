/*
 * Checks the text formats on disk: the service address, the request file that is sent and the
 * response file that comes back. Requests and responses share one layout, with key lines up to
 * /END followed by the raw bytes of the attachments in the order of their #ATTACH lines. The
 * response tests write a file by hand, read it with ReadResponseFile, and then look at both the
 * returned values and the folders, since reading also consumes the response file and may replace
 * the temp folder's content.
 */
#include "protocol/exchangefile.h"
#include "protocol/responsefile.h"
#include "protocol/servicediscovery.h"
#include "remotekit.h"

#include <gtest/gtest.h>

using namespace safety;
using remotetest::readAll;
using remotetest::writeAll;

// Lengths from 5 to 18 are accepted, and an empty result means that no host was found. The count
// covers the whole trimmed text, which is why "h.ro" passes when a second line follows although
// its own 4 characters would be too few.
TEST(AddressFile, namesTheHostOnlyWhenItsLengthFits) {
    struct Case {
        const char* text;
        const char* host;
    } cases[] = {
        {"a.ro", ""},                                 // 4 characters
        {"ab.ro", "ab.ro"},                           // 5
        {"  10.0.0.1 \r\n", "10.0.0.1"},              // trimmed first
        {"123456789012345678", "123456789012345678"}, // 18
        {"1234567890123456789", ""},                  // 19
        {"h.ro\r\nx", "h.ro"}, // two lines counted 4+2+1+2 = 9: the first line
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString expected = QLatin1String(c.host);
        EXPECT_EQ(serviceHostFromText(c.text), expected) << c.text;
    }
}

TEST(RequestFile, holdsTheCommandsTheAttachmentLinesAndTheBytes) {
    remotetest::ProgramFolder folder;
    const QString srv = folder.dir.filePath(QStringLiteral("Srv"));
    writeAll(srv, QByteArray("\x00\x01zz", 4));
    const QString request = folder.dir.filePath(QStringLiteral("Comanda0cmd"));
    // A missing attachment is skipped without an #ATTACH line and does not make the write fail.
    ASSERT_TRUE(WriteRequestFile(request, {QStringLiteral("/PUT_FILE Salvare ţ")},
                                 {srv, folder.dir.filePath(QStringLiteral("absent"))}));
    // Commands are written in a one-byte code page, so "ţ" becomes the single byte FE. The length
    // is given because the data contains a zero byte: 21 + 17 + 6 + 4 = 48.
    EXPECT_EQ(readAll(request),
              QByteArray("/PUT_FILE Salvare \xfe\r\n#ATTACH Srv : 4\r\n/END\r\n\x00\x01zz", 48));
}

namespace {

// One response text with the outcome expected from reading it; an empty extracted list also means
// that the temp folder must stay as it was.
struct ResponseCase {
    const char* name;
    QByteArray text;
    bool wrongPassword;
    int unconfirmed; // -1 unset, 0 confirmed, 1 unconfirmed
    QStringList extracted;
};

} // namespace

// Key names match in either letter case, but /CODCONF counts as unconfirmed only with a capital
// NO. A refused password ends the reading, so later keys stay unset. One bad name, repeated name
// or impossible size means that nothing is extracted. In the repeated-name cases the sizes 1 + 2
// match the three bytes "abc", so the name alone is the cause.
TEST(ResponseFile, appliesTheKeysAndCutsTheAttachmentsFromTheTail) {
    const QByteArray a1200(1200, 'A'), b300(300, 'B');
    const ResponseCase cases[] = {
        {"lower-case pass no", "/pass no\r\n/CODCONF NO\r\n/END\r\n", true, -1, {}},
        {"codconf no in lower case is confirmed", "/CODCONF no\r\n/END\r\n", false, 0, {}},
        {"codconf NO", "/codconf NO\r\n/END\r\n", false, 1, {}},
        {"two attachments",
         "#ATTACH Stoc.dbf : 1200\r\n#ATTACH 15 : 300\r\n/END\r\n" + a1200 + b300,
         false,
         -1,
         {QStringLiteral("Stoc.dbf"), QStringLiteral("15")}},
        {"pass no stops before the attachment",
         "/PASS NO\r\n#ATTACH x : 3\r\n/END\r\nabc",
         true,
         -1,
         {}},
        {"climbing name", "#ATTACH ../x : 3\r\n/END\r\nabc", false, -1, {}},
        {"drive name", "#ATTACH C:x : 3\r\n/END\r\nabc", false, -1, {}},
        {"dot dot", "#ATTACH .. : 3\r\n/END\r\nabc", false, -1, {}},
        // the second file of a name would silently replace the first
        {"one name twice", "#ATTACH x : 1\r\n#ATTACH x : 2\r\n/END\r\nabc", false, -1, {}},
        {"one name twice in other letter case",
         "#ATTACH Stoc.dbf : 1\r\n#ATTACH STOC.DBF : 2\r\n/END\r\nabc",
         false,
         -1,
         {}},
        {"size not a number", "#ATTACH x : 3k\r\n/END\r\nabc", false, -1, {}},
        {"sizes past the file", "#ATTACH x : 3000\r\n/END\r\nabc", false, -1, {}},
        {"keys after END ignored", "/END\r\n/CODCONF NO\r\n", false, -1, {}},
        {"last line is never a key", "/CODCONF NO", false, -1, {}},
    };
    for (const ResponseCase& c : cases) {
        remotetest::ProgramFolder folder;
        writeAll(folder.env.tempFolder + QStringLiteral("/old.txt"), "old");
        const QString response = folder.dir.filePath(QStringLiteral("Primit0.cmd"));
        writeAll(response, c.text);
        QStringList shown;
        const ResponseInfo info = ReadResponseFile(response, folder.env.tempFolder,
                                                   [&](const QString& m) { shown << m; });
        EXPECT_EQ(info.wrongPassword, c.wrongPassword) << c.name;
        // Folds the optional into one number, so that a key that never came (-1) differs from one
        // that came and said confirmed (0).
        EXPECT_EQ(info.unconfirmed.has_value() ? int(*info.unconfirmed) : -1, c.unconfirmed)
            << c.name;
        EXPECT_EQ(info.extracted, c.extracted) << c.name;
        // The response file is consumed in every case, including those where its attachments are
        // rejected.
        EXPECT_FALSE(QFile::exists(response)) << c.name;
        EXPECT_FALSE(QFile::exists(folder.dir.filePath(QStringLiteral("x")))) << c.name;
        const QStringList temp = QDir(folder.env.tempFolder).entryList(QDir::Files);
        if (c.extracted.isEmpty()) {
            EXPECT_EQ(temp, QStringList{QStringLiteral("old.txt")}) << c.name;
        }
    }
}

TEST(ResponseFile, extractsTheExactBytesAndShowsMessagesInOrder) {
    remotetest::ProgramFolder folder;
    const QByteArray a(1200, 'A'), b(300, 'B');
    const QString response = folder.dir.filePath(QStringLiteral("Primit0.cmd"));
    // The attachments are located by their sizes counted back from the end: the last 300 bytes
    // belong to "15" and the 1200 before them to Stoc.dbf. The key between the two messages must
    // not disturb their order.
    writeAll(response, "/MSG_DLG Salvarea a fost primita.\r\n/DATAIN 01.02.2026\r\n/MSG_DLG Doi\r\n"
                       "#ATTACH Stoc.dbf : 1200\r\n#ATTACH 15 : 300\r\n/END\r\n" +
                           a + b);
    QStringList shown;
    const ResponseInfo info =
        ReadResponseFile(response, folder.env.tempFolder, [&](const QString& m) { shown << m; });
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Salvarea a fost primita."), QStringLiteral("Doi")}));
    EXPECT_EQ(info.createdOn, QStringLiteral("01.02.2026"));
    EXPECT_EQ(readAll(folder.env.tempFolder + QStringLiteral("/Stoc.dbf")), a);
    EXPECT_EQ(readAll(folder.env.tempFolder + QStringLiteral("/15")), b);
}
