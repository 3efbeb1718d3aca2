#include "safety/savefile.h"

#include "platform/interaction.h"
#include "protocol/entryname.h"
#include "safety/folderfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <future>
#include <limits>
#include <thread>

namespace safety {

namespace {

// A path for std::filesystem, whole on Windows too (QFile::encodeName gives its ANSI code page,
// which has no "ş").
std::filesystem::path fsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

constexpr qsizetype ChunkSize = 256 * 1024;
constexpr qint64 MaxEntrySize = std::numeric_limits<qint32>::max();

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Below this much free space a failed write is taken for a full disk (the file layer of some
// systems reports no cause: the write of a buffered file fails when it is flushed).
constexpr qint64 FullDiskMargin = qint64{1} << 20;

// Why writing `target` failed, in words the user acts on: a full disk is named as such (the
// system's own text is often only "Unknown error" then).
SaveFileError writeFailure(const QString& target, const QString& systemText, int systemError) {
    const QStorageInfo storage(QFileInfo(target).absolutePath());
    const bool full =
        systemError == ENOSPC
#ifdef EDQUOT
        || systemError == EDQUOT
#endif
        || (storage.isValid() && storage.isReady() && storage.bytesAvailable() < FullDiskMargin);
    if (full)
        return SaveFileError(
            QStringLiteral("Discul este plin: nu am putut scrie salvarea %1. Eliberati loc pe disc "
                           "sau alegeti alt loc pentru salvare.")
                .arg(target)
                .toStdString());
    return SaveFileError(
        QStringLiteral("cannot write %1: %2").arg(target, systemText).toStdString());
}

// Shows the progress window for the length of one operation, also when it throws.
class ProgressScope {
public:
    ProgressScope(const Progress& progress, int maximum)
        : m_ui(progress.ui) {
        if (m_ui)
            m_ui->showProgress(progress.caption, maximum);
    }
    ~ProgressScope() {
        if (m_ui)
            m_ui->hideProgress();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void step() {
        if (m_ui) {
            m_ui->stepProgress(1);
            m_ui->processEvents();
        }
    }

private:
    platform::Interaction* m_ui;
};

void appendInt(QByteArray& out, qint32 value) {
    const auto u = static_cast<quint32>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((u >> shift) & 0xFF));
}

// A file's contents are compressed in blocks of BlockSize bytes, each on its own and primed with
// the 32 KiB before it as the dictionary, so that the blocks can run on any thread and the result
// depends on the contents alone. Each block but the last ends on a byte boundary (a sync flush),
// so the raw blocks laid end to end form one deflate stream; the entry wraps it in the zlib
// header of level 9 and the Adler-32 of the whole file, combined from the blocks' sums.
constexpr qsizetype BlockSize = 128 * 1024;
constexpr qsizetype DictionarySize = 32 * 1024;

// One block's input: the dictionary bytes, then the block's own bytes.
struct BlockInput {
    QByteArray bytes;
    qsizetype dictionary = 0;
    bool last = false;
};

struct PackedBlock {
    QByteArray deflated;
    uLong adler = 0;
    qsizetype length = 0;
};

PackedBlock deflateBlock(const BlockInput& input) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw SaveFileError("cannot start the compressor");
    const auto* data = reinterpret_cast<const Bytef*>(input.bytes.constData());
    if (input.dictionary > 0)
        deflateSetDictionary(&zs, data, static_cast<uInt>(input.dictionary));
    PackedBlock block;
    block.length = input.bytes.size() - input.dictionary;
    block.adler =
        adler32(adler32(0, nullptr, 0), data + input.dictionary, static_cast<uInt>(block.length));
    // deflateBound covers the finished stream; a sync flush adds at most a few bytes more.
    block.deflated.resize(
        static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(block.length))) + 16);
    zs.next_in = const_cast<Bytef*>(data + input.dictionary);
    zs.avail_in = static_cast<uInt>(block.length);
    zs.next_out = reinterpret_cast<Bytef*>(block.deflated.data());
    zs.avail_out = static_cast<uInt>(block.deflated.size());
    const int result = deflate(&zs, input.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = input.last ? result == Z_STREAM_END
                                 : result == Z_OK && zs.avail_in == 0 && zs.avail_out > 0;
    block.deflated.resize(block.deflated.size() - static_cast<qsizetype>(zs.avail_out));
    deflateEnd(&zs);
    if (!done)
        throw SaveFileError(
            QStringLiteral("cannot compress a block (zlib error %1)").arg(result).toStdString());
    return block;
}

// Reads one file block by block, each block with the dictionary bytes that end before it.
class BlockReader {
public:
    BlockReader(const QString& path, qint64 size)
        : m_file(path)
        , m_path(path)
        , m_left(size) {
        if (!m_file.open(QIODevice::ReadOnly))
            throw SaveFileError(
                QStringLiteral("cannot read %1: %2").arg(path, m_file.errorString()).toStdString());
    }
    bool atEnd() const { return m_left == 0; }

