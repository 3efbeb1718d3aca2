/*
 * Exercises the request handler without a network, then the storage check and the response stream
 * that work around it. A HandlerFixture supplies the configuration, the store, a clock and the
 * mails sent; time passes only when a test moves `f.clock`, so windows and limits are crossed
 * without waiting. Some tests send whole requests through `f.ask` or `handle`, others call one
 * step of the handler directly with an account. The cases inside a table share one fixture, so
 * their order matters.
 */
#include "handlerkit.h"

#include "backupd/responsestream.h"
#include "backupd/storagecheck.h"

#include <gtest/gtest.h>

using namespace backupdtest;
using namespace remotetest;
using backupd::Response;

namespace {

// The address that `f.request` and `f.ask` use when none is given: an account made by a default
// request is found again under it.
const QString Ana = QStringLiteral("ana@primarie.ro");

} // namespace

TEST(LoginStep, createsChecksAndLocksOut) {
    HandlerFixture f;
    // The wrong password in the table is Ana's first failure and the one after the loop her
    // second, which reaches this limit.
    f.config.maxFailures = 2;
    f.start();
    Response out;
    std::optional<backupd::Account> a = f.handler->login(f.request({}), out);
    ASSERT_TRUE(a) << "an unknown address with a password makes an account";
    EXPECT_FALSE(a->confirmed);
    EXPECT_EQ(f.mails(), 1) << "the confirmation code is mailed";
    EXPECT_TRUE(out.lines.isEmpty());

    struct Case {
        const char* name;
        QString email, password;
        bool in;
    } cases[] = {
        {"right password", Ana, QStringLiteral("PAROLA1"), true},
        {"wrong password", Ana, QStringLiteral("ALTA"), false},
        {"unknown address without a password", QStringLiteral("x@y.ro"), QString(), false},
        {"not an address", QStringLiteral("nimeni"), QStringLiteral("P"), false},
    };
    for (const Case& c : cases) {
        Response r;
        EXPECT_EQ(f.handler->login(f.request({}, c.email, c.password), r).has_value(), c.in)
            << c.name;
        // The caller learns of a refusal from the empty account, the client from this line; the
        // two must agree in every case.
        EXPECT_EQ(r.has(QStringLiteral("/PASS NO")), !c.in) << c.name;
    }
    Response r;
    f.handler->login(f.request({}, Ana, QStringLiteral("ALTA")), r);
    Response blocked;
    EXPECT_FALSE(f.handler->login(f.request({}), blocked)) << "two failures block the right one";
    // The clock counts seconds, so this lands one second past the window. The cast makes the
    // multiplication 64-bit.
    f.clock += qint64(f.config.failureMinutes) * 60 + 1;
    Response later;
    EXPECT_TRUE(f.handler->login(f.request({}), later)) << "the block ends";
}

// Asking for the password mail is not a failed login: however often it is asked, the owner
// still logs in, and right after a wrong password the mail is still sent.
TEST(PasswordMail, isLimitedOnItsOwnAndNeverLocksTheAccount) {
    HandlerFixture f;
    // One wrong password is sent below. If the mail requests counted as failures too, the ten in
    // the loop would pass this limit and the last login would be refused.
    f.config.maxFailures = 3;
    f.start();
    f.ask({QStringLiteral("/INFO")});
    ASSERT_EQ(f.mails(), 1);

    EXPECT_TRUE(f.ask({QStringLiteral("/INFO")}, QStringLiteral("GRESITA"))
                    .has(QStringLiteral("/PASS NO")));
    // The first mail was the confirmation code, so this one brings the count to two.
    Response sent = f.ask({QStringLiteral("/EMAIL_PASS")}, QStringLiteral("GRESITA"));
    EXPECT_EQ(f.mails(), 2) << "the mail right after a wrong password leaves";
    EXPECT_FALSE(refused(sent, QStringLiteral("/EMAIL_PASS")));

    // The clock has not moved since the last mail, so even a request with the right password has
    // to wait.
    Response again = f.ask({QStringLiteral("/EMAIL_PASS")});
    EXPECT_EQ(f.mails(), 2) << "one mail a minute";
    EXPECT_TRUE(refused(again, QStringLiteral("/EMAIL_PASS")));
    // The word is Romanian for "sent": a refused request must not leave the owner waiting for a
    // mail.
    for (const QString& line : again.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("trimisa"))) << "no answer claims a mail left";

    // Each step of 61 seconds gets past the one-minute limit, so it is not that limit which keeps
    // these requests from counting as failures. They carry no password at all.
    for (int i = 0; i < 10; ++i) {
        f.clock += 61;
        f.ask({QStringLiteral("/EMAIL_PASS")}, QString());
    }
    // Counting from time 0 takes in everything since the start, so the 610 seconds that passed in
    // the loop hide nothing.
    EXPECT_EQ(f.store->failuresSince(Ana, 0), 1) << "only the wrong password counted";
    EXPECT_FALSE(f.ask({QStringLiteral("/INFO")}).has(QStringLiteral("/PASS NO")));

    // The same answer and the same limit for an address without an account.
    const QString nobody = QStringLiteral("nimeni@primarie.ro");
    const QString elsewhere = QStringLiteral("10.0.0.9"); // this one has used its mails
    // Compared with the answer an existing account got when its mail left: a difference would tell
    // anyone which addresses have accounts.
    const Response unknown = f.ask({QStringLiteral("/EMAIL_PASS")}, {}, nobody, elsewhere);
    EXPECT_EQ(unknown.lines, sent.lines);
    EXPECT_TRUE(refused(f.ask({QStringLiteral("/EMAIL_PASS")}, {}, nobody, elsewhere),
                        QStringLiteral("/EMAIL_PASS")));
}

