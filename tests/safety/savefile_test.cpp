// The save-file format: what a pack holds, that unpacking gives the files back, that the number
// of compressing threads never changes a byte, and that no entry can write outside its folder.
#include "safety/savefile.h"

#include "protocol/entryname.h"

#include "safetyfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <zlib.h>

using namespace safetytest;
using safety::ListSaveFile;
using safety::PackSaveFile;
using safety::UnpackSaveFile;

namespace {

// The seed fixes the sequence, so a failing test fails again with the same bytes. Values 0 to 255
// come evenly, which leaves deflate almost nothing to shorten: the stored stream is about as long
// as the input.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Text that compresses well but not trivially.
QByteArray textBytes(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes;
    // Whole records are added until the size is reached or passed, and the surplus is then cut
    // off, so the result has exactly the asked size and may end in the middle of a record.
    while (bytes.size() < size)
        bytes += "IDCON " + QByteArray::number(generator.bounded(100000)) + " POPESCU ION;";
    bytes.truncate(size);
    return bytes;
}

// Gives each test a temporary folder of its own, deleted with the fixture, so that save files and
// source folders of one test are never seen by another.
class SaveFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder(const QString& name) {
        // mkpath also succeeds when the folder is already there, so asking for the same name twice
        // gives the same folder with its files kept.
        const QString path = dir.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(SaveFileTest, packThenUnpack_givesEveryNonEmptyFileBackInSortedOrder) {
    const QString source = folder(QStringLiteral("src"));
    // The map iterates by character code, capitals before small letters, so the files are written
    // in another order than the save must list them in. An order taken over from creation would
    // show.
    QMap<QString, QByteArray> files{
        {QStringLiteral("Contract.DBF"), textBytes(70000, 1)},
        {QStringLiteral("apia.xls"), randomBytes(600000, 2)}, // crosses the read buffer
        {QStringLiteral("Beta.rtf"), QByteArray("{\\rtf1 x}")},
        {QStringLiteral(".hidden"), QByteArray("h")},
        {QStringLiteral("\u0219ir.txt"), QByteArray("comma-below s")}, // stored as cedilla s
    };
    // Two names that differ only in case, where the folder can hold both (not on Windows).
    writeFile(source + QStringLiteral("/Beta.rtf"), {});
    // Only Beta.rtf exists at this point. If the other spelling is found too, the file system
    // ignores case, and writing both would leave one file with the second contents. The empty
    // probe file gets its real bytes in the loop below.
    const bool caseTwins = !QFileInfo::exists(source + QStringLiteral("/beta.RTF"));
    if (caseTwins)
        files.insert(QStringLiteral("beta.RTF"), QByteArray("other"));
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(source + QLatin1Char('/') + it.key(), it.value());
    // Neither the empty file nor the subfolder with its file is added to the expected names, so
    // the comparisons below fail if one of them gets into the save.
    writeFile(source + QStringLiteral("/empty.txt"), {});
    QDir(source).mkdir(QStringLiteral("sub"));
    writeFile(source + QStringLiteral("/sub/inner.txt"), "not saved");

    const QString save = dir.path() + QStringLiteral("/a.tgs");
    PackSaveFile(source, save);
    const auto listed = ListSaveFile(save);
    ASSERT_FALSE(listed.failed) << listed.problem.toStdString();
    QStringList names;
    for (const auto& e : listed.entries)
        names << e.name;
    // Sorted without regard to case, with the capital first where two names are otherwise equal:
    // Beta.rtf before beta.RTF, and both between apia.xls and Contract.DBF.
    QStringList expectedNames{QStringLiteral(".hidden"),      QStringLiteral("apia.xls"),
                              QStringLiteral("Beta.rtf"),     QStringLiteral("beta.RTF"),
                              QStringLiteral("Contract.DBF"), QStringLiteral("\u015Fir.txt")};
    if (!caseTwins)
        expectedNames.removeOne(QStringLiteral("beta.RTF"));
    EXPECT_EQ(names, expectedNames);
    // Index 1 is apia.xls with or without the case twin, because the twin sorts after it.
    EXPECT_EQ(listed.entries[1].size, 600000);

    const QString target = folder(QStringLiteral("out"));
    const auto unpacked = UnpackSaveFile(save, target);
    ASSERT_FALSE(unpacked.failed) << unpacked.problem.toStdString();
    auto expected = files;
    // The name comes back with the cedilla letter, since that is how it was stored; the bytes move
    // to the new key and the comma-below key disappears from the expected map.
    expected[QStringLiteral("\u015Fir.txt")] = expected.take(QStringLiteral("\u0219ir.txt"));
    // Whole maps are compared, so an extra file in the target fails as well as a missing or
    // changed one.
    EXPECT_EQ(folderContents(target), expected);
}

// With nothing to store no save file may appear at all, not even one whose entry count is 0.
TEST_F(SaveFileTest, folderWithoutNonEmptyFiles_writesNothing) {
    const QString source = folder(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/empty.dbf"), {});
    const QString save = dir.path() + QStringLiteral("/a.tgs");
    PackSaveFile(source, save);
    EXPECT_FALSE(QFileInfo::exists(save));
}

TEST_F(SaveFileTest, anotherProgramReadsTheLayout) {
    // Python's zlib walks the entries on its own: count, then L, name, S and one zlib stream
    // each, the next entry starting right where the stream ended. The sizes sit on and beside
    // the 128 KiB compression blocks: a block must carry on from the one before it, and the
    // stream's checksum covers all of them.
    const QString source = folder(QStringLiteral("src"));
    // With blocks of 131072 bytes, 300000 makes two full blocks and a rest of 37856, 1000 stays
    // inside one block, 262145 makes two full blocks and one of a single byte, and 131072 fills
    // one block exactly.
    writeFile(source + QStringLiteral("/Parcele.dbf"), textBytes(300000, 3));
    writeFile(source + QStringLiteral("/x.bin"), randomBytes(1000, 4));
    writeFile(source + QStringLiteral("/y.bin"), randomBytes(2 * 131072 + 1, 5));
    writeFile(source + QStringLiteral("/z.txt"), textBytes(131072, 6));
    const QString save = dir.path() + QStringLiteral("/a.tgs");
    PackSaveFile(source, save);

    // The decompressor stops at the end of its stream and hands back the bytes after it, from
    // which the script computes where the next entry starts. Its eof flag is set only after the
    // checksum has matched, and the last assertion rules out bytes behind the final entry.
    const QString script = QStringLiteral(R"(
import struct, sys, zlib, hashlib
data = open(sys.argv[1], 'rb').read()
n, = struct.unpack_from('<i', data, 0); pos = 4
for _ in range(n):
    l, = struct.unpack_from('<i', data, pos); name = data[pos+4:pos+4+l].decode('cp1250'); pos += 4 + l
    s, = struct.unpack_from('<i', data, pos); pos += 4
    assert data[pos] == 0x78 and data[pos+1] == 0xDA, 'not level 9'
    d = zlib.decompressobj(); out = d.decompress(data[pos:]); assert d.eof and len(out) == s
    pos = len(data) - len(d.unused_data)
    print(name, s, hashlib.md5(out).hexdigest())
assert pos == len(data)
)");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, save});
    // This is also false when the interpreter could not be started, so the exit code and output
    // below are only looked at after a real run.
    ASSERT_TRUE(python.waitForFinished(30000));
    // A failed assertion in the script ends Python with a nonzero code, and its traceback on the
    // error output says which one it was.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const auto md5 = [&](const QString& name) {
        return QCryptographicHash::hash(readFile(source + QLatin1Char('/') + name),
                                        QCryptographicHash::Md5)
            .toHex();
    };
    QByteArray expected;
    // The names stand in the order the save sorts them, because the script prints the entries in
    // file order and the two texts are compared as a whole.
    for (const char* name : {"Parcele.dbf", "x.bin", "y.bin", "z.txt"}) {
        const QString file = QLatin1String(name);
        expected += file.toLatin1() + ' ' +
                    QByteArray::number(QFileInfo(source + QLatin1Char('/') + file).size()) + ' ' +
                    md5(file) + '\n';
    }
    EXPECT_EQ(python.readAllStandardOutput(), expected);
}

TEST_F(SaveFileTest, parallelCompression_isByteIdenticalToSequential) {
    const QString source = folder(QStringLiteral("src"));
    // Sizes run from 1000 bytes (i = 0, random) to 1650500 (i = 11, text), that is from one block
    // to thirteen. Slow and fast blocks are mixed, so threads finish out of order and the result
    // must still be put together in order.
    for (int i = 0; i < 12; ++i)
        writeFile(source + QStringLiteral("/f%1.dat").arg(i),
                  i % 3 == 0 ? randomBytes(1000 + 90000 * i, i) : textBytes(500 + 150000 * i, i));
    const QString sequential = dir.path() + QStringLiteral("/seq.tgs");
    PackSaveFile(source, sequential, {}, 1);
    const QByteArray expected = readFile(sequential);
    // readFile gives empty bytes for a file it cannot open. Without this check, a pack that wrote
    // nothing every time would compare equal in the loop below.
    ASSERT_FALSE(expected.isEmpty());
    for (int threads : {2, 5, 0}) {
        const QString parallel = dir.path() + QStringLiteral("/par%1.tgs").arg(threads);
        PackSaveFile(source, parallel, {}, threads);
        // Compared as a plain truth value, so that a difference does not print megabytes of binary
        // data.
        EXPECT_TRUE(readFile(parallel) == expected) << "threads " << threads;
    }
}

TEST_F(SaveFileTest, blocksCarryOnFromTheOneBefore_compressingAsWellAsOneStream) {
    // A 16 KiB random chunk repeated: one zlib stream stores it once, and so must the blocks,
    // each seeing the end of the one before it; blocks on their own would store it once each.
    const QString source = folder(QStringLiteral("src"));
    const QByteArray chunk = randomBytes(16 * 1024, 7);
    // 40 times 16384 is 655360 bytes, exactly five blocks. Each repeat lies 16 KiB behind the
    // last, within deflate's 32 KiB window. Blocks that started afresh would each store the chunk
    // again, about 64 KiB more in total, far beyond the 512 bytes allowed below.
    const QByteArray contents = chunk.repeated(40);
    writeFile(source + QStringLiteral("/r.bin"), contents);
    const QString save = dir.path() + QStringLiteral("/a.tgs");
    PackSaveFile(source, save, {}, 3);

    uLongf oneStream = compressBound(static_cast<uLong>(contents.size()));
    QByteArray compressed(static_cast<qsizetype>(oneStream), '\0');
    // On entry oneStream is the room in the buffer; on return it is the length of the stream,
    // which is the yardstick for the pack.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(compressed.data()), &oneStream,
                        reinterpret_cast<const Bytef*>(contents.constData()),
                        static_cast<uLong>(contents.size()), Z_BEST_COMPRESSION),
              Z_OK);
    const qint64 header = 4 + 4 + 5 + 4; // count, L, "r.bin", S
    // The 17 header bytes are taken off first, so stream is compared with stream. The 512 bytes
    // leave room for what joining the blocks costs.
    EXPECT_LT(QFileInfo(save).size() - header, qint64(oneStream) + 512);
    const QString target = folder(QStringLiteral("out"));
    ASSERT_FALSE(UnpackSaveFile(save, target).failed);
    EXPECT_TRUE(readFile(target + QStringLiteral("/r.bin")) == contents);
}

