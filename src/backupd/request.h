#pragma once
// Request and Response: one exchange of the service as the request handler sees it, with the
// bytes already on disk. The request's attachments were split off while they arrived (each in a
// work file of its own); the response names its files by path, so a stored save is sent from
// where it lies and never copied.

#include "protocol/exchangefile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace backupd {

struct ReceivedAttachment {
    QString name;
    qint64 size = 0;
    QString path; // the work file holding its bytes
};

struct Request {
    QString email;
    QString password;
    QString peer; // the source address, for the limits on anonymous work
    QList<safety::ExchangeLine> lines;
    QList<ReceivedAttachment> attachments;
    bool wellFormed = true; // false: the attachment lines do not describe the bytes
};

struct ResponseFile {
    QString name;
    QString path; // where its bytes lie, or empty when `read` gives them
    qint64 size = 0;
    std::function<QByteArray(qint64 offset, qint64 length)> read;
};

struct Response {
    QStringList lines;
    QList<ResponseFile> files;
    std::shared_ptr<QTemporaryDir> scratch; // holds files made for this response only

    bool has(const QString& line) const { return lines.contains(line); }
};

} // namespace backupd
