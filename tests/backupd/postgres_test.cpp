/*
 * Runs the service on PostgreSQL and checks that accounts, saves and limits belong to the database
 * and not to the instance that wrote them. Most tests act through one instance, read the response
 * into the client's temporary folder and look at the result through the other; the migration test
 * fills a service on SQLite first and opens an instance on the moved data. Instances inside the
 * test's process let it reach the store and the configuration, while separate processes serve
 * where one has to be killed. Each test makes its own TestPostgres and skips itself when that has
 * no url.
 */
#include "postgreskit.h"
#include "servicekit.h"
#include "serviceprocess.h"

#include "safety/remotewindowcontroller.h"

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;

namespace {

// One instance of the service on the shared PostgreSQL, with a data folder of its own (work
// files and outbox only).
struct Instance : RunningService {
    // The configuration is complete before start(), and `tweak` comes last so that it can override
    // what is set here. A failed start is reported with EXPECT, since gtest's ASSERT cannot be
    // used in a constructor; the test then goes on.
    explicit Instance(const QString& url,
                      const std::function<void(backupd::ServiceConfig&)>& tweak = {}) {
        config.plain = true;
        config.database = url;
        if (tweak)
            tweak(config);
        EXPECT_TRUE(start()) << error.toStdString();
    }
};

// The identifiers of the account's saves, in the order of the table. Reading the response puts
// Stoc.dbf into the temporary folder, so it has to come before readStockTable. EXPECT again,
// because ASSERT needs a function that returns void.
QStringList listed(safety::RemoteExchange& e, const store::Environment& env) {
    EXPECT_TRUE(exchange(e, {QStringLiteral("/GET_STOC")}));
    safety::ReadResponseFile(e.responseFile(), env.tempFolder, {});
    QStringList ids;
    for (const safety::StockRow& row :
         safety::readStockTable(env.tempFolder + QStringLiteral("/Stoc.dbf")))
        ids << row.id;
    return ids;
}

} // namespace

// Two instances on one PostgreSQL share one state: an account made and confirmed through one
// logs in through the other, a save stored through one is listed, fetched and deleted through
// the other, and nothing of the saves lies in either instance's folder.
TEST(PostgresBacking, twoInstancesShareAccountsAndSaves) {
    // Declared before the instances and so destroyed after them, here and in the other tests.
    TestPostgres postgres;
    if (postgres.url.isEmpty())
        GTEST_SKIP() << postgres.problem.toStdString();
    Instance first(postgres.url), second(postgres.url);
    ProgramFolder client;
    safety::RemoteExchange one(client.env, loopbackSettings(first.port()));
    safety::RemoteExchange two(client.env, loopbackSettings(second.port()));
    ASSERT_TRUE(exchange(one, {QStringLiteral("/INFO")}));
    safety::ReadResponseFile(one.responseFile(), client.env.tempFolder, {});
    // The code comes from the outbox of the first instance, which made the account, and is handed
    // to the second, which has a folder of its own and can know the code only from the database.
    ASSERT_TRUE(exchange(
        two, {QStringLiteral("/CHECKCOD ") + codeFromOutbox(first.config.outboxFolder())}));
    // Compared with a present false, so a response that says nothing about confirmation fails as
    // well.
    EXPECT_EQ(safety::ReadResponseFile(two.responseFile(), client.env.tempFolder, {}).unconfirmed,
              std::optional<bool>(false));

    QByteArray save(3 * 1024 * 1024 + 17, 0); // more than one chunk row
    // The term i * 7 alone repeats every 256 bytes, so pieces cut at multiples of 256 would look
    // alike. The term i / 4099 moves the pattern on by one every 4099 bytes: byte 4098 is 14 and
    // byte 4099 is 22, not 21. Byte 0 is 0 while byte 1048576 is 255, so swapped pieces of 1 MiB
    // would show.
    for (qsizetype i = 0; i < save.size(); ++i)
        save[i] = char(i * 7 + i / 4099);
    const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
    writeAll(srv, save);
    ASSERT_TRUE(exchange(one, {QStringLiteral("/PUT_FILE prin primul")}, {srv}));
    const QString id =
        safety::ReadResponseFile(one.responseFile(), client.env.tempFolder, {}).storedId;
    ASSERT_FALSE(id.isEmpty());

    EXPECT_EQ(listed(two, client.env), QStringList{id});
    ASSERT_TRUE(exchange(two, {QStringLiteral("/GET_FILE ") + id}));
    const auto fetched = safety::ReadResponseFile(two.responseFile(), client.env.tempFolder, {});
    ASSERT_EQ(fetched.extracted, QStringList{id});
    EXPECT_EQ(readAll(client.env.tempFolder + QLatin1Char('/') + id), save);
    // Both are checked, since the save went in through one and came out through the other. A
    // folder that was never made counts as empty too.
    for (const Instance* i : {&first, &second})
        EXPECT_TRUE(QDir(i->config.storageFolder()).isEmpty());

    ASSERT_TRUE(exchange(two, {QStringLiteral("/DEL ") + id}));
    safety::ReadResponseFile(two.responseFile(), client.env.tempFolder, {});
    // Deleted through the second instance, so the first has to see it gone, and the bytes counted
    // for the account have to fall back to zero.
    EXPECT_EQ(listed(one, client.env), QStringList());
    EXPECT_EQ(first->store().storedBytes(1), 0);
}

