#pragma once
/*
** Save files (".tgs"): the whole data folder in one file.
**
** Byte layout. Every integer is 32-bit signed little-endian; names are code page 1250 bytes
** without a terminator. There is no magic number, version or checksum besides the Adler-32 of
** each zlib stream.
**
**     offset  size   field
**     0       4      N, the number of entries (at least 1 in every file this program writes)
**     then N entries, each:
**     +0      4      L, the length of the file name in bytes
**     +4      L      the file name, without any folder part, letter case kept
**     +4+L    4      S, the uncompressed size of the file (always above 0)
**     +8+L    ...    the contents as one zlib stream (RFC 1950), level 9; its compressed length
**                    is stored nowhere: the entry ends where the stream ends and the next entry
**                    starts at the following byte
**
** Order of the entries: the files of the folder sorted by name, letter case ignored first and
** then by the exact name (ListFolderFiles), so that one folder always gives the same file.
**
** Limits: files of 2 GiB and above cannot be stored. Only files above 0 bytes are stored.
**
** Reading. UnpackSaveFile reads front to back, never seeks, and stops at the first entry
** that is not sound: a name that is not a plain file name (entryname.h), a length or size that
** runs past the end of the file, a stream that is damaged, cut short, or inflates to another size
** than S. A name that passes the checks is joined to the target folder as a plain file name. Each
** entry is written to a fresh file beside its place and renamed over the name only when complete,
** so an existing link of that name is replaced, never followed, and nothing is written outside
** the folder. The entry being read when a problem is found leaves nothing behind (an earlier entry
** of the same name stays); the entries before it stay.
**
** Bounds. The sizes of the entries are known only by reading the whole file (no compressed
** length is stored), so unpacking reads it twice: first writing nothing, to add up the sizes the
** entries declare, then writing. It refuses the file before writing anything when the declared
** sizes add up to more than the limit (the first pass stops at the entry that crosses it) or to
** more than the free space of the target folder. Each entry inflates to at most its declared
** size, so what is written never exceeds what was checked.
**
** Writing. Each file is compressed in blocks of 128 KiB, each primed with the 32 KiB before it
** and ended on a byte boundary, laid end to end into the entry's one zlib stream; the blocks of
** all files run on the compressing threads and are written in order, so the file depends on the
** contents alone, never on how many threads compressed it. Any zlib inflater reads the entries.
**
** Callers: the backup window and the automatic save (backup.h), start-up inside a save file,
** the remote backup, and terragest-admin save/restore/list.
*/

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace platform {
class Interaction;
}

namespace safety {

// A failure while writing a save file (a file that cannot be read, a full disk, a name code page
// 1250 cannot hold). The text names the file.
class SaveFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SaveFileEntry {
    QString name;
    qint64 size = 0;
};

// Why a save file was refused before anything was written.
enum class Refusal {
    None,
    OverLimit, // its entries declare more bytes in all than the limit allows
    NoRoom     // they declare more than the target folder has free
};

struct UnpackResult {
    bool failed = false;          // an entry was not sound, or the file was refused
    QString problem;              // why, naming the entry; empty when not failed
    QList<SaveFileEntry> entries; // the entries read without fault, in file order
    Refusal refusal = Refusal::None;
    qint64 declared = 0;   // the sizes the entries read declare, added up
    qint64 available = -1; // free bytes of the target folder when it was checked; -1 unknown
};

// What a restore may write: the declared sizes of all entries together stay at or below
// `limit`, and within the free space of the target folder that `freeSpace` reports (-1 when it
// cannot tell: then only the limit applies).
struct UnpackBounds {
    static constexpr qint64 DefaultLimit = qint64{4} << 30; // 4 GiB
    qint64 limit = DefaultLimit;
    std::function<qint64(const QString& folder)> freeSpace = FreeSpaceOf;

    static qint64 FreeSpaceOf(const QString& folder); // from the file system
};

// Progress reporting of the two long operations: a caption for the progress window, whose
// maximum becomes the number of files; nothing is shown when `ui` is null.
struct Progress {
    platform::Interaction* ui = nullptr;
    QString caption;
};

// Packs every file above 0 bytes directly inside `folder` into `target` (replaced). Writes
// nothing when the folder holds no such file. `threads` compressors run at once (0: one per
// processor); the result is the same file for every value. Returns the number of entries
// written. Throws SaveFileError.
int PackSaveFile(const QString& folder, const QString& target, const Progress& progress = {},
                 int threads = 1);

// Unpacks `saveFile` into `folder` (which must exist). See the block comment for what stops it
// and for what it refuses before writing.
UnpackResult UnpackSaveFile(const QString& saveFile, const QString& folder,
                            const Progress& progress = {}, const UnpackBounds& bounds = {});

// Reads and checks every entry of `saveFile` as UnpackSaveFile does, writing nothing.
UnpackResult ListSaveFile(const QString& saveFile);

} // namespace safety
