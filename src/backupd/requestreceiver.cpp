/*
 * Splits a request stream that arrives in pieces of any size. append() counts the bytes and
 * gathers them until takeHead() finds "/END"; from then on consume() passes each piece on to the
 * work files in order. Errors go two ways: a malformed stream sets a flag and is still counted to
 * its end, while false is returned only for a failed write.
 */
#include "backupd/requestreceiver.h"

#include <QDir>

namespace backupd {

namespace {

// The key lines of a request are short; a head longer than this is not one.
constexpr qsizetype MaxHeadLength = 256 * 1024;

} // namespace

RequestReceiver::RequestReceiver(const QString& workFolder, qint64 announced)
    : m_dir(workFolder + QStringLiteral("/request-XXXXXX"))
    , m_announced(announced) {}

bool RequestReceiver::takeHead() {
    // Complete lines only; "/END" ends the head.
    qsizetype start = 0;
    for (qsizetype end = m_head.indexOf('\n'); end >= 0; end = m_head.indexOf('\n', start)) {
        QByteArray line = m_head.mid(start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = safety::fromSingleByte(line);
        if (text.trimmed().toUpper() == QLatin1String("/END")) {
            m_headDone = true;
            break;
        }
        // Tested after "/END" is looked for, and on complete lines; the unfinished one is measured
        // below.
        if (line.size() > safety::MaxLineLength) {
            m_malformed = true;
            break;
        }
        m_lines.append(safety::splitExchangeLine(text));
    }
    const QByteArray rest = m_head.mid(start);
    if (!m_headDone) {
        // Keeps only the unfinished line, which the next piece continues.
        m_head = rest;
        if (m_head.size() > safety::MaxLineLength || m_received > MaxHeadLength)
            m_malformed = true;
        return true;
    }
    m_head.clear();
    // What follows the head: with 1000 bytes announced, 300 received and 50 of them after "/END",
    // the head took 250 and the tail is 750. Attachments of 700 in all then leave 50 bytes to
    // skip.
    const qint64 tail = m_announced - (m_received - rest.size());
    const std::optional<QList<safety::AttachmentEntry>> entries = safety::attachmentsOf(m_lines);
    if (!entries || safety::totalSize(*entries) > tail) {
        m_malformed = true;
        return true;
    }
    m_skip = tail - safety::totalSize(*entries);
    for (const safety::AttachmentEntry& e : *entries)
        m_attachments.append(
            {e.name, e.size, m_dir.filePath(QStringLiteral("a%1").arg(m_attachments.size()))});
    m_current = 0;
    if (!skipEmpty())
        return false;
    return consume(rest);
}

// Attachments of no bytes are files too: made at once, and passed.
bool RequestReceiver::skipEmpty() {
    // Run before the first byte and after each finished file, so consume() never meets an
    // attachment of size 0, which no byte would ever open.
    for (; m_current < m_attachments.size() && m_attachments[m_current].size == 0; ++m_current) {
        QFile empty(m_attachments[m_current].path);
        if (!empty.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

bool RequestReceiver::append(QByteArrayView bytes) {
    m_received += bytes.size();
    if (m_received > m_announced)
        m_malformed = true;
    if (m_malformed)
        return true;
    if (!m_headDone) {
        m_head.append(bytes.data(), bytes.size());
        return takeHead();
    }
    return consume(bytes);
}

bool RequestReceiver::consume(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (m_skip > 0) {
            const qint64 n = std::min<qint64>(m_skip, bytes.size() - at);
            m_skip -= n;
            at += qsizetype(n);
            continue;
        }
        if (m_current >= m_attachments.size()) {
            m_malformed = true; // more bytes than the attachments hold
            break;
        }
        if (!m_file.isOpen()) {
            m_file.setFileName(m_attachments[m_current].path);
            if (!m_file.open(QIODevice::WriteOnly))
                return false;
            m_written = 0;
        }
        const ReceivedAttachment& a = m_attachments[m_current];
        // Stops at the file's end or the piece's, whichever is first: with 4 bytes missing and 9
        // at hand, 4 are written and the loop gives 5 to the next file.
        const qint64 n = std::min<qint64>(a.size - m_written, bytes.size() - at);
        if (m_file.write(bytes.data() + at, n) != n)
            return false;
        m_written += n;
        at += qsizetype(n);
        if (m_written == a.size) {
            // Flushed before closing so that a full disk shows up here as a failure.
            if (!m_file.flush())
                return false;
            m_file.close();
            ++m_current;
            if (!skipEmpty())
                return false;
        }
    }
    return true;
}

Request RequestReceiver::request() const {
    Request out;
    out.lines = m_lines;
    out.attachments = m_attachments;
    // Without "/END" no attachment was set up, so a complete stream of key lines alone passes;
    // otherwise every attachment must be filled.
    out.wellFormed = !m_malformed && complete() &&
                     (m_headDone ? m_current >= m_attachments.size() : m_attachments.isEmpty());
    return out;
}

} // namespace backupd