// Every answer after a login says whether the account is confirmed, and every refused command
// is marked as refused.
TEST(Commands, refusalsAreMarkedAndTheConfirmationIsInEveryAnswer) {
    HandlerFixture f;
    // Room for one save of 60 bytes but not for two: 60 + 60 = 120 is past 100.
    f.config.quotaBytes = 100;
    f.start();
    // The first request creates the account, which stays unconfirmed until its code is sent back.
    f.ask({QStringLiteral("/INFO")});
    backupd::Request put = f.request({QStringLiteral("/PUT_FILE a")});
    // 50 bytes fit the quota, so the refusal below can only come from the missing confirmation.
    f.attach(put, QByteArray(50, 's'));
    Response unconfirmed = f.handler->handle(put);
    EXPECT_TRUE(unconfirmed.has(QStringLiteral("/CODCONF NO")));
    EXPECT_TRUE(refused(unconfirmed, QStringLiteral("/PUT_FILE")));
    // Ana's is the first account in a new store, so its id is 1.
    EXPECT_TRUE(f.store->files(1).isEmpty());
    f.ask({QStringLiteral("/CHECKCOD ") + f.lastCode()});

    // The rows run in order on the same account: the second save is refused only because the first
    // one was stored. Only that first row leaves a file behind, hence the count of one after the
    // loop.
    struct Case {
        const char* name;
        QStringList lines;
        QByteArray attachment;
        QString refusedCommand; // empty: accepted
    } cases[] = {
        {"a save within the quota", {QStringLiteral("/PUT_FILE a")}, QByteArray(60, 's'), {}},
        {"a save past the quota",
         {QStringLiteral("/PUT_FILE b")},
         QByteArray(60, 's'),
         QStringLiteral("/PUT_FILE")},
        {"a store without its save",
         {QStringLiteral("/PUT_FILE c")},
         {},
         QStringLiteral("/PUT_FILE")},
        {"a new password that is empty",
         {QStringLiteral("/SET_PASS")},
         {},
         QStringLiteral("/SET_PASS")},
        {"deleting what is not there", {QStringLiteral("/DEL 99")}, {}, QStringLiteral("/DEL")},
        {"fetching what is not there",
         {QStringLiteral("/GET_FILE x")},
         {},
         QStringLiteral("/GET_FILE")},
        {"the list", {QStringLiteral("/GET_STOC")}, {}, {}},
    };
    for (const Case& c : cases) {
        backupd::Request r = f.request(c.lines);
        if (!c.attachment.isEmpty())
            f.attach(r, c.attachment);
        const Response out = f.handler->handle(r);
        EXPECT_TRUE(out.has(QStringLiteral("/CODCONF DA"))) << c.name;
        // Looks for a refusal of any command, so an accepted row fails if something else in its
        // answer was refused.
        const bool any = std::any_of(out.lines.begin(), out.lines.end(), [](const QString& l) {
            return l.startsWith(backupd::answer::Refused);
        });
        EXPECT_EQ(any, !c.refusedCommand.isEmpty()) << c.name;
        if (!c.refusedCommand.isEmpty()) {
            EXPECT_TRUE(refused(out, c.refusedCommand)) << c.name;
        }
    }
    EXPECT_EQ(f.store->files(1).size(), 1);
}