TEST_F(SaveFileTest, targetThatCannotBeWritten_throws) {
    const QString source = folder(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/a.dbf"), "abc");
    // The failure must reach the caller as the same exception type with one thread and with
    // several.
    for (int threads : {1, 4})
        EXPECT_THROW(
            PackSaveFile(source, dir.path() + QStringLiteral("/missing/a.tgs"), {}, threads),
            safety::SaveFileError);
    // Packing must not create the missing parent folder on its way to failing.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/missing")));
}

// Save files with one sound entry "ok.txt" first and then the case's bytes.
struct BadCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    QByteArray tail; // what follows the first entry
    qint32 count;    // the entry count written at the front
    // GoogleTest finds this function by argument lookup and prints the label instead of the raw
    // bytes of the struct.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }
};

// The entry every case starts with. It must survive whatever follows it, which shows that reading
// stops at the bad entry and not before.
QByteArray good() {
    return entry("ok.txt", "first entry");
}

std::vector<BadCase> badCases() {
    // The text has 11 bytes, so a size field of 11 is the true one and 10 and 12 miss it by one. A
    // zlib stream has a two-byte header and a four-byte checksum at its end: mid(2) drops the
    // header, and chopped(2) cuts into the checksum.
    const QByteArray stream = zlibStream("hello world");
    // All 100000 bytes of this name are present in the file, so it has to be refused for its
    // length; the case with a length past the end covers a name that the file runs out of.
    const QByteArray longName(100000, 'x');
    return {
        {"dotdot", entry("..", "x"), 2},
        {"climbing", entry("../x", "x"), 2},
        {"deepClimbing", entry("../../../../tmp/x", "x"), 2},
        {"slash", entry("a/b", "x"), 2},
        {"absolute", entry("/tmp/evil", "x"), 2},
        {"backslash", entry("a\\b", "x"), 2},
        {"backslashClimbing", entry("..\\x", "x"), 2},
        {"driveColon", entry("C:x", "x"), 2},
        {"dot", entry(".", "x"), 2},
        {"emptyName", int32(0) + int32(1) + zlibStream("x"), 2},
        {"negativeNameLength", int32(-5) + "abcde", 2},
        {"nulInside", entry(QByteArray("a\0b", 3), "x"), 2},
        {"newlineInside", entry("a\nb", "x"), 2},
        {"veryLongName", entry(longName, "x"), 2},
        {"nameOneTooLong", entry(QByteArray(256, 'n'), "x"), 2},
        {"nameLengthPastEnd", int32(1000) + "short", 2},
        {"cutInNameLength", QByteArray("\x05\x00", 2), 2},
        {"cutBeforeSize", int32(5) + "b.txt" + QByteArray("\x01", 1), 2},
        {"cutBeforeStream", int32(5) + "b.txt" + int32(11), 2},
        {"cutInStream", int32(5) + "b.txt" + int32(11) + stream.left(stream.size() / 2), 2},
        {"cutBeforeAdler", int32(5) + "b.txt" + int32(11) + stream.chopped(2), 2},
        {"sizeZero", int32(5) + "b.txt" + int32(0) + zlibStream(""), 2},
        {"sizeNegative", int32(5) + "b.txt" + int32(-1) + stream, 2},
        {"sizeTooBig", int32(5) + "b.txt" + int32(12) + stream, 2},
        {"sizeTooSmall", int32(5) + "b.txt" + int32(10) + stream, 2},
        {"damagedHeader", int32(5) + "b.txt" + int32(11) + "\x78\x00" + stream.mid(2), 2},
        {"damagedData",
         int32(5) + "b.txt" + int32(11) + stream.left(2) + "\xFF\xFF\xFF" + stream.mid(5), 2},
        {"badAdler", int32(5) + "b.txt" + int32(11) + stream.chopped(1) + "\x00", 2},
        {"rawDeflateNotZlib", int32(5) + "b.txt" + int32(11) + stream.mid(2), 2},
        {"countPastEntries", {}, 3},
    };
}

class BadEntryTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadEntryTest, stopsThere_writesNothingOutsideAndNoHalfFile) {
    QTemporaryDir dir;
    // The target lies two levels below the parent. A file that climbed one level would show in the
    // listing of target, and one that climbed two in the listing of parent.
    const QString parent = dir.path() + QStringLiteral("/parent");
    const QString target = parent + QStringLiteral("/target");
    QDir().mkpath(target + QStringLiteral("/deeper"));
    const QString save = dir.path() + QStringLiteral("/bad.tgs");
    writeFile(save, int32(GetParam().count) + good() + GetParam().tail);

    const auto result = UnpackSaveFile(save, target + QStringLiteral("/deeper"));
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.problem.isEmpty());
    // Exactly the sound entry is reported, even though the call as a whole failed.
    ASSERT_EQ(result.entries.size(), 1);
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("target")});
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("deeper")});
    // Hidden files are listed too, so a partly written file left under a temporary name would also
    // break this comparison.
    EXPECT_EQ(folderContents(target + QStringLiteral("/deeper")),
              (QMap<QString, QByteArray>{{QStringLiteral("ok.txt"), "first entry"}}));

    // Listing must fail on the same files, including those where names and sizes are in order and
    // only the compressed data are damaged.
    const auto listed = ListSaveFile(save);
    EXPECT_TRUE(listed.failed);
    EXPECT_EQ(listed.problem.isEmpty(), false);
}