    BlockInput next() {
        BlockInput input;
        const qint64 want = std::min<qint64>(m_left, BlockSize);
        input.dictionary = m_tail.size();
        input.bytes = m_tail;
        input.bytes.resize(input.dictionary + want);
        const qint64 got = m_file.read(input.bytes.data() + input.dictionary, want);
        if (got != want)
            throw SaveFileError(
                QStringLiteral("cannot read %1: %2")
                    .arg(m_path, got < 0 ? m_file.errorString()
                                         : QStringLiteral("the file became shorter while saving"))
                    .toStdString());
        m_left -= got;
        input.last = m_left == 0;
        m_tail = input.bytes.right(std::min<qsizetype>(DictionarySize, input.bytes.size()));
        return input;
    }

private:
    QFile m_file;
    QString m_path;
    qint64 m_left;
    QByteArray m_tail;
};

// What the writer puts down next, in file order: bytes known at once (an entry's head), a block
// still being compressed, and after an entry's last block the Adler-32 that closes its stream.
struct Pending {
    QByteArray head;
    std::future<PackedBlock> block;
    bool endsEntry = false;
};

// The zlib stream header that deflateInit writes at level 9.
constexpr char ZlibHeader[] = {'\x78', '\xDA'};

QByteArray entryHead(const QByteArray& storedName, qint64 size) {
    QByteArray head;
    appendInt(head, static_cast<qint32>(storedName.size()));
    head.append(storedName);
    appendInt(head, static_cast<qint32>(size));
    head.append(ZlibHeader, sizeof ZlibHeader);
    return head;
}

// The save file's bytes read once, front to back, through a buffer; the decompressor hands back
// what it read beyond the end of a stream by leaving it in the buffer.
class Source {
public:
    explicit Source(const QString& path)
        : m_file(path)
        , m_buffer(ChunkSize, Qt::Uninitialized) {}

    bool open() {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_left = m_file.size();
        return true;
    }
    QString errorString() const { return m_file.errorString(); }

    // Bytes not yet consumed, in the buffer and in the file.
    qint64 remaining() const { return (m_end - m_pos) + m_left; }

    bool readExact(char* out, qint64 count) {
        while (count > 0) {
            if (m_pos == m_end && !fill())
                return false;
            const qint64 take = std::min<qint64>(count, m_end - m_pos);
            std::copy_n(m_buffer.constData() + m_pos, take, out);
            m_pos += take;
            out += take;
            count -= take;
        }
        return true;
    }

    bool readInt(qint32& value) {
        unsigned char bytes[4];
        if (!readExact(reinterpret_cast<char*>(bytes), 4))
            return false;
        value = static_cast<qint32>(quint32(bytes[0]) | quint32(bytes[1]) << 8 |
                                    quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24);
        return true;
    }

