/*
 * Writes and takes apart exchange files, whose text lines announce the raw bytes that follow them.
 * On reading, the lines gathered by readExchangeHead go to attachmentsOf, and its entries tell
 * extractAttachments how far from the end of the file to start cutting. Extraction therefore
 * doesn't depend on where the reading of the lines stopped. Both writers put the attachment bytes
 * in the order of their "#ATTACH" lines, because nothing else separates one file from the next.
 */
#include "protocol/exchangefile.h"

#include "protocol/entryname.h"

#include "dbf/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace safety {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

bool isPlainName(const QString& name) {
    const std::optional<QByteArray> stored = encodeEntryName(name);
    return stored && entryNameProblem(*stored).isEmpty();
}

// Copies `length` bytes from the current position of `in` to `out`.
bool copyBytes(QIODevice& in, QIODevice& out, qint64 length) {
    // Works in pieces of at most 65536 bytes, so 150000 bytes go as 65536, 65536 and 18928. An
    // empty read before the length is used up counts as failure, as does a short write.
    QByteArray buffer;
    while (length > 0) {
        buffer = in.read(std::min<qint64>(length, 1 << 16));
        if (buffer.isEmpty() || out.write(buffer) != buffer.size())
            return false;
        length -= buffer.size();
    }
    return true;
}

} // namespace

QByteArray toSingleByte(const QString& text) {
    // Every UTF-16 unit adds exactly one byte, so the result is as long as the text.
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128) {
            out.append(char(c.unicode()));
            continue;
        }
        const std::optional<std::string> bytes = dbf::cp1250::encode(QString(c).toStdString());
        out.append(bytes && bytes->size() == 1 ? (*bytes)[0] : '?');
    }
    return out;
}

QString fromSingleByte(QByteArrayView bytes) {
    return QString::fromStdString(
        dbf::cp1250::decode(std::string_view(bytes.data(), size_t(bytes.size()))));
}

ExchangeLine splitExchangeLine(const QString& line) {
    const QString trimmed = line.trimmed();
    // Trimming came first, so a blank found here has a key before it. "/put_file  remark" gives
    // the key "/PUT_FILE" and the value "remark"; a line without a blank is all key and leaves the
    // value empty.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    ExchangeLine out;
    if (blank < 0) {
        out.key = trimmed.toUpper();
        return out;
    }
    out.key = trimmed.left(blank).trimmed().toUpper();
    out.value = trimmed.mid(blank + 1).trimmed().left(MaxValueLength);
    return out;
}

QString exchangeLineText(QByteArrayView line) {
    if (line.endsWith('\n'))
        line.chop(line.endsWith(LineEnd) ? 2 : 1);
    return fromSingleByte(line);
}

bool isEndLine(const QString& text) {
    return text.trimmed().toUpper() == QLatin1String("/END");
}

ExchangeHead readExchangeHead(QIODevice& file) {
    ExchangeHead head;
    // readLine returns at most MaxLineLength bytes, so a longer line arrives without its line feed
    // and ends the loop below.
    QByteArray line = file.readLine(MaxLineLength);
    while (!line.isEmpty()) {
        // A line is a key line only when it ended and another line follows it.
        if (!line.endsWith('\n') || file.atEnd())
            break;
        const QString text = exchangeLineText(line);
        if (isEndLine(text)) {
            head.ended = true;
            break;
        }
        head.lines.append(splitExchangeLine(text));
        line = file.readLine(MaxLineLength);
    }
    return head;
}

