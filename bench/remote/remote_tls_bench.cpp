// One save of 52 MB over TLS on one machine: terragest-backupd (its own process) against a peer
// moving the same bytes, run side by side; the counter "ratio" is service time / peer time.
//   Fetch/1   one fetch by the program's exchange,  vs  curl from `openssl s_server -WWW`
//             the save read out of the response
//   Fetch/20  twenty fetches at once                vs  twenty curls at once
//   Store     one store (answer included)           vs  the same bytes sent with the program's
//                                                       TLS socket to `openssl s_server`, which
//                                                       writes them out
// The fetched bytes are checked against the save. Without openssl or curl the benchmarks skip.
#include "benchcommon/benchmain.h"
#include "benchcommon/eventwait.h"
#include "protocol/responsefile.h"
#include "safety/remoteexchange.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Decimal megabytes here: 52,000,000 bytes, or 13,000,000 random 32-bit words without a remainder.
constexpr qint64 SaveSize = 52ll * 1000 * 1000;

using bench::runUntil;

// Binding to port 0 makes the system pick a number; the probe closes on return, so that the
// process started next can bind it.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Makes a real connection, waiting up to 200 ms, and drops it on return. It needs no running event
// loop.
bool listening(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

// Blocks for up to two minutes. The exit status is checked as well as the code, because the code
// means nothing after a crash; a program that cannot be started also gives false.
bool run(const QString& program, const QStringList& arguments, const QString& folder = {}) {
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An unreadable file gives an empty array, which the callers treat as a failure: it never equals
// the save and holds no confirmation code.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The service, the peer, a confirmed account and one stored save, made once.
struct Setup {
    // Must stay the first member: the paths below are initialised from it in declaration order,
    // and being destroyed last it outlives the process objects that use its files.
    QTemporaryDir dir;
    QString cert = dir.filePath(QStringLiteral("cert.pem"));
    QString key = dir.filePath(QStringLiteral("key.pem"));
    QString www = dir.filePath(QStringLiteral("www"));
    QString save = www + QStringLiteral("/save.tgs");
    QByteArray bytes;
    QProcess service;
    QProcess peer;
    quint16 servicePort = 0;
    quint16 peerPort = 0;
    store::Environment client;
    safety::RemoteSettings settings;
    safety::RemoteIdentity who{QStringLiteral("bench@primarie.ro"), QStringLiteral("PAROLA"),
                               QStringLiteral("BENCH"), QStringLiteral("IASI")};
    // The id from the latest successful store(). fetchSeconds() uses it both in the fetch command
    // and as the name the extracted file must have.
    QString storedId;
    // Empty while the setup is usable; the benchmarks skip with this text otherwise. exchange()
    // fills it too, so the constructor can simply return when its first exchange fails.
    QString problem;

    Setup() {
        // Checked before any process is started, so a machine without the tools skips at once.
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            problem = QStringLiteral("curl and openssl are needed");
            return;
        }
        QDir().mkpath(www);
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                  key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                  QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")})) {
            problem = QStringLiteral("no certificate");
            return;
        }
        bytes.resize(SaveSize);
        QRandomGenerator(52).fillRange(reinterpret_cast<quint32*>(bytes.data()), SaveSize / 4);
        QFile f(save);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();

        const QString data = dir.filePath(QStringLiteral("service"));
        const QString ini = dir.filePath(QStringLiteral("service.ini"));
        QFile config(ini);
        config.open(QIODevice::WriteOnly);
        // The request limit leaves room for a 52 MB save, and the quota for repeated ones: the
        // setup stores once and BM_Store three times, 4 x 52 = 208 MB in all.
        config.write("[service]\nquota-mb=8192\nmax-request-mb=200\nhash-operations=1\n"
                     "hash-memory-kb=8192\nnew-accounts-per-address=100\nmails-per-address=100\n");
        config.close();
        servicePort = freePort();
        service.start(QStringLiteral(BACKUPD_BINARY),
                      {QStringLiteral("--data"), data, QStringLiteral("--listen"),
                       QStringLiteral("127.0.0.1:%1").arg(servicePort), QStringLiteral("--http"),
                       QStringLiteral("127.0.0.1:%1").arg(freePort()), QStringLiteral("--tls-cert"),
                       cert, QStringLiteral("--tls-key"), key, QStringLiteral("--config"), ini});
        peerPort = freePort();
        // With -WWW openssl serves files relative to its working directory, so this is what makes
        // /save.tgs resolve to the save.
        peer.setWorkingDirectory(www);
        peer.start(QStringLiteral("openssl"),
                   {QStringLiteral("s_server"), QStringLiteral("-WWW"), QStringLiteral("-quiet"),
                    QStringLiteral("-accept"), QString::number(peerPort), QStringLiteral("-cert"),
                    cert, QStringLiteral("-key"), key});
        // start() returns before the processes accept connections, so both ports are polled, with
        // 100 pauses of 50 ms at most (5 s, plus the time of the attempts). The check after the
        // loop tells success from running out of tries.
        for (int i = 0; i < 100 && !(listening(servicePort) && listening(peerPort)); ++i)
            QThread::msleep(50);
        if (!listening(servicePort) || !listening(peerPort)) {
            problem = QStringLiteral("the service or the peer does not listen");
            return;
        }
        client.programFolder = dir.filePath(QStringLiteral("client"));
        client.tempFolder = client.programFolder + QStringLiteral("/Temp");
        QDir().mkpath(client.tempFolder);
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = servicePort;
        // The certificate is self-signed, so the client has to be given it to verify the service.
        settings.certificateFile = cert;
        settings.waitMilliseconds = 600000;

        // The account: made, then confirmed with the code the service left in its outbox.
        if (!exchange({QStringLiteral("/INFO")}, {}))
            return;
        // The first exchange has finished by now, so the mail it caused is looked for in the
        // outbox of the new data folder.
        QStringList mails = QDir(data + QStringLiteral("/outbox")).entryList(QDir::Files);
        const QString mail =
            mails.isEmpty()
                ? QString()
                : QString::fromUtf8(readAll(data + QStringLiteral("/outbox/") + mails[0]));
        // The marker is six characters long and so is the code, hence the two sixes below: with
        // the marker at 40, the code is characters 46 to 51. No mail gives an empty text and -1
        // here.
        const qsizetype at = mail.indexOf(QStringLiteral("este: "));
        if (at < 0 || !exchange({QStringLiteral("/CHECKCOD ") + mail.mid(at + 6, 6)}, {})) {
            problem = QStringLiteral("the account could not be confirmed");
            return;
        }
        // BM_Fetch needs a save already on the service, whichever benchmark runs first.
        if (!store())
            problem = QStringLiteral("the save could not be stored");
    }
    // Both processes are stopped before the members go, as they work in the folder that `dir`
    // removes. Each gets five seconds to end by itself before it is killed.
    ~Setup() {
        for (QProcess* p : {&service, &peer}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }

    // Turns the asynchronous exchange into a blocking call by running the event loop until its
    // signal arrives. On failure the reason is left in `problem`. On success the response is read
    // while `e` still exists, even when the caller wants no `info`, so unpacking it is part of the
    // call's time.
    bool exchange(const QStringList& commands, const QStringList& attachments,
                  safety::ResponseInfo* info = nullptr) {
        safety::RemoteExchange e(client, settings);
        bool done = false, ok = false;
        QObject::connect(&e, &safety::RemoteExchange::finished, &e, [&](bool result) {
            done = true;
            ok = result;
        });
        e.start(who, commands, attachments);
        runUntil([&] { return done; });
        if (!ok) {
            problem = e.failureText();
            return false;
        }
        const safety::ResponseInfo read =
            safety::ReadResponseFile(e.responseFile(), client.tempFolder, {});
        if (info)
            *info = read;
        return true;
    }
    bool store() {
        const QString srv = client.tempFolder + QStringLiteral("/Srv");
        // QFile::copy() refuses to overwrite, so the copy from an earlier store has to go first.
        QFile::remove(srv);
        QFile::copy(save, srv);
        safety::ResponseInfo info;
        // A finished exchange is not enough: without an id in the answer the store counts as
        // failed, and `storedId` keeps its former value.
        if (!exchange({QStringLiteral("/PUT_FILE bench")}, {srv}, &info) || info.storedId.isEmpty())
            return false;
        storedId = info.storedId;
        return true;
    }
};

// Built at the first call and shared by all benchmarks, so the certificate, the processes and the
// account are made once; it is torn down at program exit.
Setup& setup() {
    static Setup s;
    return s;
}

// `count` fetches at once through the program's exchange, each read as the remote window reads
// it (the save taken out into its temp folder); the seconds until every save is there. Each must
// hold the save's bytes.
double fetchSeconds(Setup& s, int count) {
    // Each fetch gets a folder of its own because every one extracts a file with the same name.
    // With twenty fetches the saves alone take 20 x 52 MB = 1.04 GB until the folders are removed
    // on return.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<store::Environment> envs;
    for (int i = 0; i < count; ++i) {
        folders.push_back(
            std::make_unique<QTemporaryDir>(s.dir.filePath(QStringLiteral("f-XXXXXX"))));
        store::Environment env;
        env.programFolder = folders.back()->path();
        env.tempFolder = env.programFolder + QStringLiteral("/Temp");
        QDir().mkpath(env.tempFolder);
        envs.push_back(env);
    }
    std::vector<std::unique_ptr<safety::RemoteExchange>> exchanges;
    int finished = 0;
    bool allOk = true;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<safety::RemoteExchange>(envs[size_t(i)], s.settings);
        // The handler runs after `e` has been moved into the vector, so it captures this plain
        // pointer by value, and the folder path likewise.
        safety::RemoteExchange* exchange = e.get();
        const QString temp = envs[size_t(i)].tempFolder;
        QObject::connect(
            exchange, &safety::RemoteExchange::finished, exchange, [&, exchange, temp](bool ok) {
                // Counted whatever the result, or the wait below would never end after a failure.
                // The response is unpacked here, inside the timed span, and must yield exactly one
                // file, named by the stored id. Once `allOk` is false, later responses are no
                // longer unpacked.
                ++finished;
                allOk = allOk && ok &&
                        safety::ReadResponseFile(exchange->responseFile(), temp, {}).extracted ==
                            QStringList{s.storedId};
            });
        e->start(s.who, {QStringLiteral("/GET_FILE ") + s.storedId});
        exchanges.push_back(std::move(e));
    }
    runUntil([&] { return finished == count; });
    // Taken before the byte comparison, which would otherwise add reading every save back from
    // disk. A failure is reported as -1, which no real duration can be.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!allOk)
        return -1;
    for (const store::Environment& env : envs)
        if (readAll(env.tempFolder + QLatin1Char('/') + s.storedId) != s.bytes)
            return -1;
    return seconds;
}