    // Buffered bytes for the decompressor; refills when empty. False at the end of the file.
    bool available(const char*& data, qsizetype& size) {
        if (m_pos == m_end && !fill())
            return false;
        data = m_buffer.constData() + m_pos;
        size = m_end - m_pos;
        return true;
    }
    void consume(qsizetype count) { m_pos += count; }

private:
    bool fill() {
        if (m_left <= 0)
            return false;
        const qint64 got = m_file.read(m_buffer.data(), std::min<qint64>(ChunkSize, m_left));
        if (got <= 0) {
            m_left = 0;
            return false;
        }
        m_left -= got;
        m_pos = 0;
        m_end = got;
        return true;
    }

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_left = 0;
};

// Where the inflated bytes of the entries go: files of a folder, or nowhere (listing).
class Sink {
public:
    virtual ~Sink() = default;
    // Prepares the entry; returns why it cannot be written, or empty.
    virtual QString begin(const QString& name) = 0;
    virtual QString write(const char* data, qsizetype size) = 0;
    // Ends the entry; `keep` false removes what was written of it.
    virtual QString end(bool keep) = 0;
};

class DiscardSink : public Sink {
public:
    QString begin(const QString&) override { return {}; }
    QString write(const char*, qsizetype) override { return {}; }
    QString end(bool) override { return {}; }
};

// Each entry is written to a fresh file beside its place and renamed over the final name only
// when it is complete: a bad entry never leaves half a file, nor removes an earlier entry of the
// same name. Renaming replaces a link of that name instead of following it.
class FolderSink : public Sink {
public:
    explicit FolderSink(const QString& folder)
        : m_folder(folder) {}
    ~FolderSink() override { discard(); }
    FolderSink(const FolderSink&) = delete;
    FolderSink& operator=(const FolderSink&) = delete;

    QString begin(const QString& name) override {
        m_name = name;
        const QFileInfo info(m_folder + QLatin1Char('/') + name);
        if (info.isDir() && !info.isSymLink())
            return QStringLiteral("a folder named %1 is in the way").arg(quoted(name));
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_file.setFileName(m_folder + QStringLiteral("/.tgs-unpacking-%1-%2")
                                              .arg(QCoreApplication::applicationPid())
                                              .arg(m_counter++));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return {};
        }
        return QStringLiteral("cannot create %1: %2").arg(quoted(name), m_file.errorString());
    }
    QString write(const char* data, qsizetype size) override {
        if (m_file.write(data, size) != size)
            return QStringLiteral("cannot write %1: %2").arg(quoted(m_name), m_file.errorString());
        return {};
    }
    QString end(bool keep) override {
        if (!m_file.isOpen())
            return {};
        if (!keep) {
            discard();
            return {};
        }
        const bool flushed = m_file.flush();
        m_file.close();
        std::error_code error;
        if (flushed)
            std::filesystem::rename(fsPath(m_file.fileName()),
                                    fsPath(m_folder + QLatin1Char('/') + m_name), error);
        if (!flushed || error) {
            QFile::remove(m_file.fileName());
            return QStringLiteral("cannot create %1: %2")
                .arg(quoted(m_name),
                     flushed ? QString::fromStdString(error.message()) : m_file.errorString());
        }
        return {};
    }

private:
    void discard() {
        if (m_file.isOpen()) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }

    QString m_folder;
    QString m_name;
    QFile m_file;
    int m_counter = 0;
};

// Inflates one zlib stream of exactly `size` bytes into the sink. Returns the problem, or empty.
QString inflateEntry(Source& source, qint64 size, Sink& sink) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return QStringLiteral("cannot start the decompressor");
    QByteArray out(ChunkSize, Qt::Uninitialized);
    qint64 total = 0;
    QString problem;
    while (problem.isEmpty()) {
        const char* data = nullptr;
        qsizetype available = 0;
        if (!source.available(data, available)) {
            problem = QStringLiteral("the file ends inside the compressed data");
            break;
        }
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        zs.avail_in = static_cast<uInt>(available);
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&zs, Z_NO_FLUSH);
        const auto consumed = available - static_cast<qsizetype>(zs.avail_in);
        source.consume(consumed);
        const auto produced = static_cast<qsizetype>(out.size() - zs.avail_out);
        if (result == Z_BUF_ERROR && consumed == 0 && produced == 0) {
            problem = QStringLiteral("the compressed data are damaged (no progress)");
            break;
        }
        total += produced;
        if (total > size) {
            problem =
                QStringLiteral("the data inflate to more than the declared %1 bytes").arg(size);
            break;
        }
        if (produced > 0)
            problem = sink.write(out.constData(), produced);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            problem = QStringLiteral("the compressed data are damaged (%1)")
                          .arg(QString::fromLatin1(zs.msg ? zs.msg : "zlib error"));
    }
    inflateEnd(&zs);
    if (problem.isEmpty() && total != size)
        problem = QStringLiteral("the data inflate to %1 bytes, not the declared %2")
                      .arg(total)
                      .arg(size);
    return problem;
}

