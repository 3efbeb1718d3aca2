// Load on the backup service: N clients store a 5 MB save each at once, then fetch it back, against
// one terragest-backupd on loopback (plain TCP, all on one event loop). Every fetched file must
// come back byte-identical. The baseline copies the same bytes over loopback sockets on the same
// loop (each client sends its 5 MB to an echo peer and reads them back), so the counter "ratio" is
// service time / raw copy time of the same traffic.
#include "backupd/backupservice.h"
#include "benchcommon/benchmain.h"
#include "benchcommon/eventwait.h"
#include "protocol/responsefile.h"
#include "safety/remoteexchange.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// 5 MB is 5,242,880 bytes, a multiple of four, so filling the buffer with SaveSize / 4 = 1,310,720
// random 32-bit words covers it to the last byte.
constexpr qint64 SaveSize = 5 * 1024 * 1024;

using bench::runUntil;

// One simulated user with a temporary folder of its own, removed with the client. `save` stays in
// memory as the reference that the fetched file is compared with, while `srv` is the path of the
// copy attached to the store command.
struct Client {
    QTemporaryDir dir;
    store::Environment env;
    QByteArray save;
    QString srv;
    safety::RemoteIdentity who;
};

// Sends the bytes to an echo peer and reads them back; the raw cost of the same traffic.
double loopbackCopySeconds(const std::vector<std::unique_ptr<Client>>& clients) {
    QTcpServer echo;
    echo.listen(QHostAddress::LocalHost, 0);
    // Each accepted socket writes back whatever has arrived, so the peer never needs to know how
    // long a save is. The sockets are children of `echo` and go away with it.
    QObject::connect(&echo, &QTcpServer::newConnection, &echo, [&] {
        while (QTcpSocket* s = echo.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->write(s->readAll()); });
    });
    // Started before the connections are made, so connecting counts in the raw copy too.
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<qint64> received(clients.size(), 0);
    for (size_t i = 0; i < clients.size(); ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket* s = socket.get();
        QObject::connect(s, &QTcpSocket::connected, s,
                         [s, &clients, i] { s->write(clients[i]->save); });
        QObject::connect(s, &QTcpSocket::readyRead, s,
                         [s, &received, i] { received[i] += s->readAll().size(); });
        s->connectToHost(QHostAddress::LocalHost, echo.serverPort());
        sockets.push_back(std::move(socket));
    }
    // Done only when every client has its full SaveSize bytes back; the first one still short ends
    // the check. Only the amounts are counted here, the contents are not compared.
    runUntil([&] {
        for (qint64 r : received)
            if (r < SaveSize)
                return false;
        return true;
    });
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_StoreAndFetch(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir serviceData;
    backupd::ServiceConfig config;
    config.dataFolder = serviceData.path();
    config.listenHost = config.httpHost = QStringLiteral("127.0.0.1");
    // Port 0 leaves the choice to the system, which is why the client settings below take the port
    // from the service after it has started.
    config.listenPort = config.httpPort = 0;
    config.plain = true;
    // The lowest cost libsodium accepts, so that hashing the passwords weighs little beside the
    // transfers being measured.
    config.hashCost = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    backupd::BackupService service(config);
    QString error;
    if (!service.start(error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<Client>();
        c->env.programFolder = c->dir.path();
        c->env.tempFolder = c->dir.filePath(QStringLiteral("Temp"));
        QDir().mkpath(c->env.tempFolder);
        c->save.resize(SaveSize);
        // The seed differs by client, so a save returned to the wrong client would fail the
        // comparison, and it is fixed, so every run sends the same bytes.
        QRandomGenerator(quint32(i + 1))
            .fillRange(reinterpret_cast<quint32*>(c->save.data()), SaveSize / 4);
        c->srv = c->env.tempFolder + QStringLiteral("/Srv");
        c->who = {QStringLiteral("client%1@bench.ro").arg(i), QStringLiteral("PAROLA"), {}, {}};
        // The account goes straight into the store already confirmed, which spares the mail and
        // code steps. Its hash is made with the same cost as the service is configured with.
        backupd::Account account;
        account.email = c->who.email;
        account.hash = backupd::hashPassword(c->who.password, config.hashCost);
        account.confirmed = true;
        service.store().create(account);
        clients.push_back(std::move(c));
    }
    safety::RemoteSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = service.port();
    settings.plain = true;
    settings.waitMilliseconds = 600000;

    double serviceSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        // The attachments are written before the timer starts, so this disk work stays out of the
        // service time.
        for (auto& c : clients) {
            QFile f(c->srv);
            f.open(QIODevice::WriteOnly);
            f.write(c->save);
        }
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<safety::RemoteExchange>> exchanges;
        int finished = 0;
        bool allOk = true;
        // Runs one round: an exchange for each client, all started before any is waited for. The
        // signal is connected before start(), so even an early finish is counted. `allOk` can only
        // turn false, so a failure in the store round still shows after the fetch round. Clearing
        // `exchanges` drops the previous round; those of the last round stay alive because their
        // response files are read further down.
        const auto runAll = [&](const std::function<QStringList(int)>& commands, bool attach) {
            exchanges.clear();
            finished = 0;
            for (int i = 0; i < count; ++i) {
                auto e =
                    std::make_unique<safety::RemoteExchange>(clients[size_t(i)]->env, settings);
                QObject::connect(e.get(), &safety::RemoteExchange::finished, e.get(), [&](bool ok) {
                    ++finished;
                    allOk = allOk && ok;
                });
                e->start(clients[size_t(i)]->who, commands(i),
                         attach ? QStringList{clients[size_t(i)]->srv} : QStringList{});
                exchanges.push_back(std::move(e));
            }
            runUntil([&] { return finished == count; });
        };
        // The fetches start only after every store has finished, since each needs the id of a
        // stored file.
        runAll([](int) { return QStringList{QStringLiteral("/PUT_FILE bench")}; }, true);
        runAll(
            [&](int i) {
                // Client i is taken to own account i + 1, so client 0 reads the files of account
                // 1. This rests on the accounts having been created in index order in an empty
                // data folder. With no file listed, id 0 is asked for.
                const auto files = service.store().files(qint64(i) + 1);
                return QStringList{
                    QStringLiteral("/GET_FILE %1").arg(files.isEmpty() ? 0 : files.last().id)};
            },
            false);
        // The time is taken before the responses are unpacked and compared, so those steps are not
        // charged to the service.
        serviceSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (!allOk) {
            state.SkipWithError("an exchange failed");
            return;
        }
        // Each response read as the window reads it: the save comes out into the temp folder.
        for (int i = 0; i < count; ++i) {
            const QString temp = clients[size_t(i)]->env.tempFolder;
            const safety::ResponseInfo info =
                safety::ReadResponseFile(exchanges[size_t(i)]->responseFile(), temp, {});
            // Exactly one extracted file is expected. Any other number gives an empty path, which
            // cannot be opened and so ends in the same abort as differing bytes.
            QFile f(info.extracted.size() == 1 ? temp + QLatin1Char('/') + info.extracted[0]
                                               : QString());
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != clients[size_t(i)]->save) {
                std::fprintf(stderr, "client %d: the fetched save differs\n", i);
                std::abort();
            }
            f.close();
            f.remove();
        }
        copySeconds += loopbackCopySeconds(clients);
    }
    // The factor 2 counts each save once going up and once coming back: ten clients move 2 x 10 x
    // 5,242,880 = 104,857,600 bytes per iteration. Both rates use this same amount, with a
    // megabyte of 1,000,000 bytes.
    const double bytes = 2.0 * double(count) * double(SaveSize) * double(state.iterations());
    state.counters["service_MB_per_s"] = bytes / serviceSeconds / 1e6;
    state.counters["loopback_MB_per_s"] = bytes / copySeconds / 1e6;
    state.counters["ratio"] = serviceSeconds / copySeconds;
}

// The time the library reports spans the whole loop body, including the attachment writes, the
// checks and the raw copy. The counters are the figures to compare.
BENCHMARK(BM_StoreAndFetch)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
