#pragma once
// ResponseSplitter: writes a response of the remote backup service as its bytes arrive, so an
// attached save is written once: the key lines go into the response file, each attachment's bytes
// straight into a file of its own in the response's attachment folder (attachmentFolderOf), where
// ReadResponseFile takes them from. It only reads the key lines to decide where bytes go; what they
// mean is ReadResponseFile's business, and any response it cannot split as the service writes them
// is written whole into the response file, where ReadResponseFile judges it as before.
//
// A response is split when its key lines each end within MaxLineLength, "/END" comes within
// MaxHeadLength bytes, no "/PASS NO" comes before it, and its "#ATTACH" lines name plain, distinct
// file names whose sizes fit in the bytes announced after the key lines (the attachments are the
// tail; bytes between the key lines and them are dropped). A file is written under its final name
// inside the attachment folder and is taken only at its announced size, so a response cut short
// never passes for a whole one. It never deletes anything but its own two places.

#include "protocol/exchangefile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace safety {

// The folder beside a response file that holds the attachments split off it.
QString attachmentFolderOf(const QString& responseFile);

class ResponseSplitter {
public:
    // The key lines of a response are short; a head longer than this is written whole.
    static constexpr qsizetype MaxHeadLength = 1 << 20;

    ResponseSplitter(QString responseFile, qint64 announced);
    ~ResponseSplitter();
    ResponseSplitter(const ResponseSplitter&) = delete;
    ResponseSplitter& operator=(const ResponseSplitter&) = delete;

    // Creates the response file (emptied) and removes an attachment folder left from before.
    bool open();
    // False when a file cannot be written or the bytes go past the announced length.
    bool append(QByteArrayView bytes);
    bool complete() const { return m_received == m_announced; }
    bool split() const { return m_mode == Mode::Split; }
    // Closes the files; false when what was written did not reach the disk's cache whole.
    bool close();
    // Closes and removes the response file and the attachment folder.
    void discard();

private:
    enum class Mode { Head, Whole, Split };
    bool takeHead();
    bool writeWhole();
    bool startSplit(qsizetype headEnd, const QList<AttachmentEntry>& entries);
    bool consume(QByteArrayView bytes);
    bool openNext();

    QString m_responseName;
    QString m_folder;
    qint64 m_announced;
    qint64 m_received = 0;
    Mode m_mode = Mode::Head;
    QByteArray m_head;       // the bytes received while the key lines are read
    qsizetype m_scanned = 0; // of m_head: complete lines already read
    QList<ExchangeLine> m_lines;
    QFile m_response;
    QList<AttachmentEntry> m_parts;
    qint64 m_skip = 0;    // bytes before the first attachment
    int m_current = 0;    // the attachment being written
    qint64 m_written = 0; // of the current attachment
    QFile m_part;
};

} // namespace safety