TEST(Commands, eachDoesItsOwnWork) {
    HandlerFixture f;
    f.start();
    f.confirmedAccount();
    // A copy of the record as it is now. The steps below are called with it directly, with no
    // login in between, so it goes on working after the password has changed.
    backupd::Account ana = *f.store->find(Ana);

    Response info;
    f.handler->info(ana, info);
    EXPECT_EQ(info.lines.size(), 3);
    EXPECT_EQ(info.lines[0], QStringLiteral("/CODCONF DA"));

    Response pass;
    f.handler->setPassword(ana, QStringLiteral("NOUA"), pass);
    EXPECT_TRUE(pass.has(QStringLiteral("/MSG_DLG Parola a fost schimbata.")));
    // `f.ask` still sends the old default password, which shows that the change reached the store
    // and not just the copy.
    EXPECT_TRUE(f.ask({QStringLiteral("/INFO")}).has(QStringLiteral("/PASS NO")));
    EXPECT_FALSE(
        f.ask({QStringLiteral("/INFO")}, QStringLiteral("NOUA")).has(QStringLiteral("/PASS NO")));

    backupd::Request put = f.request({});
    f.attach(put, "the save");
    Response stored;
    // The remark has 130 characters and is cut to 120 instead of being refused.
    f.handler->putFile(ana, QString(130, QLatin1Char('r')), put, stored);
    ASSERT_EQ(f.store->files(ana.id).size(), 1);
    const backupd::StoredFile file = f.store->files(ana.id).first();
    EXPECT_EQ(file.remark.size(), 120);
    EXPECT_TRUE(stored.has(backupd::answer::StoredId + QStringLiteral(" %1").arg(file.id)));
    EXPECT_EQ(readAll(f.handler->storedPath(ana.id, file.id)), "the save");
    EXPECT_FALSE(QFile::exists(put.attachments[0].path)) << "moved, not copied";

    Response list;
    f.handler->listFiles(ana, list);
    ASSERT_EQ(list.files.size(), 1);
    // The list travels as a table file attached to the answer, not as lines of text.
    EXPECT_EQ(list.files[0].name, QStringLiteral("Stoc.dbf"));

    Response fetch;
    // Holds the saves already asked for in one request. It starts empty, as for the first fetch of
    // a new request.
    QSet<qint64> named;
    f.handler->getFile(ana, QString::number(file.id), named, fetch);
    ASSERT_EQ(fetch.files.size(), 1);
    EXPECT_EQ(fetch.files[0].path, f.handler->storedPath(ana.id, file.id)) << "sent from storage";

    Response del;
    f.handler->deleteFile(ana, QString::number(file.id), del);
    EXPECT_TRUE(f.store->files(ana.id).isEmpty());
    // The record and the bytes are kept apart, so a deletion has to remove both.
    EXPECT_FALSE(QFile::exists(f.handler->storedPath(ana.id, file.id)));

    // Another account's save is not there for ana.
    f.ask({QStringLiteral("/INFO")}, QStringLiteral("P2"), QStringLiteral("ion@primarie.ro"));
    f.ask({QStringLiteral("/CHECKCOD ") + f.lastCode()}, QStringLiteral("P2"),
          QStringLiteral("ion@primarie.ro"));
    // Mind the order of the arguments: `f.request` takes the address before the password, `f.ask`
    // the password before the address.
    backupd::Request ionPut = f.request({QStringLiteral("/PUT_FILE i")},
                                        QStringLiteral("ion@primarie.ro"), QStringLiteral("P2"));
    f.attach(ionPut, "ion's");
    f.handler->handle(ionPut);
    // Ana's only save was deleted above, so the last record is the one just stored for the other
    // account.
    const qint64 ionFile = f.store->allFiles().last().id;
    Response foreign;
    QSet<qint64> none;
    f.handler->getFile(ana, QString::number(ionFile), none, foreign);
    EXPECT_TRUE(foreign.files.isEmpty());
    // The answer is the same refusal as for an id that does not exist, so it does not show that
    // the save belongs to someone else.
    EXPECT_TRUE(refused(foreign, QStringLiteral("/GET_FILE")));
}

