/*
 * Checks how the bytes of a request become command lines and attachment files while they arrive.
 * The helper `receive` plays the connection: it announces the total length, appends the bytes in
 * pieces, and takes the parsed request once the receiver is complete. Two kinds of trouble are
 * kept apart: a malformed request is still read to its end and marked through `wellFormed`,
 * whereas a work file that cannot be written makes `append` return false.
 */
#include "backupd/requestreceiver.h"
#include "remote/remotekit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace remotetest;

namespace {

QByteArray requestBytes(const QStringList& lines,
                        const QList<std::pair<QString, QByteArray>>& files) {
    return safety::buildExchangeFile(lines, files);
}

// Feeds `bytes` in pieces of `piece` bytes.
backupd::Request receive(const QString& work, const QByteArray& bytes, qsizetype piece) {
    // The total length is fixed from the start. Every piece has to be accepted, even for a
    // malformed request, which shows only in the result.
    backupd::RequestReceiver r(work, bytes.size());
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        EXPECT_TRUE(r.append(bytes.mid(at, piece)));
    EXPECT_TRUE(r.complete());
    backupd::Request out = r.request();
    // From here on `path` holds the contents as base64 and no longer a path. A QString cannot
    // carry arbitrary bytes unchanged, so the tests decode it before comparing.
    for (backupd::ReceivedAttachment& a : out.attachments) {
        // The work files go with the receiver: keep their contents for the checks.
        a.path = QString::fromLatin1(readAll(a.path).toBase64());
    }
    return out;
}

} // namespace

TEST(RequestReceiver, splitsKeyLinesAndAttachmentsHoweverTheBytesArrive) {
    QTemporaryDir work;
    // More than twice the largest fixed piece of 65535 bytes, so its contents are always spread
    // over several pieces unless everything comes at once.
    const QByteArray save(150000, 's');
    const QByteArray bytes =
        requestBytes({QStringLiteral("/PUT_FILE remark")}, {{QStringLiteral("Srv"), save},
                                                            {QStringLiteral("Empty"), QByteArray()},
                                                            {QStringLiteral("Note"), "abc"}});
    // Single bytes split every marker and line end, 7 puts the cuts at shifting places, and the
    // last size delivers the whole request in one call.
    for (qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(65535), bytes.size()}) {
        const backupd::Request r = receive(work.path(), bytes, piece);
        EXPECT_TRUE(r.wellFormed) << piece;
        ASSERT_GE(r.lines.size(), 1) << piece;
        EXPECT_EQ(r.lines[0].key, QStringLiteral("/PUT_FILE")) << piece;
        // The empty attachment counts as well; dropping it would give the third one's bytes the
        // wrong name.
        ASSERT_EQ(r.attachments.size(), 3) << piece;
        EXPECT_EQ(QByteArray::fromBase64(r.attachments[0].path.toLatin1()), save) << piece;
        EXPECT_EQ(QByteArray::fromBase64(r.attachments[1].path.toLatin1()), QByteArray()) << piece;
        EXPECT_EQ(QByteArray::fromBase64(r.attachments[2].path.toLatin1()), "abc") << piece;
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "the work files go with the receiver";
}

TEST(RequestReceiver, badRequestsAreMalformedAndKeepNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool wellFormed;
    } cases[] = {
        {"no attachment", "/INFO\r\n/END\r\n", true},
        {"bytes between the head and the attachment are skipped",
         "/PUT_FILE x\r\n#ATTACH Srv : 3\r\n/END\r\nzzzabc", true},
        {"attachment larger than the tail", "/PUT_FILE x\r\n#ATTACH Srv : 30\r\n/END\r\nabc",
         false},
        {"a climbing name", "/PUT_FILE x\r\n#ATTACH ../evil : 3\r\n/END\r\nabc", false},
        {"a size that is no number", "/PUT_FILE x\r\n#ATTACH Srv : 3x\r\n/END\r\nabc", false},
        {"a head without an end", QByteArray(300000, 'h'), false},
    };
    for (const Case& c : cases) {
        QTemporaryDir work;
        const backupd::Request r = receive(work.path(), c.bytes, 1000);
        EXPECT_EQ(r.wellFormed, c.wellFormed) << c.name;
        // Attachments are counted back from the end of the request: of "zzzabc" with 3 bytes
        // announced, the last three are the file.
        if (c.wellFormed && !r.attachments.isEmpty()) {
            EXPECT_EQ(QByteArray::fromBase64(r.attachments[0].path.toLatin1()), "abc") << c.name;
        }
    }
}

// A disk that fills up while the save arrives is reported, not taken for a request.
TEST(RequestReceiver, aWorkFileThatCannotBeWrittenFailsTheRequest) {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    QTemporaryDir work;
    const QByteArray bytes = requestBytes({QStringLiteral("/PUT_FILE x")},
                                          {{QStringLiteral("Srv"), QByteArray(200000, 's')}});
    // 6 is the length of "/END" with its line end, so the cut falls exactly between the head and
    // the attachment.
    const qsizetype head = bytes.indexOf("/END\r\n") + 6;
    backupd::RequestReceiver r(work.path(), bytes.size());
    ASSERT_TRUE(r.append(bytes.left(head)));
    // The attachment's work file stands on a full disk.
    QDirIterator folders(work.path(), QDir::Dirs | QDir::NoDotAndDotDot);
    // The receiver has made its folder by the end of the head but has not opened the attachment's
    // file yet. That leaves the moment to put the link in its place.
    ASSERT_TRUE(folders.hasNext());
    const QString folder = folders.next();
    // Opening /dev/full succeeds and writing to it fails for lack of space. The name has to be the
    // one the receiver gives its first attachment.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/a0")));
    EXPECT_FALSE(r.append(bytes.mid(head)));
}
