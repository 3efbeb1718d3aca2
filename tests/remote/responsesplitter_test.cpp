#include "protocol/responsefile.h"
#include "protocol/responsesplitter.h"
#include "remotekit.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

using namespace safety;
using remotetest::readAll;
using remotetest::writeAll;

namespace {

// What reading a response left: its meaning and every file of the temp folder with its bytes.
struct Outcome {
    ResponseInfo info;
    QMap<QString, QByteArray> temp;
};

void expectSame(const Outcome& got, const Outcome& want, const std::string& where) {
    EXPECT_EQ(got.info.wrongPassword, want.info.wrongPassword) << where;
    EXPECT_EQ(got.info.unconfirmed, want.info.unconfirmed) << where;
    EXPECT_EQ(got.info.messages, want.info.messages) << where;
    EXPECT_EQ(got.info.extracted, want.info.extracted) << where;
    EXPECT_EQ(got.info.attachmentsRefused, want.info.attachmentsRefused) << where;
    EXPECT_EQ(got.temp, want.temp) << where;
}

// One program folder whose temp folder holds a file from before, read again for each try.
class Reader {
public:
    remotetest::ProgramFolder folder;
    const QString response = folder.dir.filePath(QStringLiteral("Primit0.cmd"));

    void reset() {
        QDir temp(folder.env.tempFolder);
        for (const QString& name : temp.entryList(QDir::Files))
            temp.remove(name);
        writeAll(temp.filePath(QStringLiteral("old.txt")), "old");
    }
    Outcome read() {
        Outcome out;
        out.info = ReadResponseFile(response, folder.env.tempFolder, nullptr);
        const QDir temp(folder.env.tempFolder);
        for (const QString& name : temp.entryList(QDir::Files))
            out.temp[name] = readAll(temp.filePath(name));
        EXPECT_FALSE(QFileInfo::exists(response));
        EXPECT_FALSE(QFileInfo::exists(attachmentFolderOf(response)));
        return out;
    }
    // The response as a file of its own, taken apart from its tail.
    Outcome whole(const QByteArray& bytes) {
        reset();
        writeAll(response, bytes);
        return read();
    }
    // The response fed to a splitter in the pieces that `cuts` (ascending offsets) make.
    Outcome pieces(const QByteArray& bytes, const QList<qsizetype>& cuts, bool* split = nullptr) {
        reset();
        ResponseSplitter splitter(response, bytes.size());
        EXPECT_TRUE(splitter.open());
        qsizetype from = 0;
        QList<qsizetype> ends = cuts;
        ends << bytes.size();
        for (qsizetype to : ends) {
            EXPECT_TRUE(splitter.append(QByteArrayView(bytes).sliced(from, to - from)));
            from = to;
        }
        EXPECT_TRUE(splitter.complete());
        EXPECT_TRUE(splitter.close());
        if (split)
            *split = splitter.split();
        return read();
    }
};

struct SplitCase {
    const char* name;
    QByteArray text;
    bool split; // taken apart as it comes, else written whole
};

const QByteArray TwoBackToBack =
    "/PASS OK\r\n/MSG_DLG Gata\r\n#ATTACH Stoc.dbf : 7\r\n#ATTACH 15 : 5\r\n/END\r\nAAAAAAABBBBB";

QList<SplitCase> splitCases() {
    return {
        {"two attachments back to back", TwoBackToBack, true},
        {"an empty attachment between two",
         "#ATTACH a : 3\r\n#ATTACH gol : 0\r\n#ATTACH b : 2\r\n/END\r\naaabb", true},
        {"bytes before the attachments are skipped", "#ATTACH x : 3\r\n/END\r\nzzzabc", true},
        {"lines ended by LF alone", "/CODCONF NO\n#ATTACH x : 3\n /end \nabc", true},
        {"wrong password", "/PASS NO\r\n#ATTACH x : 3\r\n/END\r\nabc", false},
        {"a size past the announced bytes", "#ATTACH x : 30\r\n/END\r\nabc", false},
        {"a climbing name", "#ATTACH ../x : 3\r\n/END\r\nabc", false},
        {"one name twice in other letter case", "#ATTACH x : 1\r\n#ATTACH X : 2\r\n/END\r\nabc",
         false},
        {"a size that is not a number", "#ATTACH x : 3k\r\n/END\r\nabc", false},
        {"no END line", "#ATTACH x : 3\r\nzzabc", false},
        {"END as the last line", "/CODCONF NO\r\n/END\r\n", false},
        {"attachments of no bytes", "#ATTACH gol : 0\r\n/END\r\n", false},
        {"nothing", "", false},
    };
}

} // namespace

// Whatever pieces a response arrives in, reading it gives what reading the whole file gives.
TEST(ResponseSplitter, anyPiecesReadAsTheWholeFile) {
    for (const SplitCase& c : splitCases()) {
        Reader reader;
        const Outcome want = reader.whole(c.text);
        bool split = false;
        expectSame(reader.pieces(c.text, {}, &split), want, c.name);
        EXPECT_EQ(split, c.split) << c.name;
        for (qsizetype k = 0; k <= c.text.size(); ++k)
            expectSame(reader.pieces(c.text, {k}), want,
                       std::string(c.name) + " cut at " + std::to_string(k));
        QList<qsizetype> bytes;
        for (qsizetype k = 1; k < c.text.size(); ++k)
            bytes << k;
        expectSame(reader.pieces(c.text, bytes), want, std::string(c.name) + " byte by byte");
    }
}