// A request that names one save many times gets it once; the files of one answer stay within
// the account's quota.
TEST(Commands, fetchesNameEachSaveOnceWithinTheQuota) {
    HandlerFixture f;
    // Two saves of 400 bytes make 800 and fit, so both can be stored before the quota is lowered.
    f.config.quotaBytes = 1000;
    f.start();
    f.confirmedAccount();
    const qint64 first = f.stored(QByteArray(400, 'a'));
    const qint64 second = f.stored(QByteArray(400, 'b'));

    // Without the check for repeats, this short request would draw 500 × 400 = 200000 bytes out of
    // a single stored save.
    QStringList repeated;
    for (int i = 0; i < 500; ++i)
        repeated << QStringLiteral("/GET_FILE %1").arg(first);
    const Response once = f.ask(repeated);
    EXPECT_EQ(once.files.size(), 1);
    EXPECT_TRUE(refused(once, QStringLiteral("/GET_FILE")));

    // The handler sees the change without a restart. The first fetch brings the answer to 400
    // bytes, within 500; the second would make it 800 and is refused, so the order of the commands
    // decides which save is sent.
    f.config.quotaBytes = 500; // lowered after the saves were made
    const Response bounded = f.ask(
        {QStringLiteral("/GET_FILE %1").arg(first), QStringLiteral("/GET_FILE %1").arg(second)});
    ASSERT_EQ(bounded.files.size(), 1);
    EXPECT_EQ(bounded.files[0].name, QString::number(first));
    EXPECT_TRUE(refused(bounded, QStringLiteral("/GET_FILE")));
}

// New accounts and mails from one source address, and from everyone together, are limited.
TEST(AnonymousWork, newAccountsAndMailsAreLimitedPerAddressAndOverall) {
    HandlerFixture f;
    // Address A uses up its two and its third is refused. B then makes the third account overall,
    // and C is refused although it has made none. B gets in only because A's refused attempt does
    // not count towards the total.
    f.config.newAccountsPerAddress = 2;
    f.config.newAccountsOverall = 3;
    f.config.mailsPerAddress = 3;
    f.start();
    struct Case {
        const char* name;
        const char* email;
        const char* peer;
        bool created;
    } cases[] = {
        {"first from A", "a1@x.ro", "10.0.0.1", true},
        {"second from A", "a2@x.ro", "10.0.0.1", true},
        {"third from A", "a3@x.ro", "10.0.0.1", false},
        {"first from B", "b1@x.ro", "10.0.0.2", true},
        {"first from C, past the overall limit", "c1@x.ro", "10.0.0.3", false},
    };
    for (const Case& c : cases) {
        const int mailsBefore = f.mails();
        // A new account costs one mail, its code. A refused one must cost none, and it is answered
        // like a wrong password.
        const Response r = f.ask({QStringLiteral("/INFO")}, QStringLiteral("P"),
                                 QLatin1String(c.email), QLatin1String(c.peer));
        EXPECT_EQ(f.store->find(QLatin1String(c.email)).has_value(), c.created) << c.name;
        EXPECT_EQ(f.mails(), mailsBefore + (c.created ? 1 : 0)) << c.name;
        EXPECT_EQ(r.has(QStringLiteral("/PASS NO")), !c.created) << c.name;
    }
    // Address A has had two code mails: one password mail more, then none.
    f.ask({QStringLiteral("/EMAIL_PASS")}, {}, QStringLiteral("a1@x.ro"),
          QStringLiteral("10.0.0.1"));
    // Two codes and one password mail make the three that `mailsPerAddress` allows. The next
    // request names the other account, which has had no password mail yet, so it is the limit of
    // the source address that holds it back.
    const int mails = f.mails();
    f.ask({QStringLiteral("/EMAIL_PASS")}, {}, QStringLiteral("a2@x.ro"),
          QStringLiteral("10.0.0.1"));
    EXPECT_EQ(f.mails(), mails) << "the address used its mails";

    // One second past the window, the request that was refused in the table goes through.
    f.clock += qint64(f.config.limitMinutes) * 60 + 1;
    f.ask({QStringLiteral("/INFO")}, QStringLiteral("P"), QStringLiteral("c1@x.ro"),
          QStringLiteral("10.0.0.3"));
    EXPECT_TRUE(f.store->find(QStringLiteral("c1@x.ro"))) << "the limits are per window of time";
}

