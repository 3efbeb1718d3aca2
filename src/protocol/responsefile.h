#pragma once
// ReadResponseFile: what a response of the remote backup service tells the client. Key lines
// (see exchangefile.h) that are not listed below are ignored:
//   /PASS NO       (any case) wrong password; reading stops there and nothing is extracted
//   /CODCONF NO    (exact "NO") the account waits for its e-mail code; another value: confirmed
//   /DATAIN x      account creation date, as text      /DATAEXP x   account expiry date
//   /MSG_DLG x     a text of the service for the user, in order
//   #ATTACH n : s  an attached file, cut from the tail into the temp folder
//   /REFUZAT cmd   the service refused that command (its reason is the "/MSG_DLG" before it)
//   /IDSTOC n      the identifier under which the service keeps the save just stored
// Before extracting, every file directly inside the temp folder is deleted. Attachments with a
// name that is not a plain file name, a size that is not a number or sizes past the file's length
// are not extracted at all. A response split as it arrived (see responsesplitter.h) has its
// attachments in the folder beside it: they are moved from there, not copied, and only when each
// is there at its announced size (else the response was cut short and nothing is extracted);
// that folder is deleted too.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include <optional>

namespace safety {

struct ResponseInfo {
    bool wrongPassword = false;
    std::optional<bool> unconfirmed; // unset when "/CODCONF" is missing
    QString createdOn;
    QString expiresOn;
    QStringList messages;
    QStringList refused;   // the commands the service refused
    QString storedId;      // of a save the service kept
    QStringList extracted; // names of the files cut into the temp folder
    bool attachmentsRefused = false;
};

// Reads `responseFile`, extracts its attachments into `tempFolder` and deletes the file.
// `onMessage` is called for each "/MSG_DLG" text as it is read.
ResponseInfo ReadResponseFile(const QString& responseFile, const QString& tempFolder,
                              const std::function<void(const QString&)>& onMessage);

} // namespace safety