TEST(ResponseSplitter, twoAttachmentsAtEveryPairOfCuts) {
    Reader reader;
    const qsizetype n = TwoBackToBack.size();
    for (qsizetype i = 0; i <= n; ++i)
        for (qsizetype j = i; j <= n; ++j) {
            const Outcome got = reader.pieces(TwoBackToBack, {i, j});
            const std::string where = "cuts " + std::to_string(i) + " " + std::to_string(j);
            EXPECT_EQ(got.info.extracted,
                      (QStringList{QStringLiteral("Stoc.dbf"), QStringLiteral("15")}))
                << where;
            EXPECT_EQ(got.info.messages, QStringList{QStringLiteral("Gata")}) << where;
            EXPECT_EQ(got.temp.value(QStringLiteral("Stoc.dbf")), "AAAAAAA") << where;
            EXPECT_EQ(got.temp.value(QStringLiteral("15")), "BBBBB") << where;
            EXPECT_FALSE(got.temp.contains(QStringLiteral("old.txt"))) << where;
        }
}

// The key lines are read as from the file: a line past the limit ends them, so the attachment
// named after it is not split off (and the file reader does not take it either).
TEST(ResponseSplitter, aKeyLinePastTheLimitIsWrittenWhole) {
    Reader reader;
    for (const qsizetype length : {qsizetype(MaxLineLength) - 3, qsizetype(MaxLineLength) - 2}) {
        const QByteArray text =
            QByteArray(length, 'k') + "\r\n#ATTACH x : 3\r\n/END\r\nabc"; // line: length + 2
        const Outcome want = reader.whole(text);
        bool split = false;
        const std::string where = "line of " + std::to_string(length + 2);
        expectSame(reader.pieces(text, {length / 2, length + 1}, &split), want, where);
        EXPECT_EQ(split, length + 2 < MaxLineLength) << where;
        EXPECT_EQ(want.info.extracted.size(), length + 2 < MaxLineLength ? 1 : 0) << where;
    }
}

// A response cut anywhere inside its attachments (the exchange broke, the program stopped) is
// never taken for a whole one: nothing is extracted and the temp folder keeps what it had.
TEST(ResponseSplitter, aResponseCutShortIsNeverTakenWhole) {
    Reader reader;
    const qsizetype head = TwoBackToBack.indexOf("/END\r\n") + 6;
    for (qsizetype cut = head; cut < TwoBackToBack.size(); ++cut) {
        reader.reset();
        {
            ResponseSplitter splitter(reader.response, TwoBackToBack.size());
            ASSERT_TRUE(splitter.open());
            ASSERT_TRUE(splitter.append(QByteArrayView(TwoBackToBack).first(cut)));
            EXPECT_FALSE(splitter.complete());
            EXPECT_TRUE(splitter.split());
        } // left as a stopped program leaves it
        const Outcome got = reader.read();
        const std::string where = "cut at " + std::to_string(cut);
        EXPECT_TRUE(got.info.extracted.isEmpty()) << where;
        EXPECT_TRUE(got.info.attachmentsRefused) << where;
        EXPECT_EQ(got.temp.keys(), QStringList{QStringLiteral("old.txt")}) << where;
    }
}

TEST(ResponseSplitter, bytesPastTheAnnouncedLengthAreRefused) {
    Reader reader;
    ResponseSplitter splitter(reader.response, TwoBackToBack.size() - 1);
    ASSERT_TRUE(splitter.open());
    EXPECT_TRUE(splitter.append(QByteArrayView(TwoBackToBack).first(10)));
    EXPECT_FALSE(splitter.append(QByteArrayView(TwoBackToBack).sliced(10)));
    splitter.discard();
    EXPECT_FALSE(QFileInfo::exists(reader.response));
    EXPECT_FALSE(QFileInfo::exists(attachmentFolderOf(reader.response)));
}

// Attachments left beside the response file by an earlier, stopped exchange must not stand in for
// the ones of a response now written whole (here: its size is past the bytes that follow).
TEST(ResponseSplitter, attachmentsLeftFromBeforeAreRemovedFirst) {
    Reader reader;
    const QString folder = attachmentFolderOf(reader.response);
    QDir().mkpath(folder);
    writeAll(folder + QStringLiteral("/x"), QByteArray(30, 'o'));
    bool split = true;
    const Outcome got = reader.pieces("#ATTACH x : 30\r\n/END\r\nabc", {}, &split);
    EXPECT_FALSE(split);
    EXPECT_TRUE(got.info.extracted.isEmpty());
    EXPECT_TRUE(got.info.attachmentsRefused);
    EXPECT_EQ(got.temp.keys(), QStringList{QStringLiteral("old.txt")});
}

TEST(ResponseSplitter, discardRemovesTheResponseAndItsAttachments) {
    Reader reader;
    ResponseSplitter splitter(reader.response, TwoBackToBack.size());
    ASSERT_TRUE(splitter.open());
    ASSERT_TRUE(splitter.append(QByteArrayView(TwoBackToBack).first(TwoBackToBack.size() - 3)));
    ASSERT_TRUE(QFileInfo::exists(attachmentFolderOf(reader.response) + QStringLiteral("/15")));
    splitter.discard();
    EXPECT_FALSE(QFileInfo::exists(reader.response));
    EXPECT_FALSE(QFileInfo::exists(attachmentFolderOf(reader.response)));
}