// Starts all the curls before waiting for any, so the result is the time until the last one ends.
double curlSeconds(Setup& s, int count) {
    std::vector<std::unique_ptr<QProcess>> curls;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("curl"),
                 {QStringLiteral("-s"), QStringLiteral("--cacert"), s.cert, QStringLiteral("-o"),
                  s.dir.filePath(QStringLiteral("curl%1").arg(i)),
                  QStringLiteral("https://127.0.0.1:%1/save.tgs").arg(s.peerPort)});
        curls.push_back(std::move(p));
    }
    bool ok = true;
    // `ok` stands last on purpose: placed first, one failure would short-circuit the waits for the
    // remaining processes.
    for (auto& p : curls)
        ok = p->waitForFinished(600000) && p->exitCode() == 0 && ok;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (int i = 0; i < count; ++i) {
        const QString out = s.dir.filePath(QStringLiteral("curl%1").arg(i));
        // curl also exits with 0 on an HTTP error page, so the size is what shows that the save
        // itself came. The file is removed whether or not the check passed.
        ok = ok && QFileInfo(out).size() == SaveSize;
        QFile::remove(out);
    }
    return ok ? seconds : -1;
}

// The bytes sent over TLS to a peer that writes them out, and nothing else: until the peer's
// output holds them all.
double sendAloneSeconds(Setup& s) {
    const quint16 port = freePort();
    const QString out = s.dir.filePath(QStringLiteral("received"));
    QFile::remove(out);
    QProcess receiver;
    receiver.setStandardOutputFile(out);
    // -quiet keeps session details out of the output, so the file holds nothing but the received
    // bytes and its size can be compared with SaveSize.
    receiver.start(QStringLiteral("openssl"),
                   {QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-accept"),
                    QString::number(port), QStringLiteral("-cert"), s.cert, QStringLiteral("-key"),
                    s.key});
    receiver.waitForStarted();
    // The polling connections send no data and so add nothing to the output. If the port never
    // opens, the sender's failed connection ends the wait further down.
    for (int i = 0; i < 100 && !listening(port); ++i)
        QThread::msleep(20);
    // The sender is the program's own TLS stack, as in the exchange.
    QSslSocket sender;
    // The receiver shows the self-signed certificate, so without this the handshake would fail
    // verification and `encrypted` would not come.
    QSslConfiguration tls = sender.sslConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(s.cert));
    sender.setSslConfiguration(tls);
    // The timer starts ahead of the connection, so the TLS handshake is included, as it is in the
    // time of a store.
    QElapsedTimer timer;
    timer.start();
    QObject::connect(&sender, &QSslSocket::encrypted, &sender, [&] { sender.write(s.bytes); });
    sender.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Besides the full size, the wait ends after ten minutes, when the receiver has exited, or
    // when the sender is disconnected. The connection must be begun before this point, because a
    // socket not yet connecting would already meet the last condition.
    runUntil([&] {
        return QFileInfo(out).size() >= SaveSize || timer.elapsed() > 600000 ||
               receiver.state() != QProcess::Running ||
               sender.state() == QAbstractSocket::UnconnectedState;
    });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // The wait accepts a size of SaveSize or more, but only an exact match counts as a success.
    const bool whole = QFileInfo(out).size() == SaveSize;
    if (!whole)
        std::fprintf(stderr, "received %lld, receiver %d, sender %d %s\n", QFileInfo(out).size(),
                     int(receiver.state()), int(sender.state()), qPrintable(sender.errorString()));
    sender.abort();
    // s_server goes on accepting connections after a client leaves, so it has to be stopped from
    // here.
    receiver.kill();
    receiver.waitForFinished(5000);
    QFile::remove(out);
    return whole ? seconds : -1;
}