INSTANTIATE_TEST_SUITE_P(HostileSaveFiles, BadEntryTest, ::testing::ValuesIn(badCases()),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(SaveFileHeader, brokenHeads_fail) {
    QTemporaryDir dir;
    const QString save = dir.path() + QStringLiteral("/h.tgs");
    // The entry count takes four bytes: here it is absent, cut after two bytes, and negative.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("\x01\x00", 2), int32(-1)}) {
        writeFile(save, bytes);
        EXPECT_TRUE(UnpackSaveFile(save, dir.path()).failed);
    }
    // A save file that does not exist is reported in the result, not by an exception.
    EXPECT_TRUE(UnpackSaveFile(dir.path() + QStringLiteral("/missing.tgs"), dir.path()).failed);
}

TEST(SaveFileLinks, aLinkInTheTargetIsReplacedNotFollowed) {
    QTemporaryDir dir;
    const QString outside = dir.path() + QStringLiteral("/outside.txt");
    writeFile(outside, "keep me");
    const QString target = dir.path() + QStringLiteral("/target");
    QDir().mkpath(target);
    // Opening a.txt for writing would go through the link and overwrite outside.txt, so the
    // unpacking has to put a new file in the link's place.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/a.txt")));
    const QString save = dir.path() + QStringLiteral("/l.tgs");
    writeFile(save, int32(1) + entry("a.txt", "from the save"));

    const auto result = UnpackSaveFile(save, target);
    ASSERT_FALSE(result.failed) << result.problem.toStdString();
    EXPECT_EQ(readFile(outside), "keep me");
    EXPECT_FALSE(QFileInfo(target + QStringLiteral("/a.txt")).isSymLink());
    EXPECT_EQ(readFile(target + QStringLiteral("/a.txt")), "from the save");
}

