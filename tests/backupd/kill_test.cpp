/*
 * Stops the service in the middle of an 8 MiB upload, once by a hard kill and once by a stop
 * signal, and checks what is left on disk and, after the kill, in the list of saves. The service
 * runs as a process of its own, so the test outlives it, and its data folder belongs to the test,
 * so a second start finds what the first left. Both tests confirm an account, then wait for bytes
 * in the work folder before they stop the service; without that wait the upload might not have
 * reached it yet.
 */
#include "servicekit.h"
#include "serviceprocess.h"

#include "protocol/responsefile.h"
#include "safety/remotewindowcontroller.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace remotetest;
using namespace backupdtest;

// A service killed in the middle of an upload keeps every save it acknowledged, lists nothing it
// did not keep, and starts again with an empty work folder.
TEST(ServiceKill, aKillMidUploadLosesNothingAcknowledged) {
    QTemporaryDir root;
    ServiceProcess service;
    service.data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(service.start());
    ProgramFolder client;
    const safety::RemoteSettings settings = loopbackSettings(service.port);
    // Saves that got an identifier, keyed by it. QMap keeps its keys sorted, and the comparison
    // with the listing below relies on that order.
    QMap<QString, QByteArray> acknowledged;
    {
        safety::RemoteExchange e(client.env, settings);
        ASSERT_TRUE(confirmAccount(e, client.env, service.data + QStringLiteral("/outbox")));
        const QString srv = client.env.tempFolder + QStringLiteral("/Srv");
        for (int i = 0; i < 2; ++i) {
            // Length and letter both differ, so one save returned in place of the other would not
            // compare equal.
            QByteArray save(300000 + i, char('a' + i));
            writeAll(srv, save);
            ASSERT_TRUE(exchange(e, {QStringLiteral("/PUT_FILE kept")}, {srv}));
            const auto info = safety::ReadResponseFile(e.responseFile(), client.env.tempFolder, {});
            ASSERT_FALSE(info.storedId.isEmpty());
            acknowledged[info.storedId] = save;
        }
    }
    // A large upload, killed once part of it is on the service's disk.
    const QString big = client.dir.filePath(QStringLiteral("big"));
    QByteArray bytes(8 << 20, 0);
    // The fixed seed gives the same bytes in every run: 8388608 of them, filled as 2097152 words
    // of 32 bits.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    writeAll(big, bytes);
    safety::RemoteExchange upload(client.env, settings);
    bool ended = false;
    QObject::connect(&upload, &safety::RemoteExchange::finished, &upload, [&] { ended = true; });
    upload.start(ana(), {QStringLiteral("/PUT_FILE lost")}, {big});
    const QString work = service.data + QStringLiteral("/work");
    // Also stops waiting when the upload ends, so the next check can tell that apart from a
    // timeout.
    ASSERT_TRUE(runUntil([&] { return bytesArrived(work) > 0 || ended; }));
    ASSERT_FALSE(ended) << "the upload ended before the kill";
    service.kill();
    // A generous bound: under wine on a busy machine the broken link can take a while to show.
    ASSERT_TRUE(runUntil([&] { return ended; }, 120000));
    EXPECT_EQ(upload.failureText(),
              safety::failure::Transmission + QLatin1Char('\n') + safety::failure::LinkBroken);
    // Without this the empty folder after the restart would prove nothing.
    EXPECT_GT(bytesArrived(work), 0) << "the killed service left its work behind";

    ASSERT_TRUE(service.start());
    EXPECT_EQ(bytesArrived(work), 0);
    // The port is read again from the restarted service; `settings` still holds the one from
    // before the kill.
    safety::RemoteExchange after(client.env, loopbackSettings(service.port));
    ASSERT_TRUE(exchange(after, {QStringLiteral("/GET_STOC")}));
    safety::ReadResponseFile(after.responseFile(), client.env.tempFolder, {});
    QStringList listed;
    for (const safety::StockRow& row :
         safety::readStockTable(client.env.tempFolder + QStringLiteral("/Stoc.dbf")))
        listed << row.id;
    // Equality works both ways: a lost save fails it, and so does a trace of the killed upload.
    EXPECT_EQ(listed, acknowledged.keys());
    for (auto it = acknowledged.begin(); it != acknowledged.end(); ++it) {
        ASSERT_TRUE(exchange(after, {QStringLiteral("/GET_FILE ") + it.key()}));
        const auto info = safety::ReadResponseFile(after.responseFile(), client.env.tempFolder, {});
        ASSERT_EQ(info.extracted, QStringList{it.key()});
        EXPECT_EQ(readAll(client.env.tempFolder + QLatin1Char('/') + it.key()), it.value());
    }
}

// Stopped with SIGTERM in the middle of an upload, the service removes its work files itself.
TEST(ServiceKill, aTerminatedServiceLeavesNoWorkBehind) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "a stop signal is a Unix thing";
#endif
    QTemporaryDir root;
    ServiceProcess service;
    service.data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(service.start());
    ProgramFolder client;
    {
        safety::RemoteExchange e(client.env, loopbackSettings(service.port));
        ASSERT_TRUE(confirmAccount(e, client.env, service.data + QStringLiteral("/outbox")));
    }
    const QString big = client.dir.filePath(QStringLiteral("big"));
    writeAll(big, QByteArray(8 << 20, 'b'));
    safety::RemoteExchange upload(client.env, loopbackSettings(service.port));
    bool ended = false;
    QObject::connect(&upload, &safety::RemoteExchange::finished, &upload, [&] { ended = true; });
    upload.start(ana(), {QStringLiteral("/PUT_FILE x")}, {big});
    const QString work = service.data + QStringLiteral("/work");
    ASSERT_TRUE(runUntil([&] { return bytesArrived(work) > 0 || ended; }));
    ASSERT_FALSE(ended);
    service.terminate();
    // QProcess reports CrashExit for a program that a signal ended; NormalExit shows that the
    // service left by its own path.
    EXPECT_EQ(service.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bytesArrived(work), 0);
    // An empty leftover file would fail here too.
    EXPECT_TRUE(QDir(work).isEmpty());
    ASSERT_TRUE(runUntil([&] { return ended; }));
}