// An instance killed in the middle of an upload loses nothing it acknowledged: the other
// instance lists and returns exactly those saves.
TEST(PostgresBacking, anInstanceKilledMidUploadLosesNothingAcknowledged) {
    TestPostgres postgres;
    if (postgres.url.isEmpty())
        GTEST_SKIP() << postgres.problem.toStdString();
    QTemporaryDir root;
    ServiceProcess dying, surviving;
    dying.data = root.filePath(QStringLiteral("a"));
    surviving.data = root.filePath(QStringLiteral("b"));
    // One database but two data folders, so the survivor cannot lean on files of the killed
    // instance.
    dying.database = surviving.database = postgres.url;
    ASSERT_TRUE(dying.start());
    ASSERT_TRUE(surviving.start());
    ProgramFolder client;
    QMap<QString, QByteArray> acknowledged;
    {
        safety::RemoteExchange e(client.env, loopbackSettings(dying.port));
        ASSERT_TRUE(confirmAccount(e, client.env, dying.data + QStringLiteral("/outbox")));
        const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
        for (int i = 0; i < 2; ++i) {
            // 1500000 bytes of 'k', then 1500001 of 'l': neither can pass for the other.
            const QByteArray save(1500000 + i, char('k' + i));
            writeAll(srv, save);
            ASSERT_TRUE(exchange(e, {QStringLiteral("/PUT_FILE kept")}, {srv}));
            const auto info = safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, {});
            ASSERT_FALSE(info.storedId.isEmpty());
            acknowledged[info.storedId] = save;
        }
    }
    const QString big = client.dir.filePath(QStringLiteral("big"));
    writeAll(big, QByteArray(8 << 20, 'b'));
    safety::RemoteExchange upload(client.env, loopbackSettings(dying.port));
    bool ended = false;
    QObject::connect(&upload, &safety::RemoteExchange::finished, &upload, [&] { ended = true; });
    upload.start(ana(), {QStringLiteral("/PUT_FILE lost")}, {big});
    // Bytes in the work folder show that the upload is under way; `ended` keeps the wait from
    // running on when it finishes or fails first.
    ASSERT_TRUE(
        runUntil([&] { return bytesArrived(dying.data + QStringLiteral("/work")) > 0 || ended; }));
    ASSERT_FALSE(ended);
    dying.kill();
    ASSERT_TRUE(runUntil([&] { return ended; }));

    // The killed instance is not started again, so what is listed here owes nothing to a recovery
    // by it.
    safety::RemoteExchange other(client.env, loopbackSettings(surviving.port));
    EXPECT_EQ(listed(other, client.env), acknowledged.keys());
    for (auto it = acknowledged.begin(); it != acknowledged.end(); ++it) {
        ASSERT_TRUE(exchange(other, {QStringLiteral("/GET_FILE ") + it.key()}));
        safety::ReadResponseFile(other.responseFile(), client.env.tempFolder, {});
        EXPECT_EQ(readAll(client.env.tempFolder + QLatin1Char('/') + it.key()), it.value());
    }
}

