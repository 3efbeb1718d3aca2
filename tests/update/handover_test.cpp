// The hand-over of a verified offer, with a real program as the installer: a signed installer
// fetched from a local feed is started from the program folder and runs; a tampered one or one
// signed with another key is refused and never started; a Linux package is left in place; an
// installer that cannot be started is said to be so. terragest-update, holding the release key,
// refuses an installer signed with any other.
#include "signedfeed.h"

#include "update/handover.h"
#include "update/updater.h"

#include "store/environment.h"
#include "store/settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto Marker = "installer-ran.txt"_L1;
const QByteArray GenuineTag = "tag:genuine-installer";
const QByteArray AlteredTag = "tag:altered!installer";

QByteArray standInInstaller() {
    QFile f(QStringLiteral(STAND_IN_INSTALLER));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Windows starts any file; Linux needs the execute bit, which a downloaded file does not get.
void makeRunnable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// The lines the installer wrote in `folder`, once it has written one; empty after two minutes.
QStringList waitForMarker(const QString& folder) {
    QFile marker(folder + u'/' + Marker);
    for (QDeadlineTimer deadline(120000); !deadline.hasExpired(); QThread::msleep(50)) {
        if (!marker.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString text = QString::fromUtf8(marker.readAll());
        marker.close();
        if (text.endsWith(u'\n'))
            return text.split(u'\n', Qt::SkipEmptyParts);
    }
    return {};
}

// The fields of a line of the installer, its working folder said as "the folder" when it is
// `folder`.
QStringList ranAs(const QString& line, const QString& folder) {
    QStringList fields = line.split(u'|');
    if (fields.size() > 1 &&
        QFileInfo(fields[1]).canonicalFilePath() == QFileInfo(folder).canonicalFilePath())
        fields[1] = u"the folder"_s;
    return fields;
}

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(feedDir.isValid() && programDir.isValid());
        // Its tag may also stand in its debugging information; every copy is altered alike.
        ASSERT_TRUE(installer.contains(GenuineTag)) << "no stand-in installer: " STAND_IN_INSTALLER;
        options.version = 10134;
        options.programFolder = programDir.path();
        options.publicKey = keys.publicKey;
        options.windows = true;
        options.timeoutMs = 20000;
    }
    void TearDown() override {
        // A started installer may still hold its file for a moment after it wrote its line.
        const QString started = programDir.path() + u"/UpTerragest.exe"_s;
        for (QDeadlineTimer deadline(60000);
             QFile::exists(started) && !QFile::remove(started) && !deadline.hasExpired();
             QThread::msleep(50)) {
        }
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(feedDir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void offer(const QString& file, const QByteArray& bytes, const QByteArray& signature,
               const char* platform = "windows") const {
        put(file, bytes);
        put(u"feed.json"_s, feedFor(u"1.0135"_s, file, bytes.size(), signature, platform));
    }
    // The updater's run and the hand-over of its result, as terragest-update does them.
    std::pair<update::Result, update::Handover> runAndHandOver() {
        options.feedUrl = QUrl::fromLocalFile(feedDir.path() + u"/feed.json"_s).toString();
        QNetworkAccessManager network;
        update::Updater updater(network, options);
        const auto logLine = [this](const QString& line) { log << line; };
        updater.log = logLine;
        const update::Result result = updater.run();
        if (result.outcome == update::Outcome::Offered)
            makeRunnable(result.package);
        return {result, update::HandOver(result, options, logLine)};
    }

    KeyPair keys;
    QTemporaryDir feedDir, programDir;
    update::UpdaterOptions options;
    QStringList log;
    const QByteArray installer = standInInstaller();
};

TEST_F(HandOverTest, anAlteredCopyOfTheInstaller_stillRuns_soItsAbsenceBelowMeansSomething) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = elsewhere.path() + u"/altered.exe"_s;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(installer).replace(GenuineTag, AlteredTag));
    f.close();
    makeRunnable(path);
    QProcess p;
    p.setWorkingDirectory(elsewhere.path());
    p.start(path, {u"an argument"_s});
    ASSERT_TRUE(p.waitForFinished(120000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    const QStringList lines = waitForMarker(elsewhere.path());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(ranAs(lines[0], elsewhere.path()),
              (QStringList{QString::fromLatin1(AlteredTag), u"the folder"_s, u"an argument"_s}));
}

TEST_F(HandOverTest, onlyAVerifiedInstallerIsStarted_fromTheProgramFolder) {
    KeyPair stranger;
    const struct {
        const char* what;
        QByteArray bytes, signature;
    } refused[] = {
        {"altered after signing", QByteArray(installer).replace(GenuineTag, AlteredTag),
         keys.sign(installer)},
        {"signed with another key", installer, stranger.sign(installer)},
    };
    // Each in a program folder of its own, where it would write its line if it ran.
    std::vector<std::unique_ptr<QTemporaryDir>> refusedFolders;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        log.clear();
        refusedFolders.push_back(std::make_unique<QTemporaryDir>());
        options.programFolder = refusedFolders.back()->path();
        offer(u"UpTerragest-1.0135.exe"_s, c.bytes, c.signature);
        const auto [result, handover] = runAndHandOver();
        EXPECT_EQ(result.outcome, update::Outcome::Rejected);
        EXPECT_EQ(handover, update::Handover::Nothing);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(u"signature does not match"_s)) << log.last().toStdString();
        EXPECT_EQ(filesUnder(options.programFolder), QStringList{});
    }

    options.programFolder = programDir.path();
    log.clear();
    offer(u"UpTerragest-1.0135.exe"_s, installer, keys.sign(installer));
    const auto [result, handover] = runAndHandOver();
    ASSERT_EQ(result.outcome, update::Outcome::Offered) << log.join(u'\n').toStdString();
    EXPECT_EQ(result.package, programDir.path() + u"/UpTerragest.exe"_s);
    EXPECT_EQ(handover, update::Handover::Started);
    EXPECT_EQ(log.last(), u"started "_s + QDir::toNativeSeparators(result.package));

    // It ran once, from the program folder, without arguments; by then a refused installer
    // started before it would have written its line too.
    const QStringList lines = waitForMarker(programDir.path());
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(ranAs(lines[0], programDir.path()),
              (QStringList{QString::fromLatin1(GenuineTag), u"the folder"_s}));
    for (const auto& folder : refusedFolders)
        EXPECT_EQ(filesUnder(folder->path()), QStringList{});
}

