#pragma once
// terragest-backupd as its own process over one data folder (and, when given, one PostgreSQL),
// started and killed at will, with the cheapest hash cost; and the bytes of requests that have
// reached its work folder.

#include "remote/remotekit.h"

#include <QDirIterator>
#include <QProcess>
#include <QTcpServer>

namespace backupdtest {

// terragest-backupd as its own process over one data folder, started and killed at will.
struct ServiceProcess {
    QString data;
    QString database; // empty: SQLite in the data folder
    quint16 port = 0;
    QProcess process;

    bool start() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        const QString ini = data + QStringLiteral(".ini");
        QFile config(ini);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("[service]\nhash-operations=1\nhash-memory-kb=8\n");
        config.close();
        process.start(
            QStringLiteral(TEST_BINARY_DIR "/src/backupd/terragest-backupd"),
            QStringList{QStringLiteral("--data"), data, QStringLiteral("--plain"),
                        QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                        QStringLiteral("--http"), QStringLiteral("127.0.0.1:0"),
                        QStringLiteral("--config"), ini} +
                (database.isEmpty() ? QStringList()
                                    : QStringList{QStringLiteral("--database"), database}));
        return remotetest::runUntil([&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(100);
        });
    }
    void terminate() {
        process.terminate(); // SIGTERM
        process.waitForFinished(10000);
    }
    void kill() {
        process.kill(); // SIGKILL: nothing is tidied up
        process.waitForFinished(10000);
    }
    ~ServiceProcess() { kill(); }
};

// The bytes of a request that are already in the work folder.
inline qint64 bytesArrived(const QString& work) {
    qint64 sum = 0;
    for (QDirIterator it(work, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        sum += QFileInfo(it.next()).size();
    return sum;
}

} // namespace backupdtest
