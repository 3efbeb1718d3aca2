/*
 * Sends a response as one run of bytes, a text head built in memory and then the files in list
 * order; the constructor fixes the total length, and next() moves through it with m_sent,
 * m_current and m_offset.
 */
#include "backupd/responsestream.h"

#include "protocol/packet.h"

namespace backupd {

ResponseStream::ResponseStream(Response response)
    : m_response(std::move(response)) {
    QStringList lines = m_response.lines;
    for (const ResponseFile& f : m_response.files)
        lines << QStringLiteral("#ATTACH %1 : %2").arg(f.name).arg(f.size);
    m_head = safety::buildExchangeFile(lines, {});
    m_length = m_head.size();
    for (const ResponseFile& f : m_response.files) {
        m_length += f.size;
        if (f.read) {
            m_files.push_back(nullptr);
            continue;
        }
        auto file = std::make_unique<QFile>(f.path);
        if (!file->open(QIODevice::ReadOnly) || file->size() != f.size)
            m_usable = false;
        m_files.push_back(std::move(file));
    }
    if (m_length > safety::MaxStreamLength)
        m_usable = false;
}

// A block does not cross from the head into a file or from one file into the next: with limit 4096
// and files of 5000 and 10 bytes, the calls after the head return 4096, 904 and 10.
QByteArray ResponseStream::next(qint64 limit) {
    QByteArray out;
    if (m_sent < m_head.size()) {
        out = m_head.mid(qsizetype(m_sent), qsizetype(limit));
    } else {
        while (m_current < m_files.size() && m_offset >= m_response.files[m_current].size) {
            ++m_current;
            m_offset = 0;
        }
        if (m_current < m_files.size()) {
            const ResponseFile& f = m_response.files[m_current];
            const qint64 take = std::min(limit, f.size - m_offset);
            out = m_files[m_current] ? m_files[m_current]->read(take) : f.read(m_offset, take);
            m_offset += out.size();
        }
    }
    m_sent += out.size();
    return out;
}

} // namespace backupd
