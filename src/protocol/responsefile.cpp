#include "protocol/responsefile.h"

#include "protocol/exchangefile.h"
#include "protocol/responsesplitter.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace safety {

namespace {

// The attachments were split off as they arrived: each is in the folder at its full size.
bool holdsAll(const QString& folder, const QList<AttachmentEntry>& attachments) {
    for (const AttachmentEntry& a : attachments) {
        const QFileInfo part(QDir(folder).filePath(a.name));
        if (!part.isFile() || part.isSymLink() || part.size() != a.size)
            return false;
    }
    return true;
}

// Moves them into `tempFolder`: on one disk a rename, no byte copied. False at the first that
// cannot be moved (the ones before it stay).
bool moveAll(const QString& folder, const QList<AttachmentEntry>& attachments,
             const QString& tempFolder) {
    for (const AttachmentEntry& a : attachments)
        if (!QFile::rename(QDir(folder).filePath(a.name), QDir(tempFolder).filePath(a.name)))
            return false;
    return true;
}

} // namespace

ResponseInfo ReadResponseFile(const QString& responseFile, const QString& tempFolder,
                              const std::function<void(const QString&)>& onMessage) {
    const QString parts = attachmentFolderOf(responseFile);
    ResponseInfo info;
    QList<ExchangeLine> read;
    {
        QFile file(responseFile);
        if (!file.open(QIODevice::ReadOnly))
            return info;
        const ExchangeHead head = readExchangeHead(file);
        for (const ExchangeLine& line : head.lines) {
            read.append(line);
            if (line.key == QLatin1String("/PASS") && line.value.toUpper() == QLatin1String("NO")) {
                info.wrongPassword = true;
                break;
            }
            if (line.key == QLatin1String("/CODCONF"))
                info.unconfirmed = line.value == QLatin1String("NO");
            else if (line.key == QLatin1String("/DATAIN"))
                info.createdOn = line.value;
            else if (line.key == QLatin1String("/DATAEXP"))
                info.expiresOn = line.value;
            else if (line.key == QLatin1String("/REFUZAT"))
                info.refused.append(line.value);
            else if (line.key == QLatin1String("/IDSTOC"))
                info.storedId = line.value;
            else if (line.key == QLatin1String("/MSG_DLG")) {
                info.messages.append(line.value);
                if (onMessage)
                    onMessage(line.value);
            }
        }
    }
    if (!info.wrongPassword) {
        const std::optional<QList<AttachmentEntry>> attachments = attachmentsOf(read);
        if (!attachments) {
            info.attachmentsRefused = true;
        } else if (totalSize(*attachments) > 0) {
            // A split response cut short, or a whole one whose sizes pass its length, gives
            // nothing, and the temp folder keeps what it has.
            const bool split = QFileInfo(parts).isDir();
            const bool usable = split ? holdsAll(parts, *attachments)
                                      : totalSize(*attachments) <= QFile(responseFile).size();
            bool taken = false;
            if (usable) {
                store::ClearFolderFiles(tempFolder);
                taken = split ? moveAll(parts, *attachments, tempFolder)
                              : extractAttachments(responseFile, *attachments, tempFolder);
            }
            if (taken) {
                for (const AttachmentEntry& a : *attachments)
                    info.extracted.append(a.name);
            } else {
                info.attachmentsRefused = true;
            }
        }
    }
    QFile::remove(responseFile);
    if (QFileInfo::exists(parts))
        QDir(parts).removeRecursively();
    return info;
}

} // namespace safety
