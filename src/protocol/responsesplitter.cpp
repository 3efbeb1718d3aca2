#include "protocol/responsesplitter.h"

#include <QDir>
#include <QFileInfo>

namespace safety {

namespace {

// A line longer than this (its end included) is not read whole by readExchangeHead.
constexpr qsizetype LongestLine = MaxLineLength - 1;

} // namespace

QString attachmentFolderOf(const QString& responseFile) {
    return responseFile + QStringLiteral(".parts");
}

ResponseSplitter::ResponseSplitter(QString responseFile, qint64 announced)
    : m_responseName(std::move(responseFile))
    , m_folder(attachmentFolderOf(m_responseName))
    , m_announced(announced) {}

ResponseSplitter::~ResponseSplitter() {
    close();
}

bool ResponseSplitter::open() {
    if (QFileInfo::exists(m_folder) && !QDir(m_folder).removeRecursively())
        return false;
    m_response.setFileName(m_responseName);
    return m_response.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool ResponseSplitter::append(QByteArrayView bytes) {
    if (!m_response.isOpen() || bytes.size() > m_announced - m_received)
        return false;
    m_received += bytes.size();
    switch (m_mode) {
    case Mode::Head:
        m_head.append(bytes.data(), bytes.size());
        return takeHead();
    case Mode::Whole:
        return m_response.write(bytes.data(), bytes.size()) == bytes.size();
    case Mode::Split:
        return consume(bytes);
    }
    return false;
}

// Reads the complete lines received so far, as readExchangeHead would read them from the whole
// response, until "/END" decides the split or a line rules it out.
bool ResponseSplitter::takeHead() {
    for (qsizetype end = m_head.indexOf('\n', m_scanned); end >= 0;
         end = m_head.indexOf('\n', m_scanned)) {
        const QByteArrayView line(m_head.constData() + m_scanned, end + 1 - m_scanned);
        if (line.size() > LongestLine)
            return writeWhole();
        m_scanned = end + 1;
        const QString text = exchangeLineText(line);
        if (isEndLine(text)) {
            const std::optional<QList<AttachmentEntry>> entries = attachmentsOf(m_lines);
            const qint64 tail = m_announced - m_scanned;
            if (!entries || totalSize(*entries) == 0 || totalSize(*entries) > tail)
                return writeWhole();
            return startSplit(m_scanned, *entries);
        }
        const ExchangeLine read = splitExchangeLine(text);
        if (read.key == QLatin1String("/PASS") && read.value.toUpper() == QLatin1String("NO"))
            return writeWhole(); // nothing after it is read
        m_lines.append(read);
    }
    if (m_head.size() - m_scanned > LongestLine || m_head.size() > MaxHeadLength)
        return writeWhole();
    if (complete()) // the last line of a response is never a key line: nothing to split
        return writeWhole();
    return true;
}

bool ResponseSplitter::writeWhole() {
    m_mode = Mode::Whole;
    const bool written = m_response.write(m_head) == m_head.size();
    m_head = QByteArray();
    m_lines.clear();
    return written;
}

bool ResponseSplitter::startSplit(qsizetype headEnd, const QList<AttachmentEntry>& entries) {
    m_mode = Mode::Split;
    m_parts = entries;
    m_skip = m_announced - headEnd - totalSize(entries);
    m_current = 0;
    // The folder comes first: a response file holding only the key lines of a split response
    // never exists without it, so it is never taken for a whole response and cut from its tail.
    if (!QDir().mkpath(m_folder) || m_response.write(m_head.constData(), headEnd) != headEnd)
        return false;
    const QByteArray rest = m_head.mid(headEnd);
    m_head = QByteArray();
    m_lines.clear();
    return openNext() && consume(rest);
}

// Opens the file of the current attachment, making at once every empty one before it.
bool ResponseSplitter::openNext() {
    for (; m_current < m_parts.size(); ++m_current) {
        m_part.setFileName(QDir(m_folder).filePath(m_parts[m_current].name));
        if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return false;
        m_written = 0;
        if (m_parts[m_current].size > 0)
            return true;
        m_part.close();
    }
    return true;
}

bool ResponseSplitter::consume(QByteArrayView bytes) {
    if (m_skip > 0) {
        const qint64 n = std::min<qint64>(m_skip, bytes.size());
        m_skip -= n;
        bytes = bytes.sliced(qsizetype(n));
    }
    while (!bytes.isEmpty()) {
        if (m_current >= m_parts.size())
            return false; // cannot happen: the attachments are the announced tail
        const qint64 n = std::min<qint64>(m_parts[m_current].size - m_written, bytes.size());
        if (m_part.write(bytes.data(), n) != n)
            return false;
        m_written += n;
        bytes = bytes.sliced(qsizetype(n));
        if (m_written == m_parts[m_current].size) {
            m_part.close();
            if (m_part.error() != QFileDevice::NoError)
                return false;
            ++m_current;
            if (!openNext())
                return false;
        }
    }
    return true;
}

bool ResponseSplitter::close() {
    bool ok = true;
    if (m_mode == Mode::Head && m_response.isOpen() && !m_head.isEmpty())
        ok = writeWhole(); // what came is kept as it came
    for (QFile* f : {&m_response, &m_part}) {
        if (!f->isOpen())
            continue;
        f->close();
        ok = ok && f->error() == QFileDevice::NoError;
    }
    return ok;
}

void ResponseSplitter::discard() {
    close();
    QFile::remove(m_responseName);
    QDir(m_folder).removeRecursively();
}

} // namespace safety
