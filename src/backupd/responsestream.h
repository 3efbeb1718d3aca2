#pragma once
// ResponseStream: a Response as the byte stream the client receives: the key lines, one
// "#ATTACH name : size" line per file, "/END", then each file's bytes read from where it lies
// (a stored save is sent as it is, never copied first). Every file is opened at once, so a save
// deleted meanwhile is still sent whole. A stream past the 32-bit length of an offer, or a file
// that cannot be opened or has changed size, makes the stream unusable. A file kept in the
// database comes through its reader, a block at a time.

#include "backupd/request.h"

#include <QByteArray>
#include <QFile>

#include <memory>
#include <vector>

namespace backupd {

class ResponseStream {
public:
    explicit ResponseStream(Response response);

    bool usable() const { return m_usable; }
    qint64 length() const { return m_length; }
    qint64 sent() const { return m_sent; }
    // The next at most `limit` bytes; empty at the end or when a file cannot be read.
    QByteArray next(qint64 limit);

private:
    Response m_response;
    QByteArray m_head;
    std::vector<std::unique_ptr<QFile>> m_files; // null for a file given by its reader
    size_t m_current = 0;
    qint64 m_offset = 0; // within the current file
    qint64 m_length = 0;
    qint64 m_sent = 0;
    bool m_usable = true;
};

} // namespace backupd