TEST(SaveFileEntries, aBadEntryKeepsTheEarlierEntryOfTheSameName) {
    QTemporaryDir dir;
    const QString save = dir.path() + QStringLiteral("/d.tgs");
    // Only three bytes are missing, all from the four-byte checksum at the end. The 4000 bytes of
    // data can be inflated in full, so this passes only if the earlier file is left alone until
    // the checksum has been confirmed.
    const QByteArray second = entry("x", QByteArray(4000, 's'));
    writeFile(save, int32(2) + entry("x", "first") + second.left(second.size() - 3));
    const auto result = UnpackSaveFile(save, dir.path());
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/x")), "first");
    // The save file lies in the target folder itself and is therefore listed; anything beyond
    // these two names would be a leftover of the failed entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("d.tgs"), QStringLiteral("x")}));
}

TEST(SaveFileEntries, theLongestNameOfTheOtherSystemsIsAccepted) {
    QTemporaryDir dir;
    // The upper limit from the accepted side: a name of exactly this many bytes must unpack and
    // exist on disk under its full length.
    const QByteArray name(safety::MaxEntryNameLength, 'n');
    const QString save = dir.path() + QStringLiteral("/n.tgs");
    writeFile(save, int32(1) + entry(name, "long"));
    const auto result = UnpackSaveFile(save, dir.path());
    ASSERT_FALSE(result.failed) << result.problem.toStdString();
    EXPECT_EQ(readFile(dir.path() + QLatin1Char('/') + QString::fromLatin1(name)), "long");
}

