// The updater against local feeds (file URLs and a loopback HTTP server): a newer signed package
// is offered; a bad signature, a truncated download, an unparsable feed, an older version and no
// URL each end with a log line and leave the program folder as it was.
#include "localserver.h"
#include "signedfeed.h"

#include "update/feed.h"
#include "update/updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs update::Updater against feeds and packages written to one temporary folder or served by
// LocalServer, and judges it by the outcome, the log and the files found in a second temporary
// folder used as the program folder. GoogleTest builds a new fixture for each TEST_F, so keys,
// folders and log are not shared between tests, but within a test they carry over from run to run.
// SetUp fills the common options; a test then sets feedUrl and calls run(). The last test starts
// the real update program as a process instead.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(feedDir.isValid() && programDir.isValid());
        // The number form of 1.0134: a feed naming 1.0135 is newer, one naming 1.0134 is the same
        // version.
        options.version = 10134;
        options.programFolder = programDir.path();
        // Only signatures made with the secret half of this pair verify; a second KeyPair in a
        // test plays the wrong signer.
        options.publicKey = keys.publicKey;
        options.timeoutMs = 20000;
    }
    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. The
    // file is flushed and closed when f goes out of scope, before the updater reads it.
    void put(const QString& name, const QByteArray& bytes) const {
        QFile f(feedDir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Each call makes its own network manager and updater, so changes to options between calls
    // take effect. Log lines are appended, so a test that needs those of one run clears the log
    // first.
    update::Result run() {
        QNetworkAccessManager network;
        update::Updater updater(network, options);
        updater.log = [this](const QString& line) { log << line; };
        return updater.run();
    }
    QString fileUrl(const QString& name) const {
        return QUrl::fromLocalFile(feedDir.path() + u'/' + name).toString();
    }

    KeyPair keys;
    QTemporaryDir feedDir, programDir;
    update::UpdaterOptions options;
    QStringList log;
    // 18 bytes repeated 300 times, 5400 in all.
    const QByteArray package = QByteArray("a release package\n").repeated(300);
};

TEST_F(UpdaterTest, newerSignedPackage_isOffered_onLinuxAsTheFile_onWindowsAsTheHandover) {
    put(u"terragest_1.0135_amd64.deb"_s, package);
    put(u"UpTerragest-1.0135.exe"_s, package);
    put(u"feed.json"_s,
        feedFor(u"1.0135"_s, u"terragest_1.0135_amd64.deb"_s, package.size(), keys.sign(package)));
    // The same bytes and key serve both platforms; what differs is the section of the feed that
    // names the file.
    put(u"feedwin.json"_s, feedFor(u"1.0135"_s, u"UpTerragest-1.0135.exe"_s, package.size(),
                                   keys.sign(package), "windows"));
    const struct {
        bool windows;
        QString feed, offered;
    } cases[] = {
        {false, u"feed.json"_s, u"Update/terragest_1.0135_amd64.deb"_s},
        {true, u"feedwin.json"_s, u"UpTerragest.exe"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        options.windows = c.windows;
        options.feedUrl = fileUrl(c.feed);
        const update::Result r = run();
        ASSERT_EQ(r.outcome, update::Outcome::Offered) << log.join(u'\n').toStdString();
        // On Linux the package keeps the feed's file name, under Update. On Windows the versioned
        // name gives way to the fixed UpTerragest.exe, directly in the program folder.
        EXPECT_EQ(r.package, programDir.path() + u'/' + c.offered);
        QFile got(r.package);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), package);
        EXPECT_TRUE(log.last().contains(u"1.0135 ready"_s)) << log.last().toStdString();
    }
}

// Every refusal leaves the program folder as it was, with a line in the log.
TEST_F(UpdaterTest, refusals_changeNothing_andSayWhy) {
    KeyPair stranger;
    QByteArray tampered = package;
    // Turns the p of "package" into X. The length stays 5400, so the size matches the feed and
    // only the signature can give the change away.
    tampered[10] = 'X';
    put(u"pkg.deb"_s, package);
    put(u"tampered.deb"_s, tampered);
    // 2700 bytes, where the feed promises 5400.
    put(u"short.deb"_s, package.left(package.size() / 2));
    put(u"bad-sig.json"_s,
        feedFor(u"1.0135"_s, u"tampered.deb"_s, package.size(), keys.sign(package)));
    put(u"other-key.json"_s,
        feedFor(u"1.0135"_s, u"pkg.deb"_s, package.size(), stranger.sign(package)));
    put(u"short.json"_s, feedFor(u"1.0135"_s, u"short.deb"_s, package.size(), keys.sign(package)));
    put(u"garbage.json"_s, "<html>not a feed</html>");
    // The signature covers the package and not the feed text, so it stays valid here and the
    // product number alone causes the refusal.
    put(u"other-product.json"_s,
        QByteArray(feedFor(u"1.0135"_s, u"pkg.deb"_s, package.size(), keys.sign(package)))
            .replace("\"product\": 47", "\"product\": 12"));
    // The expected log line is about the name itself, so the refusal must not come from a failed
    // download.
    put(u"folder-name.json"_s,
        feedFor(u"1.0135"_s, u"../pkg.deb"_s, package.size(), keys.sign(package)));
    // This feed is sound but its package was never written, while absent-feed.json fails a step
    // earlier, at the feed.
    put(u"missing.json"_s, feedFor(u"1.0135"_s, u"gone.deb"_s, package.size(), keys.sign(package)));
    const struct {
        QString feed;
        update::Outcome outcome;
        QString logged;
    } cases[] = {
        {u"bad-sig.json"_s, update::Outcome::Rejected, u"signature does not match"_s},
        {u"other-key.json"_s, update::Outcome::Rejected, u"signature does not match"_s},
        {u"short.json"_s, update::Outcome::Rejected, u"bytes instead of"_s},
        {u"garbage.json"_s, update::Outcome::Rejected, u"not a JSON object"_s},
        {u"other-product.json"_s, update::Outcome::Rejected, u"another product"_s},
        {u"folder-name.json"_s, update::Outcome::Rejected, u"plain file name"_s},
        {u"missing.json"_s, update::Outcome::Rejected, u"gone.deb"_s},
        {u"absent-feed.json"_s, update::Outcome::Rejected, u"absent-feed.json"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feed.toStdString());
        log.clear();
        options.feedUrl = fileUrl(c.feed);
        EXPECT_EQ(run().outcome, c.outcome);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().contains(c.logged)) << log.last().toStdString();
        // filesUnder also descends into subfolders, so a partial download left under Update would
        // be listed.
        EXPECT_EQ(filesUnder(programDir.path()), QStringList{});
    }
}

