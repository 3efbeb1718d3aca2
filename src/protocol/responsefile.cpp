#include "protocol/responsefile.h"

#include "protocol/exchangefile.h"
#include "store/files.h"

#include <QFile>

namespace safety {

ResponseInfo ReadResponseFile(const QString& responseFile, const QString& tempFolder,
                              const std::function<void(const QString&)>& onMessage) {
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
            if (totalSize(*attachments) > QFile(responseFile).size()) {
                info.attachmentsRefused = true;
            } else {
                store::ClearFolderFiles(tempFolder);
                if (extractAttachments(responseFile, *attachments, tempFolder)) {
                    for (const AttachmentEntry& a : *attachments)
                        info.extracted.append(a.name);
                } else {
                    info.attachmentsRefused = true;
                }
            }
        }
    }
    QFile::remove(responseFile);
    return info;
}

} // namespace safety