TEST(SaveFileEntries, aLaterEntryOfTheSameNameReplacesTheFirst) {
    QTemporaryDir dir;
    const QString save = dir.path() + QStringLiteral("/d.tgs");
    // The first text is longer on purpose. Written over it without truncating, the second would
    // leave "second longer" in the file.
    writeFile(save, int32(2) + entry("a.txt", "first, longer") + entry("a.txt", "second"));
    const QString target = dir.path() + QStringLiteral("/t");
    QDir().mkpath(target);
    ASSERT_FALSE(UnpackSaveFile(save, target).failed);
    EXPECT_EQ(readFile(target + QStringLiteral("/a.txt")), "second");
}

// Restores are bounded by what the entries declare, before a byte is written: a save file of a
// few kilobytes may declare gigabytes.
TEST(SaveFileBounds, entriesDeclaringMoreThanTheLimitOrTheFreeSpace_writeNothing) {
    const QByteArray a(3000, 'a');
    const QByteArray b(5000, 'b');
    QByteArray damagedB = entry("b", b);
    // The cut falls in the compressed stream, so the declared size of 5000 in front of it can
    // still be read.
    damagedB.chop(20);
    struct Case {
        const char* what;
        QByteArray file;
        qint64 limit;
        qint64 free;
        safety::Refusal refusal;
        // The sum of the sizes read, 3000 + 5000 = 8000. In the last case the limit of 4000 holds
        // for the first entry and is passed at the second; the sum includes that entry, and the
        // garbage after it is not reached.
        qint64 declared;
    } const cases[] = {
        {"within both", int32(2) + entry("a", a) + entry("b", b), 8000, 8000, safety::Refusal::None,
         8000},
        {"free space unknown", int32(2) + entry("a", a) + entry("b", b), 8000, -1,
         safety::Refusal::None, 8000},
        {"one byte over the limit", int32(2) + entry("a", a) + entry("b", b), 7999, 1 << 20,
         safety::Refusal::OverLimit, 8000},
        {"one byte over the free space", int32(2) + entry("a", a) + entry("b", b), 1 << 20, 7999,
         safety::Refusal::NoRoom, 8000},
        // The claim is refused before its data are inflated, so the damage is never reached.
        {"a claim over the limit with damaged data", int32(2) + entry("a", a) + damagedB, 7999,
         1 << 20, safety::Refusal::OverLimit, 8000},
        {"the limit stops the first pass", int32(3) + entry("a", a) + entry("b", b) + "garbage",
         4000, 1 << 20, safety::Refusal::OverLimit, 8000},
    };
    // A total equal to the limit and to the free space is accepted (8000 against 8000); one byte
    // less on either side (7999) is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString save = dir.path() + QStringLiteral("/b.tgs");
        const QString target = dir.path() + QStringLiteral("/t");
        QDir().mkpath(target);
        writeFile(save, c.file);
        QStringList asked;
        safety::UnpackBounds bounds;
        bounds.limit = c.limit;
        bounds.freeSpace = [&](const QString& folder) {
            asked << folder;
            // Runs in the middle of the unpacking, at the moment the free space is asked for, and
            // so proves that nothing, not even a hidden or temporary file, was put in the target
            // before.
            EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot))
                << "written before the free space was known";
            return c.free;
        };
        const auto result = UnpackSaveFile(save, target, {}, bounds);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.declared, c.declared);
        EXPECT_EQ(result.failed, c.refusal != safety::Refusal::None);
        // A refusal covers the whole save: the first entry, which would have fitted by itself, is
        // not reported as unpacked either.
        EXPECT_EQ(result.failed, result.entries.isEmpty());
        // The limit is checked first, so a save over it never leads to a question about free
        // space. Otherwise the question comes exactly once, for the target folder.
        EXPECT_EQ(asked,
                  c.refusal == safety::Refusal::OverLimit ? QStringList{} : QStringList{target});
        if (c.refusal == safety::Refusal::None) {
            EXPECT_EQ(readFile(target + QStringLiteral("/b")), b);
        } else {
            EXPECT_TRUE(folderContents(target).isEmpty());
            EXPECT_FALSE(result.problem.isEmpty());
        }
    }
}

} // namespace
