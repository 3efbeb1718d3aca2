#pragma once
// The request handler alone, over records, storage and an outbox in a temporary folder, with the
// cheapest hash cost and a clock the test moves. Requests are made by hand; attachments are
// written as the receiver would leave them.

#include "backupd/requesthandler.h"
#include "backupd/sqlitestore.h"
#include "servicekit.h"

#include <QDir>

namespace backupdtest {

struct HandlerFixture {
    QTemporaryDir data;
    backupd::ServiceConfig config = testConfig(data.path());
    qint64 clock = 1'800'000'000;
    std::unique_ptr<backupd::AccountStore> store;
    std::unique_ptr<backupd::Mailer> mailer;
    std::unique_ptr<backupd::RequestHandler> handler;
    int attachmentCount = 0;

    // Makes the handler; change config first when the test needs other limits.
    void start() {
        for (const QString& f : {config.storageFolder(), config.workFolder()})
            QDir().mkpath(f);
        store = std::make_unique<backupd::SqliteStore>(config.databaseFile());
        mailer =
            std::make_unique<backupd::Mailer>(config.outboxFolder(), QString(), config.mailFrom);
        handler = std::make_unique<backupd::RequestHandler>(config, *store, *mailer);
        handler->setClock([this] { return clock; });
    }

    backupd::Request request(const QStringList& lines,
                             const QString& email = QStringLiteral("ana@primarie.ro"),
                             const QString& password = QStringLiteral("PAROLA1"),
                             const QString& peer = QStringLiteral("10.0.0.1")) {
        backupd::Request r;
        r.email = email;
        r.password = password;
        r.peer = peer;
        for (const QString& line : lines)
            r.lines.append(safety::splitExchangeLine(line));
        return r;
    }
    // An attachment named "Srv" of `bytes`, as received.
    void attach(backupd::Request& r, const QByteArray& bytes,
                const QString& name = QStringLiteral("Srv")) {
        const QString path = config.workFolder() + QStringLiteral("/att%1").arg(++attachmentCount);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        r.attachments.append({name, qint64(bytes.size()), path});
    }
    backupd::Response ask(const QStringList& lines,
                          const QString& password = QStringLiteral("PAROLA1"),
                          const QString& email = QStringLiteral("ana@primarie.ro"),
                          const QString& peer = QStringLiteral("10.0.0.1")) {
        return handler->handle(request(lines, email, password, peer));
    }
    int mails() const { return int(QDir(config.outboxFolder()).entryList(QDir::Files).size()); }
    QString lastCode() const { return codeFromOutbox(config.outboxFolder()); }
    // A confirmed account for ana.
    void confirmedAccount() {
        ask({QStringLiteral("/INFO")});
        ask({QStringLiteral("/CHECKCOD ") + lastCode()});
        ASSERT_TRUE(store->find(QStringLiteral("ana@primarie.ro"))->confirmed);
    }
    // Stores `bytes` for ana; its identifier.
    qint64 stored(const QByteArray& bytes) {
        backupd::Request r = request({QStringLiteral("/PUT_FILE x")});
        attach(r, bytes);
        const backupd::Response out = handler->handle(r);
        for (const QString& line : out.lines)
            if (line.startsWith(backupd::answer::StoredId))
                return line.mid(backupd::answer::StoredId.size() + 1).toLongLong();
        ADD_FAILURE() << "not stored: " << out.lines.join(QLatin1Char('|')).toStdString();
        return 0;
    }
};

inline bool refused(const backupd::Response& r, const QString& command) {
    return r.has(backupd::answer::Refused + QLatin1Char(' ') + command);
}

} // namespace backupdtest