// A service's SQLite file and storage folder moved into PostgreSQL: the same account logs in
// with its password and finds its saves, byte for byte.
TEST(PostgresBacking, migrationMovesAccountsAndSaves) {
    TestPostgres postgres;
    if (postgres.url.isEmpty())
        GTEST_SKIP() << postgres.problem.toStdString();
    QTemporaryDir data;
    ProgramFolder client;
    // The order matters: at the end the listed identifiers are matched to these by position.
    QList<QByteArray> saves = {QByteArray(1234567, 'x'), QByteArray("small save")};
    {
        RunningService old;
        // Puts the service on the test's own folder, which stays after the service is destroyed.
        // The block ends the service before the migration program opens the same data.
        old.config = testConfig(data.path());
        old.config.plain = true;
        ASSERT_TRUE(old.start()) << old.error.toStdString();
        safety::RemoteExchange e(client.env, loopbackSettings(old.port()));
        ASSERT_TRUE(confirmAccount(e, client.env, old.config.outboxFolder()));
        const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
        for (const QByteArray& save : saves) {
            writeAll(srv, save);
            ASSERT_TRUE(exchange(e, {QStringLiteral("/PUT_FILE inainte")}, {srv}));
        }
        // Neither an account nor a save, so it shows that suggestions and their time move as well.
        old->store().addSuggestion({QStringLiteral("Ion"),
                                    QStringLiteral("RACHITENI"),
                                    {},
                                    {},
                                    QStringLiteral("Un raport nou"),
                                    {}},
                                   1700000000);
    }
    QProcess migrate;
    migrate.start(
        QStringLiteral(TEST_BINARY_DIR "/src/backupd/terragest-backupd"),
        {QStringLiteral("--data"), data.path(), QStringLiteral("--migrate-to"), postgres.url});
    // The exit code means something only once the program has finished, hence the wait first.
    ASSERT_TRUE(migrate.waitForFinished(60000));
    ASSERT_EQ(migrate.exitCode(), 0) << migrate.readAllStandardError().toStdString();

    // Has a new data folder of its own, so what it serves can come only from the database.
    Instance moved(postgres.url);
    const auto suggestions = moved->store().allSuggestions();
    ASSERT_EQ(suggestions.size(), 1);
    EXPECT_EQ(suggestions[0].first, 1700000000);
    EXPECT_EQ(suggestions[0].second.text, QStringLiteral("Un raport nou"));
    safety::RemoteExchange e(client.env, loopbackSettings(moved.port()));
    ASSERT_TRUE(exchange(e, {QStringLiteral("/INFO")}));
    const auto info = safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, {});
    // The client signs in with the password it used before the move, so the stored hash has to
    // have come over unchanged in effect.
    EXPECT_FALSE(info.wrongPassword);
    EXPECT_EQ(info.unconfirmed, std::optional<bool>(false));
    const QStringList ids = listed(e, client.env);
    // Has to stop the test when it fails, because the loop indexes `saves` by the positions in
    // `ids`.
    ASSERT_EQ(ids.size(), saves.size());
    for (qsizetype i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(exchange(e, {QStringLiteral("/GET_FILE ") + ids[i]}));
        safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, {});
        EXPECT_EQ(readAll(client.env.tempFolder + QLatin1Char('/') + ids[i]), saves[i]);
    }
}

