#pragma once
// RequestReceiver: takes apart a request stream while it arrives: the key lines up to "/END",
// then each attached file's bytes straight into a work file of its own, so a stored save is
// written once. Bytes between the key lines and the attachments (which are cut from the end) are
// skipped. A head without "/END" within the line limit, attachment lines that do not describe
// the bytes, or bytes past the announced length make the request malformed (it is still read
// to its end, and answered as such); a work file that cannot be written is a write failure.

#include "backupd/request.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace backupd {

class RequestReceiver {
public:
    RequestReceiver(const QString& workFolder, qint64 announced);

    bool valid() const { return m_dir.isValid(); }
    // False when a work file could not be written (the disk is full): the request is lost.
    bool append(QByteArrayView bytes);
    bool complete() const { return m_received == m_announced; }
    qint64 received() const { return m_received; }
    qint64 announcedLeft() const { return m_announced - m_received; }
    // The request as received; its work files live as long as this receiver.
    Request request() const;

private:
    bool takeHead();
    bool skipEmpty();
    bool consume(QByteArrayView bytes);

    QTemporaryDir m_dir;
    qint64 m_announced;
    qint64 m_received = 0;
    QByteArray m_head;
    bool m_headDone = false;
    bool m_malformed = false;
    QList<safety::ExchangeLine> m_lines;
    QList<ReceivedAttachment> m_attachments;
    qint64 m_skip = 0;    // bytes before the first attachment
    int m_current = -1;   // the attachment being written
    qint64 m_written = 0; // of the current attachment
    QFile m_file;
};

} // namespace backupd