// Takes the average seconds per iteration, or -1 for a failed side. A service time of 0.6 s
// against a peer time of 0.4 s gives a ratio of 1.5, so above 1 the service is the slower one.
void report(benchmark::State& state, double service, double peer) {
    if (service < 0 || peer < 0) {
        state.SkipWithError("a transfer failed or brought other bytes");
        return;
    }
    state.counters["service_s"] = service;
    state.counters["peer_s"] = peer;
    state.counters["ratio"] = service / peer;
}

void BM_Fetch(benchmark::State& state) {
    Setup& s = setup();
    if (!s.problem.isEmpty()) {
        state.SkipWithError(s.problem.toStdString().c_str());
        return;
    }
    const int count = int(state.range(0));
    double service = 0, peer = 0;
    for (auto _ : state) {
        // Service and peer take turns within an iteration, so a change in the machine's load tends
        // to touch both sums.
        const double a = fetchSeconds(s, count);
        const double b = curlSeconds(s, count);
        // report() marks the run as skipped, after which the loop must be left, hence the return.
        if (a < 0 || b < 0)
            return report(state, -1, -1);
        service += a;
        peer += b;
    }
    report(state, service / double(state.iterations()), peer / double(state.iterations()));
}

void BM_Store(benchmark::State& state) {
    Setup& s = setup();
    if (!s.problem.isEmpty()) {
        state.SkipWithError(s.problem.toStdString().c_str());
        return;
    }
    double service = 0, peer = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The measured time covers all of store(): copying the save to the attachment path, the
        // exchange, and reading the answer.
        if (!s.store()) {
            std::fprintf(stderr, "store: %s\n", qPrintable(s.problem));
            return report(state, -1, -1);
        }
        service += double(timer.nsecsElapsed()) / 1e9;
        const double b = sendAloneSeconds(s);
        if (b < 0) {
            std::fprintf(stderr, "the send alone failed\n");
            return report(state, -1, -1);
        }
        peer += b;
    }
    report(state, service / double(state.iterations()), peer / double(state.iterations()));
}

// Real time is used because much of the work happens in other processes, whose CPU time is not
// counted here. The reported time holds service, peer and checks together; the counters keep them
// apart.
BENCHMARK(BM_Fetch)->Arg(1)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Store)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
