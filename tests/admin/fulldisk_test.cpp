// terragest-admin save onto a disk that fills up says that the disk is full, in the program's
// words, and leaves no part of a save behind. The disk is a small tmpfs mounted in a mount
// namespace of the test's own (unshare -rm), so no privilege is needed; where the system allows no
// such namespace the test is skipped and says so.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int NoMount = 97;

// Mounts a tmpfs of `size` on $2, fills it first when asked, runs the save and lists what the
// save left on the disk.
const char* const Script = R"sh(mount -t tmpfs -o size="$1" tmpfs "$2" || exit 97
if [ "$5" = fill ]; then head -c 100000000 /dev/zero > "$2/filler" 2>/dev/null; fi
"$3" save "$4" "$2/s.tgs"
rc=$?
echo "left:$(ls -A "$2" | grep -v '^filler$' | tr '\n' ' ')"
exit $rc)sh";

struct FullDiskCase {
    const char* what;
    const char* size;
    bool fill;
};

TEST(AdminSaveOnAFullDisk, saysTheDiskIsFullAndLeavesNothing) {
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty())
        GTEST_SKIP() << "unshare is not installed";
    QTemporaryDir dir;
    const QString data = dir.filePath(u"Data"_s);
    const QString disk = dir.filePath(u"disk"_s);
    QDir().mkpath(data);
    QDir().mkpath(disk);
    // Random bytes do not compress: the save needs about as much room as the data.
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    QFile file(data + u"/Atasament.bin"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    const FullDiskCase cases[] = {
        {"no byte free when the save starts", "256k", true},
        {"the disk fills in the middle of the save", "512k", false},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess p;
        p.start(unshare, {u"-rm"_s, u"sh"_s, u"-c"_s, QString::fromLatin1(Script), u"sh"_s,
                          QString::fromLatin1(c.size), disk, QStringLiteral(ADMIN_FRONT), data,
                          c.fill ? u"fill"_s : u"no"_s});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (p.exitCode() == NoMount)
            GTEST_SKIP() << "no tmpfs can be mounted here: " << err.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(u"Discul este plin"_s)) << err.toStdString();
        EXPECT_FALSE(err.contains(u"Unknown error"_s)) << err.toStdString();
        EXPECT_EQ(out.trimmed(), u"left:"_s) << "a part of the save stayed on the disk";
    }
}

} // namespace