TEST(StorageCheck, dropsRecordsWithoutBytesBytesWithoutRecordsAndWork) {
    HandlerFixture f;
    f.start();
    f.confirmedAccount();
    // The one save that has to survive; every other record and file set up below is damaged in its
    // own way.
    const qint64 kept = f.stored("kept save");
    // A record whose bytes never arrived, and one whose bytes were cut short.
    const qint64 missing =
        f.store->addFile({0, 1, 0, QStringLiteral("m"), 5}, [](qint64) { return true; });
    const qint64 shortened = f.stored("will be cut");
    // 3 bytes are left of the 11 recorded. The file exists, so only comparing its size with the
    // record shows the damage.
    QFile(f.handler->storedPath(1, shortened)).resize(3);
    // Bytes moved in place by a store that died before its record was committed.
    writeAll(f.handler->storedPath(1, 77), "orphan");
    // What a request leaves in the work folder when the service dies before finishing it.
    QDir().mkpath(f.config.workFolder() + QStringLiteral("/request-abc"));
    writeAll(f.config.workFolder() + QStringLiteral("/request-abc/a0"), QByteArray(1000, 'w'));

    // The two records are the one without bytes and the shortened one. The shortened save
    // therefore counts in both results, while the leftovers in the work folder count in neither.
    const backupd::StorageCheck check = backupd::checkStorage(f.config, *f.store);
    EXPECT_EQ(check.recordsRemoved, 2);
    EXPECT_EQ(check.filesRemoved, 2); // the orphan and the cut file
    QList<qint64> left;
    for (const backupd::StoredFile& s : f.store->allFiles())
        left << s.id;
    EXPECT_EQ(left, QList<qint64>{kept});
    EXPECT_FALSE(left.contains(missing));
    // 9 is the length of "kept save". The 5 and 11 bytes of the two removed records no longer use
    // up the quota.
    EXPECT_EQ(f.store->storedBytes(1), 9) << "the quota counts only what can be fetched";
    EXPECT_EQ(QDir(f.config.storageFolder() + QStringLiteral("/1")).entryList(QDir::Files),
              QStringList{QString::number(kept)});
    EXPECT_TRUE(QDir(f.config.workFolder()).isEmpty());
}

TEST(StorageCheck, aStoreThatFailsToPlaceItsBytesRecordsNothing) {
    HandlerFixture f;
    f.start();
    f.confirmedAccount();
    // The callback is given the new record's id and puts the bytes in place. When it returns false
    // the record is undone, and the id 0 tells the caller that nothing was stored.
    EXPECT_EQ(f.store->addFile({0, 1, 0, QStringLiteral("x"), 3}, [](qint64) { return false; }), 0);
    // An exception stands in for a store that is interrupted halfway. It has to reach the caller
    // and still leave no record.
    EXPECT_THROW(f.store->addFile({0, 1, 0, QStringLiteral("x"), 3},
                                  [](qint64) -> bool { throw std::runtime_error("killed"); }),
                 std::runtime_error);
    EXPECT_TRUE(f.store->allFiles().isEmpty());
    // A transaction left open by either failure would get in the way of this store.
    EXPECT_GT(f.stored("after"), 0) << "the records are usable after a rollback";
}

TEST(ResponseStream, sendsHeadThenFilesAndRefusesWhatTheLengthCannotAnnounce) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    writeAll(a, "first");
    // Larger than one block of 65535 bytes, so the file has to be continued in a second block.
    writeAll(b, QByteArray(70000, 'b'));
    backupd::Response r;
    r.lines << QStringLiteral("/PASS OK");
    // The sizes given here are announced before the files are read, so each has to match its file
    // on disk.
    r.files = {{QStringLiteral("1"), a, 5, {}}, {QStringLiteral("2"), b, 70000, {}}};
    backupd::ResponseStream stream(r);
    ASSERT_TRUE(stream.usable());
    QByteArray all;
    // An empty block marks the end. If the stream stopped too early, the comparison after the loop
    // would show it.
    for (QByteArray block = stream.next(65535); !block.isEmpty(); block = stream.next(65535)) {
        EXPECT_LE(block.size(), 65535);
        all += block;
    }
    // Built in memory by the function that writes exchange files, so the stream must match that
    // format byte for byte.
    EXPECT_EQ(all, safety::buildExchangeFile({QStringLiteral("/PASS OK")},
                                             {{QStringLiteral("1"), "first"},
                                              {QStringLiteral("2"), QByteArray(70000, 'b')}}));
    EXPECT_EQ(stream.length(), all.size());

    // A file of 2 GiB (sparse) cannot be offered with a 32-bit length.
    const QString huge = dir.filePath(QStringLiteral("huge"));
    QFile h(huge);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    // Growing the file this way writes no data, so the test needs no 2 GiB of disk. The file
    // reaches the limit by itself, before the head is added.
    ASSERT_TRUE(h.resize(safety::MaxStreamLength));
    h.close();
    backupd::Response big;
    big.files = {{QStringLiteral("3"), huge, safety::MaxStreamLength, {}}};
    EXPECT_FALSE(backupd::ResponseStream(big).usable());
    // A file that changed size since the answer was made is not sent either.
    backupd::Response changed;
    // The file holds the 5 bytes of "first" but is declared with 4, so the announced length would
    // be wrong.
    changed.files = {{QStringLiteral("1"), a, 4, {}}};
    EXPECT_FALSE(backupd::ResponseStream(changed).usable());
}