// Reads the entries into the sink; with a `limit`, refuses (before inflating it) the entry whose
// declared size takes the running total above it.
UnpackResult readSaveFile(const QString& saveFile, Sink& sink, const Progress& progress,
                          qint64 limit = std::numeric_limits<qint64>::max()) {
    UnpackResult result;
    const auto fail = [&result](const QString& problem) {
        result.failed = true;
        result.problem = problem;
        return result;
    };
    Source source(saveFile);
    if (!source.open())
        return fail(QStringLiteral("cannot open %1: %2").arg(saveFile, source.errorString()));
    qint32 count = 0;
    if (!source.readInt(count))
        return fail(QStringLiteral("the file is too short to be a save file"));
    if (count < 0)
        return fail(QStringLiteral("the entry count %1 is negative").arg(count));

    ProgressScope scope(progress, count);
    for (qint32 i = 1; i <= count; ++i) {
        const QString entry = QStringLiteral("entry %1 of %2").arg(i).arg(count);
        qint32 nameLength = 0;
        if (!source.readInt(nameLength))
            return fail(entry + QStringLiteral(": the file ends before the name length"));
        if (nameLength <= 0)
            return fail(entry +
                        QStringLiteral(": the name length %1 is not above 0").arg(nameLength));
        if (nameLength > source.remaining())
            return fail(entry + QStringLiteral(": the name length %1 runs past the end of the file")
                                    .arg(nameLength));
        QByteArray stored(nameLength, Qt::Uninitialized);
        source.readExact(stored.data(), nameLength);
        if (const QString problem = entryNameProblem(stored); !problem.isEmpty())
            return fail(entry + QStringLiteral(": ") + problem);
        const QString name = decodeEntryName(stored);
        const QString named = entry + QStringLiteral(" (") + quoted(name) + QLatin1Char(')');
        qint32 size = 0;
        if (!source.readInt(size))
            return fail(named + QStringLiteral(": the file ends before the size"));
        if (size <= 0)
            return fail(named + QStringLiteral(": the size %1 is not above 0").arg(size));
        result.declared += size;
        if (result.declared > limit) {
            result.refusal = Refusal::OverLimit;
            return fail(named + QStringLiteral(": the entries declare more than %1 bytes in all, "
                                               "the most a save file may restore")
                                    .arg(limit));
        }
        if (source.remaining() == 0)
            return fail(named + QStringLiteral(": the file ends before the compressed data"));

        if (const QString problem = sink.begin(name); !problem.isEmpty())
            return fail(named + QStringLiteral(": ") + problem);
        const QString problem = inflateEntry(source, size, sink);
        const QString closing = sink.end(problem.isEmpty());
        if (!problem.isEmpty() || !closing.isEmpty())
            return fail(named + QStringLiteral(": ") + (problem.isEmpty() ? closing : problem));
        result.entries.append({name, size});
        scope.step();
    }
    return result;
}

} // namespace