// A hundred clients at once over both instances: each stores a save of its own through one and gets
// it back through the other, nothing lost or mixed.
TEST(PostgresBacking, aHundredClientsAtOnceOverBothInstancesGetTheirOwnSaves) {
    TestPostgres postgres;
    if (postgres.url.isEmpty())
        GTEST_SKIP() << postgres.problem.toStdString();
    Instance first(postgres.url), second(postgres.url);
    constexpr int Clients = 100;
    // One client program with its own folder, so that the Srv and response files of a hundred do
    // not collide. `exchange` stands after `folder` and is therefore destroyed before it.
    struct Client {
        ProgramFolder folder;
        safety::RemoteIdentity who;
        QByteArray save;
        std::unique_ptr<safety::RemoteExchange> exchange;
        // `done` is set however the exchange ends, `ok` only tells whether it succeeded.
        bool done = false, ok = false;
    };
    // Held by pointer so that a client stays at one address while the vector grows.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < Clients; ++i) {
        auto c = std::make_unique<Client>();
        c->who = {QStringLiteral("client%1@primarie.ro").arg(i), QStringLiteral("P%1").arg(i),
                  QStringLiteral("U"), QStringLiteral("J")};
        // Length and content both name the owner: client 7 has 100007 bytes of value 7.
        c->save = QByteArray(100000 + i, char(i));
        backupd::Account account;
        account.email = c->who.email;
        account.hash = backupd::hashPassword(c->who.password, first.config.hashCost);
        // Put into the store already confirmed, which spares each client the round with /INFO and
        // a mailed code.
        account.confirmed = true;
        first->store().create(account);
        clients.push_back(std::move(c));
    }
    // All at once: client i goes through one instance or the other.
    const auto runAll = [&](const std::function<QStringList(int)>& commands, bool attach,
                            int shift) {
        for (int i = 0; i < Clients; ++i) {
            Client& c = *clients[size_t(i)];
            // With shift 0 client 5 goes to the second instance (5 % 2 is 1), with shift 1 to the
            // first (6 % 2 is 0). The two rounds therefore use opposite instances for every
            // client.
            const quint16 port = (i + shift) % 2 ? second.port() : first.port();
            // Replaces the exchange of the round before, so that round's response has to be read
            // before runAll is called again.
            c.exchange =
                std::make_unique<safety::RemoteExchange>(c.folder.env, loopbackSettings(port));
            // Left true from the round before, it would let the wait below pass at once.
            c.done = false;
            QObject::connect(c.exchange.get(), &safety::RemoteExchange::finished, c.exchange.get(),
                             [&c](bool ok) {
                                 c.done = true;
                                 c.ok = ok;
                             });
            const QString srv = c.folder.env.tempFolder + QStringLiteral("/Srv");
            if (attach)
                writeAll(srv, c.save);
            c.exchange->start(c.who, commands(i), attach ? QStringList{srv} : QStringList{});
        }
        // The wait begins only after every client has started, which is what makes the requests
        // overlap.
        EXPECT_TRUE(runUntil([&] {
            return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->done; });
        }));
    };
    // Sized beforehand, since it is filled by index; the second round reads it through a
    // reference.
    QStringList ids(Clients);
    runAll([](int) { return QStringList{QStringLiteral("/PUT_FILE a")}; }, true, 0);
    for (int i = 0; i < Clients; ++i) {
        Client& c = *clients[size_t(i)];
        ASSERT_TRUE(c.ok) << i << ": " << c.exchange->failureText().toStdString();
        ids[i] = safety::ReadResponseFile(c.exchange->responseFile(), c.folder.env.tempFolder, {})
                     .storedId;
        ASSERT_FALSE(ids[i].isEmpty()) << i;
    }
    // Shift 1 sends each client to the instance that did not take its save.
    runAll([&](int i) { return QStringList{QStringLiteral("/GET_FILE ") + ids[i]}; }, false, 1);
    for (int i = 0; i < Clients; ++i) {
        Client& c = *clients[size_t(i)];
        ASSERT_TRUE(c.ok) << i << ": " << c.exchange->failureText().toStdString();
        safety::ReadResponseFile(c.exchange->responseFile(), c.folder.env.tempFolder, {});
        EXPECT_EQ(readAll(c.folder.env.tempFolder + QLatin1Char('/') + ids[i]), c.save) << i;
    }
}

// The limits on anonymous work are the database's, not each instance's: a source address that
// made its one account through one instance makes none through the other.
TEST(PostgresBacking, theLimitsOnNewAccountsAreSharedByTheInstances) {
    TestPostgres postgres;
    if (postgres.url.isEmpty())
        GTEST_SKIP() << postgres.problem.toStdString();
    // Both instances are reached over loopback, so they see the same source address. If each kept
    // its own count, both accounts would be let through, one at each.
    const auto oneAccount = [](backupd::ServiceConfig& c) { c.newAccountsPerAddress = 1; };
    Instance first(postgres.url, oneAccount), second(postgres.url, oneAccount);
    ProgramFolder client;
    safety::RemoteExchange one(client.env, loopbackSettings(first.port()));
    safety::RemoteExchange two(client.env, loopbackSettings(second.port()));
    ASSERT_TRUE(exchange(one, {QStringLiteral("/INFO")}));
    // The exchange succeeds even though the account is refused; the refusal has to be looked for
    // in the response.
    ASSERT_TRUE(exchange(two, {QStringLiteral("/INFO")}, {},
                         {QStringLiteral("ion@primarie.ro"), QStringLiteral("P2"),
                          QStringLiteral("U"), QStringLiteral("J")}));
    const auto refused = safety::ReadResponseFile(two.responseFile(), client.env.tempFolder, {});
    EXPECT_TRUE(refused.wrongPassword);
    EXPECT_EQ(refused.refused, QStringList{QStringLiteral("/INFO")});
    // Asking one store is enough, as both instances read the same database.
    EXPECT_TRUE(first->store().find(QStringLiteral("ana@primarie.ro")));
    EXPECT_FALSE(first->store().find(QStringLiteral("ion@primarie.ro")));
}
