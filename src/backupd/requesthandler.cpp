#include "backupd/requesthandler.h"

#include "backupd/stocktable.h"
#include "protocol/exchangefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

namespace backupd {

namespace {

QString dateText(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy"));
}

// Copies `length` bytes at `offset` of `source` into `target`, atomically.
bool copyRange(const QString& source, qint64 offset, qint64 length, const QString& target) {
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(offset) || !out.open(QIODevice::WriteOnly))
        return false;
    while (length > 0) {
        const QByteArray chunk = in.read(std::min<qint64>(length, 1 << 16));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        length -= chunk.size();
    }
    return out.commit();
}

const QString Msg = QStringLiteral("/MSG_DLG ");

} // namespace

RequestHandler::RequestHandler(const ServiceConfig& config, AccountStore& store, Mailer& mailer)
    : m_config(config)
    , m_store(store)
    , m_mailer(mailer) {}

qint64 RequestHandler::now() const {
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

QString RequestHandler::storedPath(const StoredFile& file) const {
    return m_config.storageFolder() + QStringLiteral("/%1/%2").arg(file.account).arg(file.id);
}

// A fresh confirmation code for the account, mailed; the caller saves the account.
QString RequestHandler::mailCode(Account& account) {
    const QString code = randomCode();
    account.codeHash = hashPassword(code, m_config.hashCost);
    account.codeExpires = now() + qint64(m_config.codeHours) * 3600;
    m_mailer.send(account.email, QStringLiteral("Cod de verificare Terragest"),
                  QStringLiteral("Codul de verificare al contului dvs. este: %1\n").arg(code));
    return code;
}

bool RequestHandler::handle(const QString& email, const QString& password,
                            const QString& requestFile, const QString& responseFile) {
    QList<safety::ExchangeLine> lines;
    qint64 requestSize = 0;
    {
        QFile request(requestFile);
        if (!request.open(QIODevice::ReadOnly))
            return false;
        requestSize = request.size();
        lines = safety::readExchangeHead(request).lines;
    }
    const std::optional<QList<safety::AttachmentEntry>> attachments = safety::attachmentsOf(lines);
    QStringList out;
    QStringList files;
    QTemporaryDir scratch(m_config.workFolder() + QStringLiteral("/stoc-XXXXXX"));
    const auto answer = [&] { return safety::WriteRequestFile(responseFile, out, files); };

    if (!attachments || safety::totalSize(*attachments) > requestSize) {
        out << Msg + QStringLiteral("Cerere incorecta.");
        return answer();
    }
    std::optional<Account> account = m_store.find(email);
    const bool emailPass = std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line.key == QLatin1String("/EMAIL_PASS");
    });
    if (emailPass) {
        // The same answer whether the account exists or not.
        if (account && m_store.failuresSince(email, now() - 60) == 0) {
            const QString once = randomPassword();
            account->otpHash = hashPassword(once, m_config.hashCost);
            account->otpExpires = now() + qint64(m_config.oneTimeMinutes) * 60;
            m_store.update(*account);
            m_store.addFailure(email, now()); // one mail a minute at most
            m_mailer.send(account->email, QStringLiteral("Parola Terragest"),
                          QStringLiteral("Parola de unica folosinta a contului dvs.: %1\n"
                                         "Este valabila %2 minute; dupa conectare o puteti "
                                         "schimba.\n")
                              .arg(once)
                              .arg(m_config.oneTimeMinutes));
        }
        out << Msg + QStringLiteral("Daca adresa are un cont, parola a fost trimisa pe e-mail.");
        return answer();
    }

    if (!account) {
        if (password.isEmpty() || !email.contains(QLatin1Char('@'))) {
            out << QStringLiteral("/PASS NO");
            return answer();
        }
        Account created;
        created.email = email;
        created.hash = hashPassword(password, m_config.hashCost);
        created.created = now();
        created.expires = now() + qint64(m_config.accountDays) * 86400;
        mailCode(created);
        created.id = m_store.create(created);
        account = created;
    } else {
        const qint64 since = now() - qint64(m_config.failureMinutes) * 60;
        if (m_store.failuresSince(email, since) >= m_config.maxFailures) {
            out << Msg + QStringLiteral("Prea multe incercari gresite. Reincercati mai tarziu.")
                << QStringLiteral("/PASS NO");
            return answer();
        }
        bool ok = verifyPassword(account->hash, password);
        if (!ok && account->otpExpires >= now() && verifyPassword(account->otpHash, password)) {
            ok = true;
            account->hash = account->otpHash; // the mailed password becomes the password
            account->otpHash.clear();
            account->otpExpires = 0;
            m_store.update(*account);
        }
        if (!ok) {
            m_store.addFailure(email, now());
            out << QStringLiteral("/PASS NO");
            return answer();
        }
        m_store.clearFailures(email);
    }

    out << QStringLiteral("/PASS OK");
    bool refusedUnconfirmed = false;
    for (const safety::ExchangeLine& line : lines) {
        if (line.key == QLatin1String("/CHECKCOD")) {
            if (account->confirmed)
                continue;
            if (account->codeExpires < now()) {
                mailCode(*account);
                m_store.update(*account);
                out << Msg + QStringLiteral("Codul a expirat. V-am trimis un cod nou.");
            } else if (verifyPassword(account->codeHash, line.value)) {
                account->confirmed = true;
                account->codeHash.clear();
                m_store.update(*account);
            }
        } else if (line.key == QLatin1String("/INFO")) {
            out << QStringLiteral("/CODCONF ") +
                       (account->confirmed ? QStringLiteral("DA") : QStringLiteral("NO"))
                << QStringLiteral("/DATAIN ") + dateText(account->created)
                << QStringLiteral("/DATAEXP ") + dateText(account->expires);
        } else if (line.key.startsWith(QLatin1Char('/')) && !account->confirmed) {
            if (!refusedUnconfirmed)
                out << Msg + QStringLiteral("Contul nu este confirmat.");
            refusedUnconfirmed = true;
        } else if (line.key == QLatin1String("/SET_PASS")) {
            if (line.value.isEmpty()) {
                out << Msg + QStringLiteral("Parola noua lipseste.");
                continue;
            }
            account->hash = hashPassword(line.value, m_config.hashCost);
            m_store.update(*account);
            out << Msg + QStringLiteral("Parola a fost schimbata.");
        } else if (line.key == QLatin1String("/PUT_FILE")) {
            const auto srv =
                std::find_if(attachments->begin(), attachments->end(),
                             [](const auto& a) { return a.name == QLatin1String("Srv"); });
            if (srv == attachments->end() || srv->size == 0) {
                out << Msg + QStringLiteral("Salvarea lipseste din cerere.");
                continue;
            }
            if (m_store.storedBytes(account->id) + srv->size > m_config.quotaBytes) {
                out << Msg + QStringLiteral("Spatiul contului este plin. Stergeti salvari vechi.");
                continue;
            }
            qint64 offset = requestSize - safety::totalSize(*attachments);
            for (auto a = attachments->begin(); a != srv; ++a)
                offset += a->size;
            StoredFile stored{0, account->id, now() * 1000, line.value.left(120), srv->size};
            stored.id = m_store.addFile(stored);
            QDir().mkpath(m_config.storageFolder() + QStringLiteral("/%1").arg(account->id));
            if (!copyRange(requestFile, offset, srv->size, storedPath(stored))) {
                m_store.removeFile(stored.id);
                out << Msg + QStringLiteral("Salvarea nu a putut fi pastrata.");
                continue;
            }
            out << Msg + QStringLiteral("Salvarea a fost primita.");
        } else if (line.key == QLatin1String("/GET_STOC")) {
            const QString table = scratch.filePath(QStringLiteral("Stoc.dbf"));
            if (!writeStockTable(table, m_store.files(account->id)))
                out << Msg + QStringLiteral("Lista salvarilor nu poate fi facuta.");
            else
                files << table;
        } else if (line.key == QLatin1String("/DEL") || line.key == QLatin1String("/GET_FILE")) {
            bool number = false;
            const qint64 id = line.value.toLongLong(&number);
            const std::optional<StoredFile> stored =
                number ? m_store.file(account->id, id) : std::nullopt;
            if (!stored) {
                out << Msg + QStringLiteral("Salvarea nu exista.");
            } else if (line.key == QLatin1String("/DEL")) {
                m_store.removeFile(stored->id);
                QFile::remove(storedPath(*stored));
                out << Msg + QStringLiteral("Salvarea a fost stearsa.");
            } else {
                files << storedPath(*stored); // its name is the identifier's text
            }
        }
    }
    return answer();
}

} // namespace backupd