int PackSaveFile(const QString& folder, const QString& target, const Progress& progress,
                 int threads) {
    const QStringList files = ListFolderFiles(folder);
    if (files.isEmpty())
        return 0;
    struct Job {
        QString path;
        QByteArray name;
        qint64 size = 0;
    };
    std::vector<Job> jobs;
    for (const QString& path : files) {
        const QFileInfo info(path);
        const auto name = encodeEntryName(info.fileName());
        if (!name)
            throw SaveFileError(
                QStringLiteral("the name of %1 cannot be stored (code page 1250 cannot hold it)")
                    .arg(path)
                    .toStdString());
        if (info.size() <= 0)
            throw SaveFileError(QStringLiteral("cannot read %1: the file became empty while saving")
                                    .arg(path)
                                    .toStdString());
        if (info.size() > MaxEntrySize)
            throw SaveFileError(QStringLiteral("%1 is too big for a save file (2 GiB at most)")
                                    .arg(path)
                                    .toStdString());
        jobs.push_back({path, *name, info.size()});
    }

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw SaveFileError(
            QStringLiteral("cannot create %1: %2").arg(target, out.errorString()).toStdString());
    const auto write = [&out, &target](const QByteArray& bytes) {
        errno = 0;
        if (out.write(bytes) != bytes.size())
            throw writeFailure(target, out.errorString(), errno);
    };
    QByteArray count;
    appendInt(count, static_cast<qint32>(jobs.size()));
    write(count);

    ProgressScope scope(progress, static_cast<int>(jobs.size()));
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Blocks are read in order and compressed ahead, on up to twice `threads` threads at once (so
    // as many blocks in memory): while the writer waits for the oldest block, the blocks behind
    // it keep every processor busy. The writer takes them in order. One thread compresses on the
    // writer's.
    const auto policy = threads == 1 ? std::launch::deferred : std::launch::async;
    const auto window = static_cast<std::size_t>(threads == 1 ? 1 : 2 * threads);
    std::deque<Pending> pending;
    uLong adler = adler32(0, nullptr, 0);
    const auto writeFront = [&] {
        Pending item = std::move(pending.front());
        pending.pop_front();
        write(item.head);
        const PackedBlock block = item.block.get();
        write(block.deflated);
        adler = adler32_combine(adler, block.adler, static_cast<z_off_t>(block.length));
        if (item.endsEntry) {
            QByteArray trailer;
            for (int shift = 24; shift >= 0; shift -= 8)
                trailer.append(static_cast<char>((adler >> shift) & 0xFF));
            write(trailer);
            adler = adler32(0, nullptr, 0);
            scope.step();
        }
    };
    for (const Job& job : jobs) {
        BlockReader reader(job.path, job.size);
        QByteArray head = entryHead(job.name, job.size);
        while (!reader.atEnd()) {
            BlockInput input = reader.next();
            const bool last = input.last;
            pending.push_back(
                {std::move(head), std::async(policy, deflateBlock, std::move(input)), last});
            head.clear();
            while (pending.size() >= window)
                writeFront();
        }
    }
    while (!pending.empty())
        writeFront();
    errno = 0;
    if (!out.commit())
        throw writeFailure(target, out.errorString(), errno);
    return static_cast<int>(jobs.size());
}

qint64 UnpackBounds::FreeSpaceOf(const QString& folder) {
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

UnpackResult UnpackSaveFile(const QString& saveFile, const QString& folder,
                            const Progress& progress, const UnpackBounds& bounds) {
    DiscardSink discard;
    UnpackResult listed = readSaveFile(saveFile, discard, progress, bounds.limit);
    for (const SaveFileEntry& entry : listed.entries) {
        if (IsEngineWorkFile(entry.name)) {
            UnpackResult refused;
            refused.failed = true;
            refused.refusal = Refusal::WorkFile;
            refused.workFile = entry.name;
            refused.problem = QStringLiteral("salvarea contine fisierul de lucru %1 al tabelelor, "
                                             "care nu se restaureaza")
                                  .arg(quoted(entry.name));
            return refused;
        }
    }
    if (listed.refusal != Refusal::None) {
        listed.entries.clear();
        return listed;
    }
    const qint64 available = bounds.freeSpace ? bounds.freeSpace(folder) : -1;
    if (available >= 0 && listed.declared > available) {
        UnpackResult refused;
        refused.failed = true;
        refused.refusal = Refusal::NoRoom;
        refused.declared = listed.declared;
        refused.available = available;
        refused.problem = QStringLiteral("the entries declare %1 bytes, %2 has %3 bytes free")
                              .arg(listed.declared)
                              .arg(folder)
                              .arg(available);
        return refused;
    }
    // A damaged entry found by the first pass stops the second one at the same place, after the
    // entries before it were written, as always.
    FolderSink sink(folder);
    UnpackResult result = readSaveFile(saveFile, sink, progress, bounds.limit);
    result.available = available;
    return result;
}

UnpackResult ListSaveFile(const QString& saveFile) {
    DiscardSink sink;
    return readSaveFile(saveFile, sink, {});
}

} // namespace safety