std::optional<QList<AttachmentEntry>> attachmentsOf(const QList<ExchangeLine>& lines) {
    QList<AttachmentEntry> out;
    for (const ExchangeLine& line : lines) {
        if (line.key != QLatin1String("#ATTACH"))
            continue;
        // The first colon is the separator because a plain name cannot hold one. "Srv : 150000"
        // gives "Srv" and 150000, while "a:b : 5" leaves "b : 5" as the size, which is no number
        // and voids the whole list.
        const qsizetype colon = line.value.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        AttachmentEntry entry;
        entry.name = line.value.left(colon).trimmed();
        bool number = false;
        entry.size = line.value.mid(colon + 1).trimmed().toLongLong(&number);
        if (!number || entry.size < 0 || !isPlainName(entry.name))
            return std::nullopt;
        // A second file of one name (in any letter case, as Windows folders compare them) would
        // replace the first when extracted: such a response is not taken apart at all.
        for (const AttachmentEntry& earlier : out)
            if (earlier.name.compare(entry.name, Qt::CaseInsensitive) == 0)
                return std::nullopt;
        out.append(entry);
    }
    return out;
}

qint64 totalSize(const QList<AttachmentEntry>& attachments) {
    qint64 sum = 0;
    for (const AttachmentEntry& a : attachments) {
        // Compares by subtraction so that the sum cannot overflow, which relies on sizes that are
        // not negative, as attachmentsOf ensures. The maximum returned instead is larger than a
        // real file, so extractAttachments refuses the set.
        if (a.size > std::numeric_limits<qint64>::max() - sum)
            return std::numeric_limits<qint64>::max();
        sum += a.size;
    }
    return sum;
}

bool extractAttachments(const QString& file, const QList<AttachmentEntry>& attachments,
                        const QString& folder) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const qint64 sum = totalSize(attachments);
    // This also keeps the seek position below from becoming negative.
    if (sum > in.size())
        return false;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && sum > storage.bytesAvailable())
        return false;
    // With attachments of 150000 and 10 bytes in a file of 150100, reading starts at byte 90 and
    // then simply runs on from one attachment to the next.
    if (!in.seek(in.size() - sum))
        return false;
    for (const AttachmentEntry& a : attachments) {
        // QSaveFile puts the file under its final name only at commit, so a copy that breaks off
        // leaves no partial file and an existing file of that name stays as it was.
        QSaveFile out(QDir(folder).filePath(a.name));
        if (!out.open(QIODevice::WriteOnly) || !copyBytes(in, out, a.size) || !out.commit())
            return false;
    }
    return true;
}

bool WriteRequestFile(const QString& path, const QStringList& commands,
                      const QStringList& attachments) {
    QFile out(path);
    // Closes before removing, since Windows does not delete a file that is still open. It returns
    // false so that callers can pass its result straight on.
    const auto failed = [&] {
        out.close();
        QFile::remove(path);
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (const QString& command : commands)
        text += toSingleByte(command) + LineEnd;
    // Holds the attachments that got an "#ATTACH" line. The bytes are written from this list, not
    // from `attachments`, so that lines and contents stay in step.
    QStringList present;
    for (const QString& attachment : attachments) {
        const QFileInfo info(attachment);
        if (!info.isFile())
            continue;
        present.append(attachment);
        text += "#ATTACH " + toSingleByte(info.fileName()) + " : " +
                QByteArray::number(info.size()) + LineEnd;
    }
    text += "/END" + LineEnd;
    if (out.write(text) != text.size())
        return failed();
    for (const QString& attachment : present) {
        QFile in(attachment);
        if (!in.open(QIODevice::ReadOnly) || !copyBytes(in, out, in.size()))
            return failed();
    }
    out.close();
    // Buffered bytes may reach the file only at close, so the error is checked after it.
    return out.error() == QFileDevice::NoError || failed();
}

QByteArray buildExchangeFile(const QStringList& lines,
                             const QList<std::pair<QString, QByteArray>>& files) {
    QByteArray out;
    for (const QString& line : lines)
        out += toSingleByte(line) + LineEnd;
    for (const auto& [name, contents] : files)
        out +=
            "#ATTACH " + toSingleByte(name) + " : " + QByteArray::number(contents.size()) + LineEnd;
    out += "/END" + LineEnd;
    for (const auto& file : files)
        out += file.second;
    return out;
}

} // namespace safety