TEST_F(HandOverTest, aLinuxPackage_isLeftInPlace_notStarted) {
    options.windows = false;
    offer(u"terragest_1.0135_amd64.deb"_s, installer, keys.sign(installer), "linux");
    const auto [result, handover] = runAndHandOver();
    ASSERT_EQ(result.outcome, update::Outcome::Offered) << log.join(u'\n').toStdString();
    EXPECT_EQ(handover, update::Handover::Left);
    EXPECT_TRUE(log.last().contains(u"1.0135 ready"_s)) << log.last().toStdString();
    EXPECT_EQ(filesUnder(programDir.path()), QStringList{u"Update/terragest_1.0135_amd64.deb"_s});
}

TEST_F(HandOverTest, anInstallerThatCannotBeStarted_isSaid) {
    const QString missing = programDir.path() + u"/UpTerragest.exe"_s;
    const QString folder = programDir.path() + u"/Folder.exe"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& package : {missing, folder}) {
        SCOPED_TRACE(package.toStdString());
        log.clear();
        const update::Handover h = update::HandOver({update::Outcome::Offered, package}, options,
                                                    [this](const QString& l) { log << l; });
        EXPECT_EQ(h, update::Handover::NotStarted);
        EXPECT_EQ(log, QStringList{u"cannot start "_s + QDir::toNativeSeparators(package)});
    }
    // Nothing offered, nothing to start or say.
    for (const update::Outcome o :
         {update::Outcome::NoFeed, update::Outcome::UpToDate, update::Outcome::Rejected}) {
        log.clear();
        EXPECT_EQ(update::HandOver({o, {}}, options, [this](const QString& l) { log << l; }),
                  update::Handover::Nothing);
        EXPECT_EQ(log, QStringList{});
    }
}

// The program in a program folder of its own, its feed named by the machine settings of a home of
// its own. Linux only: on Windows the machine settings are in the Windows folder, which a test may
// not change.
TEST_F(HandOverTest, theProgram_refusesAPackageNotSignedWithTheReleaseKey) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the machine settings would be written to the Windows folder";
#else
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString program = programDir.path() + u"/terragest-update"_s;
    ASSERT_TRUE(QFile::copy(QStringLiteral(UPDATE_PROGRAM), program));
    offer(u"terragest_1.0135_amd64.deb"_s, installer, keys.sign(installer), "linux");
    store::Environment machine;
    machine.windowsFolder = home.path() + u"/Terragest"_s;
    ASSERT_TRUE(QDir().mkpath(machine.windowsFolder));
    store::Settings(machine).WriteMachineSetting(
        u"UPDATEURL"_s, QUrl::fromLocalFile(feedDir.path() + u"/feed.json"_s).toString());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"HOME"_s, home.path());
    p.setProcessEnvironment(env);
    p.start(program, {u"47"_s, u"1.0134"_s, u"2"_s, u"nespecificata"_s});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    QStringList files = filesUnder(programDir.path());
    files.sort();
    EXPECT_EQ(files, (QStringList{u"UpGrade.log"_s, u"terragest-update"_s}));
    QFile upgradeLog(programDir.path() + u"/UpGrade.log"_s);
    ASSERT_TRUE(upgradeLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(upgradeLog.readAll().contains("the signature does not match the release key"));
#endif
}

} // namespace
