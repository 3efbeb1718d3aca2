#pragma once
// Request and response files of the remote backup exchange: key lines ended by CR LF in single-byte
// text (code page 1250), the line "/END", then the raw bytes of the attached files, named by their
// "#ATTACH name : size" lines and cut, in that order, from the end of the file. Used on both sides.
// These functions only read and write files; what a key means is the caller's business.
//
//   /PUT_FILE remark            key "/PUT_FILE", value "remark"
//   #ATTACH Srv : 150000        key "#ATTACH", value "Srv : 150000" -> {"Srv", 150000}
//   /END                        end of the key lines (any case, blanks around ignored)
//   <150000 bytes>
// An attachment name is used only as a plain file name (see entryname.h); a name that is not one,
// a size that is not a number, or sizes whose sum exceeds the file make the whole set unusable.

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace safety {

struct ExchangeLine {
    QString key;   // trimmed, upper case
    QString value; // trimmed, at most MaxValueLength characters
};

inline constexpr int MaxValueLength = 1000;
// A key line longer than this cannot be one the other side wrote: reading stops there.
inline constexpr int MaxLineLength = 64 * 1024;

struct ExchangeHead {
    QList<ExchangeLine> lines; // the key lines before "/END", in order
    bool ended = false;        // "/END" was found
};

// The text of one line as read, its CR LF (or LF) end removed; whether it is the "/END" line.
QString exchangeLineText(QByteArrayView line);
bool isEndLine(const QString& text);

// Reads the key lines from the current position. The last line of the file is never taken as a
// key line (it has no line after it, so it may be the start of the attached bytes).
ExchangeHead readExchangeHead(QIODevice& file);
ExchangeLine splitExchangeLine(const QString& line);

struct AttachmentEntry {
    QString name;
    qint64 size = 0;
};
// The attachments that the "#ATTACH" lines among `lines` name; nullopt when a name is not a plain
// file name, a size is not a non-negative number, or two name one file (in any letter case).
std::optional<QList<AttachmentEntry>> attachmentsOf(const QList<ExchangeLine>& lines);
qint64 totalSize(const QList<AttachmentEntry>& attachments);

// Cuts the attachments from the end of `file` into `folder`, each under its name. False, writing
// nothing, when their sizes exceed the file or the folder has too little free space; a file that
// cannot be written gives false too (the ones written before it stay).
bool extractAttachments(const QString& file, const QList<AttachmentEntry>& attachments,
                        const QString& folder);

// Writes `commands`, one "#ATTACH" line per attachment that exists, "/END", then the attachments'
// bytes. False, leaving no file, when it cannot be written whole. The file is sent at once and
// deleted, so it is not waited onto the disk.
bool WriteRequestFile(const QString& path, const QStringList& commands,
                      const QStringList& attachments);

// The same layout from bytes already in memory (the service's responses): `files` are name and
// contents.
QByteArray buildExchangeFile(const QStringList& lines,
                             const QList<std::pair<QString, QByteArray>>& files);

// Single-byte text of a line: code page 1250, a character it cannot hold becomes "?".
QByteArray toSingleByte(const QString& text);
QString fromSingleByte(QByteArrayView bytes);

} // namespace safety