TEST_F(UpdaterTest, olderOrSameVersion_andNoAddress_downloadNothing) {
    // never.deb does not exist and its signature is of other data, so an attempt to fetch it could
    // not end as UpToDate.
    put(u"feed.json"_s, feedFor(u"1.0134"_s, u"never.deb"_s, 10, keys.sign("x")));
    put(u"old.json"_s, feedFor(u"1.0100"_s, u"never.deb"_s, 10, keys.sign("x")));
    const struct {
        QString url;
        update::Outcome outcome;
    } cases[] = {
        {fileUrl(u"feed.json"_s), update::Outcome::UpToDate},
        {fileUrl(u"old.json"_s), update::Outcome::UpToDate},
        {u""_s, update::Outcome::NoFeed},
        {u"   "_s, update::Outcome::NoFeed},
        {u"ftp://127.0.0.1/feed.json"_s, update::Outcome::Rejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        log.clear();
        options.feedUrl = c.url;
        EXPECT_EQ(run().outcome, c.outcome);
        // Exactly one line: each of these runs ends with a single reason.
        EXPECT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
        EXPECT_EQ(filesUnder(programDir.path()), QStringList{});
    }
}

TEST_F(UpdaterTest, httpFeed_sendsTheProgramsData_andRefusesATruncatedDownload) {
    LocalServer server;
    ASSERT_TRUE(server.server.isListening());
    server.answers["/pkg.deb"] = {package};
    // Declares 5400 bytes, sends 100 and closes the connection.
    server.answers["/cut.deb"] = {package.left(100), package.size()};
    server.answers["/feed.json"] = {
        feedFor(u"1.0135"_s, u"pkg.deb"_s, package.size(), keys.sign(package))};
    server.answers["/cut.json"] = {
        feedFor(u"1.0135"_s, u"cut.deb"_s, package.size(), keys.sign(package))};
    options.county = u"2"_s;
    options.commune = u"VALEA VERDE"_s;

    // The truncated download goes first, while the program folder is still empty; after the good
    // run it holds Update/pkg.deb.
    options.feedUrl = server.url(u"/cut.json"_s);
    EXPECT_EQ(run().outcome, update::Outcome::Rejected);
    EXPECT_EQ(filesUnder(programDir.path()), QStringList{});

    options.feedUrl = server.url(u"/feed.json"_s);
    const update::Result r = run();
    ASSERT_EQ(r.outcome, update::Outcome::Offered) << log.join(u'\n').toStdString();
    EXPECT_EQ(filesUnder(programDir.path()), QStringList{u"Update/pkg.deb"_s});
    // The last run asks for the feed and then the package, so the feed is the last request but
    // one: index 2 of the four made in this test.
    const QByteArray feedRequest = server.requested.value(server.requested.size() - 2);
    EXPECT_TRUE(feedRequest.startsWith("/feed.json?")) << feedRequest.toStdString();
    EXPECT_TRUE(feedRequest.contains("produs=47")) << feedRequest.toStdString();
    EXPECT_TRUE(feedRequest.contains("versiune=1.0134")) << feedRequest.toStdString();
    // The server records the target as it was sent, so the space shows in its encoded form.
    EXPECT_TRUE(feedRequest.contains("comuna=VALEA%20VERDE")) << feedRequest.toStdString();
}

// The program itself: no address in the machine settings means it ends at once, changing nothing.
TEST(UpdaterProgram, withoutAnAddress_endsAtOnce) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables point to an empty folder, so the settings of whoever runs the tests do not
    // reach the program.
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"HOME"_s, home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(UPDATE_PROGRAM), {u"47"_s, u"1.0134"_s, u"2"_s, u"nespecificata"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Having no address counts as a normal end, not as a failure.
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardError().contains("no update feed configured"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // libsodium must be initialised before the first KeyPair is made. A repeated call returns 1,
    // so only a negative result is an error.
    if (sodium_init() < 0)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
