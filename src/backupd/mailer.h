#pragma once
// Mailer: the mail the service sends (confirmation codes, one-time passwords). With a sendmail
// command configured, the message goes to `COMMAND -t` on its standard input (the Unix
// convention); otherwise it is written, complete, as one file of the outbox folder. send() may be
// called from any thread: the sendmail process is started on the mailer's own thread.

#include <QObject>
#include <QString>

#include <atomic>

namespace backupd {

class Mailer : public QObject {
    Q_OBJECT
public:
    Mailer(QString outboxFolder, QString sendmailCommand, QString from, QObject* parent = nullptr)
        : QObject(parent)
        , m_outbox(std::move(outboxFolder))
        , m_sendmail(std::move(sendmailCommand))
        , m_from(std::move(from)) {}

    // False when the message could not be handed over.
    bool send(const QString& to, const QString& subject, const QString& body);

private:
    QString m_outbox;
    QString m_sendmail;
    QString m_from;
    std::atomic<int> m_counter = 0;
};

} // namespace backupd
