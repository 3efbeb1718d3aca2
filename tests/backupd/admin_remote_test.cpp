/*
 * Runs the terragest-admin program as a separate process against a backup service that lives
 * inside the test and is reached over loopback. A client exchange first makes the account known to
 * the service, and the program then signs in to the same account with an e-mail address and a
 * password file. Results are checked from both ends: the exit code and output of the process, and
 * what the service holds in its store. The service must be started before its port is used, and
 * the account must be prepared before a store can succeed.
 */
#include "servicekit.h"

#include "protocol/responsefile.h"
#include "store/settings.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;

namespace {

// The two output streams are kept apart because results are expected on standard output and the
// reasons for failures on standard error.
struct AdminRun {
    int code = -1;
    QString out, err;
};

// terragest-admin with its own machine settings folder, waited for on the event loop (the
// service answers on the same loop).
AdminRun admin(const QString& settingsFolder, const QStringList& arguments) {
    QProcess process;
    // The program's path is joined from a build-time macro, so the tests run the binary of their
    // own build tree. The settings folder goes before the caller's arguments, which end with the
    // command and its operands.
    process.start(
        QStringLiteral(TEST_BINARY_DIR "/src/admin/terragest-admin"),
        QStringList{QStringLiteral("remote"), QStringLiteral("--settings-folder"), settingsFolder} +
            arguments);
    EXPECT_TRUE(runUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The companion's own machine settings folder, which allows plain connections, and a password
// file beside it holding the account's password.
struct AdminMachine {
    // The order of these members matters: folder and passwordFile are initialised from home, so it
    // must be declared before them. The directory and its contents are removed together with this
    // object.
    QTemporaryDir home;
    QString folder = home.filePath(QStringLiteral("Terragest"));
    QString passwordFile = home.filePath(QStringLiteral("password"));
    AdminMachine() {
        QDir().mkpath(folder);
        store::Environment machine;
        machine.windowsFolder = folder;
        // The setting is written through the same class the programs use, with the machine folder
        // pointed at the one later passed as --settings-folder. The service needs its own plain
        // switch as well, so each test also sets config.plain.
        store::Settings(machine).WriteMachineSetting(QStringLiteral("RemotePlain"),
                                                     QStringLiteral("DA"));
        writeAll(passwordFile, "parola1\n");
    }
};

} // namespace

TEST(AdminRemote, storesListsFetchesAndDeletesWithTheWindowsExchange) {
    RunningService service;
    service.config.plain = true;
    ASSERT_TRUE(service.start()) << service.error.toStdString();

    ProgramFolder client;
    {
        // The inner block ends this exchange before the program starts, leaving only the confirmed
        // account on the service.
        safety::RemoteExchange e(client.env, loopbackSettings(service.port()));
        ASSERT_TRUE(confirmAccount(e, client.env, service.config.outboxFolder()));
    }
    const AdminMachine machine;
    const QString& passwordFile = machine.passwordFile;
    const QStringList account = {
        QStringLiteral("--email"),         QStringLiteral("ana@primarie.ro"),
        QStringLiteral("--password-file"), passwordFile,
        QStringLiteral("--host"),          QStringLiteral("127.0.0.1:%1").arg(service.port())};
    writeAll(client.env.dataFolder + QStringLiteral("/Contract.DBF"), QByteArray(800, 'c'));

    AdminRun r =
        admin(machine.folder, account + QStringList{QStringLiteral("store"), client.env.dataFolder,
                                                    QStringLiteral("noaptea")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Salvarea a fost primita.")));

    r = admin(machine.folder, account + QStringList{QStringLiteral("list")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Each listed line starts with the save's number and a tab. That number is what fetch and
    // delete take below, and the first save gets 1.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("1\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\tnoaptea"))) << r.out.toStdString();

    const QString fetched = client.dir.filePath(QStringLiteral("fetched.tgs"));
    r = admin(machine.folder,
              account + QStringList{QStringLiteral("fetch"), QStringLiteral("1"), fetched});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(readAll(fetched), readAll(service.config.storageFolder() + QStringLiteral("/1/1")));
    // Equality alone would also hold if both reads came back empty.
    EXPECT_FALSE(readAll(fetched).isEmpty());

    r = admin(machine.folder, account + QStringList{QStringLiteral("delete"), QStringLiteral("1")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(service->store().files(1).isEmpty());

    // Only the file's content changes. The account arguments still name the same path, so the next
    // run reads the wrong password from it.
    writeAll(passwordFile, "GRESITA\n");
    r = admin(machine.folder, account + QStringList{QStringLiteral("list")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("refused the password")));
}

// A settings folder that is not there is refused by name, before anything is sent: the settings
// of this system are not taken in its stead.
TEST(AdminRemote, aMissingSettingsFolderIsRefused) {
    QTemporaryDir home;
    const QString missing = home.filePath(QStringLiteral("nowhere"));
    // No service is running and no host is given, so the refusal has to come from the check of the
    // folder. That check must not create the folder either.
    const AdminRun r = admin(missing, {QStringLiteral("--email"), QStringLiteral("ana@primarie.ro"),
                                       QStringLiteral("list")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(missing))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A scheduled store that the service does not keep must fail loudly: each refusal gives a
// non-zero exit and the service's reason.
TEST(AdminRemote, everyRefusedStoreExitsNonZeroWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(backupd::ServiceConfig&)> tweak;
        bool confirm;
        QString reason;
    } cases[] = {
        {"unconfirmed account", {}, false, QStringLiteral("Contul nu este confirmat.")},
        {"quota full", [](auto& c) { c.quotaBytes = 10; }, true,
         QStringLiteral("Spatiul contului este plin.")},
        {"over the service's limit", [](auto& c) { c.maxRequestBytes = 1 << 20; }, true,
         QStringLiteral("Salvarea depaseste limita serverului de 1 MB.")},
    };
    for (const Case& c : cases) {
        // Every case gets a new service, so that limits, accounts and stored files do not carry
        // over from one to the next.
        RunningService service;
        service.config.plain = true;
        // The first case has no tweak, and calling an empty std::function would throw.
        if (c.tweak)
            c.tweak(service.config);
        ASSERT_TRUE(service.start()) << service.error.toStdString();
        ProgramFolder client;
        {
            safety::RemoteExchange e(client.env, loopbackSettings(service.port()));
            if (c.confirm) {
                ASSERT_TRUE(confirmAccount(e, client.env, service.config.outboxFolder()));
            } else {
                // The account still makes one exchange with the service but is not confirmed, so
                // the store is refused for that reason.
                ASSERT_TRUE(exchange(e, {QStringLiteral("/INFO")}));
            }
        }
        const AdminMachine machine;
        const QString& passwordFile = machine.passwordFile;
        // Incompressible data, so that the save is larger than a megabyte.
        QByteArray data(3 << 20, 0);
        // A fixed seed gives the same bytes on every run. The 3145728 bytes are filled as 786432
        // four-byte numbers, well above the 1048576 allowed in the last case even after packing.
        QRandomGenerator noise(7);
        noise.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        writeAll(client.env.dataFolder + QStringLiteral("/Contract.DBF"), data);
        const AdminRun r =
            admin(machine.folder,
                  {QStringLiteral("--email"), QStringLiteral("ana@primarie.ro"),
                   QStringLiteral("--password-file"), passwordFile, QStringLiteral("--host"),
                   QStringLiteral("127.0.0.1:%1").arg(service.port()), QStringLiteral("store"),
                   client.env.dataFolder});
        EXPECT_NE(r.code, 0) << c.name;
        EXPECT_TRUE(r.err.contains(c.reason)) << c.name << ": " << r.err.toStdString();
        // A refused save must leave nothing behind, not even a partly received file listed in the
        // store.
        EXPECT_TRUE(service->store().allFiles().isEmpty()) << c.name;
    }
}
