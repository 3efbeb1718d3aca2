/*
 * Builds one plain-text message, then either pipes it to a sendmail process or saves it as a file
 * in the outbox folder.
 */
#include "backupd/mailer.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSaveFile>

namespace backupd {

namespace {

// A header value on one line: no line break can smuggle in another header.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

bool Mailer::send(const QString& to, const QString& subject, const QString& body) {
    const QByteArray message =
        (QStringLiteral("From: ") + oneLine(m_from) + QStringLiteral("\nTo: ") + oneLine(to) +
         QStringLiteral("\nSubject: ") + oneLine(subject) +
         QStringLiteral("\nContent-Type: text/plain; charset=UTF-8\n\n") + body +
         QStringLiteral("\n"))
            .toUtf8();
    if (!m_sendmail.isEmpty()) {
        // Runs at once on the mailer's thread and is queued from others, because a QProcess child
        // must be created in its parent's thread. The message is captured by value, as send() may
        // have returned by then.
        QMetaObject::invokeMethod(this, [this, message] {
            auto* process = new QProcess(this);
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
            connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
            process->start(m_sendmail, {QStringLiteral("-t")});
            process->write(message);
            // The end of input tells the command that the message is complete.
            process->closeWriteChannel();
        });
        // Means only that the message was handed over; a command that fails later is not reported
        // here.
        return true;
    }
    if (!QDir().mkpath(m_outbox))
        return false;
    // The counter keeps names apart within one millisecond, for example 1700000000000-0007.eml.
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(++m_counter, 4, 10, QLatin1Char('0'));
    QSaveFile file(QDir(m_outbox).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(message) == message.size() &&
           file.commit();
}

} // namespace backupd
