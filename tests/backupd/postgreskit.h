/*
 * Brings up a throwaway database server for as long as one object lives. The constructor does all
 * the work in a fixed order: find the binaries, hand the folder over, create the cluster, pick a
 * port, start the server. It leaves at the first step that fails, with `problem` set. Only a
 * complete start fills `url`, and the destructor reads `url` to know whether there is a server to
 * stop. Both go through `run`, which needs `bin` and `asPostgresUser` to be settled first.
 */
#pragma once
// A PostgreSQL of the test's own: initdb in a temporary folder, started on a free local port
// (trust authentication, no fsync), stopped at the end. Run as the postgres user when the test
// runs as root (the server refuses root). `url` is empty, with the reason in `problem`, when
// there is no PostgreSQL on this machine.

#include "remote/remotekit.h"

#include <QDirIterator>
#include <QProcess>
#include <QTcpServer>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace backupdtest {

struct TestPostgres {
    // Removed with its contents when the members are destroyed, which is after the destructor's
    // body has stopped the server that works in it.
    QTemporaryDir dir;
    QString bin;
    QString url;
    QString problem;
    quint16 port = 0;
#ifdef Q_OS_UNIX
    bool asPostgresUser = ::geteuid() == 0;
#else
    bool asPostgresUser = false;
#endif

    TestPostgres() {
#ifndef Q_OS_UNIX
        problem = QStringLiteral("the test starts PostgreSQL only on Unix");
        return;
#endif
        QDirIterator versions(QStringLiteral("/usr/lib/postgresql"),
                              QDir::Dirs | QDir::NoDotAndDotDot);
        // The last folder that holds initdb wins. QDirIterator promises no order, so with several
        // versions installed the one chosen need not be the newest.
        while (versions.hasNext()) {
            const QString candidate = versions.next() + QStringLiteral("/bin");
            if (QFile::exists(candidate + QStringLiteral("/initdb")))
                bin = candidate;
        }
        if (bin.isEmpty()) {
            problem = QStringLiteral("PostgreSQL is not installed");
            return;
        }
#ifdef Q_OS_UNIX
        // A QTemporaryDir is open to its owner only, so the postgres user could not create the
        // cluster inside it without owning it.
        if (asPostgresUser) {
            const passwd* user = ::getpwnam("postgres");
            if (!user || ::chown(QFile::encodeName(dir.path()).constData(), user->pw_uid,
                                 user->pw_gid) != 0) {
                problem = QStringLiteral("no postgres user to run the server as");
                return;
            }
        }
#endif
        const QString data = dir.filePath(QStringLiteral("data"));
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--no-sync")})) {
            problem = QStringLiteral("initdb failed");
            return;
        }
        // Port 0 lets the system pick a free port. The probe has to be closed again before the
        // server can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        // This is one argument that pg_ctl splits at spaces, so the folder's path must hold none.
        // -k puts the Unix socket in the folder too, away from any installed server's.
        const QString options =
            QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                .arg(port)
                .arg(dir.path());
        // -w makes pg_ctl return only when the server accepts connections, so `url` can be used as
        // soon as it is set.
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                  dir.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                  QStringLiteral("start")})) {
            problem = QStringLiteral("the server did not start");
            return;
        }
        url = QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(port);
    }
    ~TestPostgres() {
        // The immediate mode skips the orderly shutdown; the data is about to be deleted anyway.
        if (!url.isEmpty())
            run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("stop")});
    }

    // True only for a tool that started, ended by itself within two minutes and returned 0. The
    // "--" keeps runuser from reading the tool's own options, such as -D, as its own.
    bool run(const QString& tool, const QStringList& arguments) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        if (asPostgresUser)
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                QStringLiteral("--"), bin + QLatin1Char('/') + tool} +
                        arguments);
        else
            p.start(bin + QLatin1Char('/') + tool, arguments);
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
};

} // namespace backupdtest
