/*
 * Unpacks a zip package into named parts and writes it again with some parts replaced or removed,
 * using libzip. Reading keeps both the unpacked parts and the original archive bytes; writing uses
 * the latter as its starting point. The two writers, one into memory and one into a file, share
 * change(), which registers a StreamReader for each replaced part. libzip calls these readers only
 * inside zip_close, so the part streams and readers must live until it returns. An exception from
 * a stream is held by its reader and thrown again after libzip has given up.
 */
#include "xls/xlsxpackage.h"

#include "xls/error.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace xls {

namespace {

// Uncompressed size accepted for a whole package: a guard against zip bombs.
constexpr std::uint64_t kMaxTotal = 512ull * 1024 * 1024;

// Discarding closes the archive without writing anything, which suits read(), where it is opened
// read-only.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// zlib's default level: what other writers of the format use; level 9 costs three times the
// time for a file a few per cent smaller.
constexpr zip_uint32_t kDeflateLevel = 6;

// Reads a PartStream for libzip: pieces are asked for as the compressor takes them.
class StreamReader {
public:
    explicit StreamReader(PartStream& stream)
        : m_stream(stream) {}

    // libzip is a C library and knows the reader only as a void pointer; this turns it back into
    // the object. The pointer registered in change() must therefore be that of a StreamReader.
    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<StreamReader*>(self)->handle(data, length, cmd);
    }
    // What a part's stream threw while libzip read it.
    std::exception_ptr failure() const { return m_failure; }

private:
    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Opening puts the reader back at the first byte, with no leftovers of an earlier
            // pass.
            m_stream.rewind();
            m_buffer.clear();
            m_at = 0;
            m_done = false;
            return 0;
        case ZIP_SOURCE_READ: {
            try {
                // Pieces from the stream and the lengths libzip asks for need not match. The loop
                // drops what was already handed out and adds pieces until the request can be met
                // or the stream ends. With 100 unread bytes, a request for 8192 and a next piece
                // of 20000, the buffer grows to 20100; 8192 are given and 11908 wait for the next
                // read.
                while (m_buffer.size() - m_at < length && !m_done) {
                    m_buffer.erase(0, m_at);
                    m_at = 0;
                    m_done = !m_stream.next(m_buffer);
                }
            } catch (...) { // not through libzip: thrown again once it gave up
                // A C++ exception must not pass through the C code of libzip, so it is stored and
                // reported as an error code instead.
                m_failure = std::current_exception();
                zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            const std::size_t n =
                std::min<std::size_t>(static_cast<std::size_t>(length), m_buffer.size() - m_at);
            std::memcpy(data, m_buffer.data() + m_at, n);
            m_at += n;
            // Zero tells libzip that the data has ended; it is reached only when the stream is
            // done and the buffer used up.
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
            // Assigning a new string releases the memory, where clear() would usually keep it;
            // with many sheets the readers stay alive until the archive is finished.
            m_buffer = std::string();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            // The initialised structure marks no field as valid, so libzip learns that the size is
            // not known beforehand.
            zip_stat_init(st);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            // Nothing to free: the reader belongs to the vector filled in change().
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not offered, so libzip reads the part from front to back. The -1 ends the
            // argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    PartStream& m_stream;
    std::string m_buffer;
    std::size_t m_at = 0;
    bool m_done = false;
    zip_error_t m_error{};
    std::exception_ptr m_failure;
};

// Throws again what a part's stream threw, if one did.
void rethrowFailure(const std::vector<std::unique_ptr<StreamReader>>& readers) {
    for (const auto& r : readers)
        if (r->failure())
            std::rethrow_exception(r->failure());
}

} // namespace

// Gives the bytes as a single piece, so the first call returns true even for an empty part. The
// bytes are copied, not moved, which lets rewind() offer them again.
bool WholePart::next(std::string& out) {
    if (m_done)
        return false;
    out += m_bytes;
    m_done = true;
    return true;
}

XlsxPackage XlsxPackage::read(std::string bytes) {
    XlsxPackage p;
    p.m_bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The zero means that libzip does not take over the memory: p.m_bytes must stay in place while
    // the archive is open.
    zip_source_t* src = zip_source_buffer_create(p.m_bytes.data(), p.m_bytes.size(), 0, &error);
    if (!src)
        throw XlsError("damaged file: the zip container cannot be read");
    std::unique_ptr<zip_t, ArchiveCloser> za(zip_open_from_source(src, ZIP_RDONLY, &error));
    if (!za) {
        // Only a successful open takes over the source; after a failure it is still ours to free.
        zip_source_free(src);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw XlsError("damaged file: the zip container cannot be read (" + why + ")");
    }
    zip_error_fini(&error);
    std::uint64_t total = 0;
    zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME))
            throw XlsError("damaged file: an entry of the zip container cannot be read");
        std::string name = st.name;
        // Directory entries hold no data and get no part. They remain in m_bytes and so in the
        // written archive.
        if (!name.empty() && name.back() == '/')
            continue;
        zip_file_t* f = zip_fopen_index(za.get(), static_cast<zip_uint64_t>(i), 0);
        if (!f)
            throw XlsError("damaged file: entry " + name + " cannot be opened");
        std::string data;
        char buf[65536];
        for (;;) {
            zip_int64_t got = zip_fread(f, buf, sizeof buf);
            if (got < 0) {
                zip_fclose(f);
                throw XlsError("damaged file: entry " + name + " is corrupt");
            }
            if (got == 0)
                break;
            // Counts bytes really unpacked, over the entries together, rather than the sizes the
            // archive declares. The check comes before the append, so the limit holds for the
            // memory used as well.
            total += static_cast<std::uint64_t>(got);
            if (total > kMaxTotal) {
                zip_fclose(f);
                throw XlsError("damaged file: the workbook unpacks to more than 512 MB");
            }
            data.append(buf, static_cast<std::size_t>(got));
        }
        zip_fclose(f);
        p.m_parts[name] = std::move(data);
    }
    return p;
}

// The name must match exactly, including case. The pointer refers into the package and is valid
// while the package lives and its parts are unchanged.
const std::string* XlsxPackage::part(const std::string& name) const {
    auto it = m_parts.find(name);
    return it == m_parts.end() ? nullptr : &it->second;
}

namespace {

// Replaces and removes the parts in the open archive; false when libzip refuses one. The
// readers feed the replaced parts while zip_close writes them.
bool change(zip_t* za, const std::map<std::string, std::unique_ptr<PartStream>>& replaced,
            const std::set<std::string>& removed,
            std::vector<std::unique_ptr<StreamReader>>& readers) {
    for (const auto& [name, stream] : replaced) {
        // Each reader is allocated on its own because libzip keeps its address; growth of the
        // vector moves the pointers to the readers, not the readers.
        readers.push_back(std::make_unique<StreamReader>(*stream));
        zip_source_t* s = zip_source_function(za, &StreamReader::callback, readers.back().get());
        // A part replaced in place would keep the original's compression level (libzip drops
        // a level set on an entry whose method stays deflate), so the old entry goes and the
        // new one is added after the others.
        if (const zip_int64_t old = zip_name_locate(za, name.c_str(), 0); old >= 0)
            zip_delete(za, static_cast<zip_uint64_t>(old));
        const zip_int64_t idx = s ? zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
        const bool ok = s && idx >= 0 &&
                        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE,
                                                 kDeflateLevel) == 0;
        if (!ok) {
            // A successful zip_file_add takes over the source, so it is freed here only when the
            // adding failed.
            if (s && idx < 0)
                zip_source_free(s);
            return false;
        }
    }
    for (const auto& name : removed) {
        // A name the archive does not have is passed over without an error.
        zip_int64_t idx = zip_name_locate(za, name.c_str(), 0);
        if (idx >= 0)
            zip_delete(za, static_cast<zip_uint64_t>(idx));
    }
    return true;
}

} // namespace

// Changes an archive opened over the original bytes and returns the result. The buffer source
// collects its output in memory of its own, so m_bytes stays as it was for a later save.
std::string XlsxPackage::write(const std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                               const std::set<std::string>& removed) const {
    zip_error_t error;
    zip_error_init(&error);
    auto fail = [&](const char* what) {
        zip_error_fini(&error);
        throw XlsError(std::string("the .xlsx workbook could not be written: ") + what);
    };
    zip_source_t* src = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
    if (!src)
        fail("no buffer");
    // zip_close gives up the archive's reference to the source. This second one keeps the source
    // alive, since the new archive is read back from it below.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, 0, &error);
    if (!za) {
        zip_source_free(src);
        fail("cannot reopen the archive");
    }
    std::vector<std::unique_ptr<StreamReader>> readers;
    if (!change(za, replaced, removed, readers)) {
        zip_discard(za);
        zip_source_free(src);
        fail("cannot replace a part");
    }
    if (zip_close(za) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(za);
        zip_source_free(src);
        zip_error_fini(&error);
        // What the stream threw says more than libzip's general error, so it goes first; without
        // such an exception the next line reports the failure.
        rethrowFailure(readers);
        fail("cannot finish the archive");
    }
    std::string out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(src) != 0 || zip_source_stat(src, &st) != 0) {
        zip_source_free(src);
        fail("cannot read the new archive");
    }
    // After the close the source describes the new archive, so its size is the length of the
    // result.
    out.resize(static_cast<std::size_t>(st.size));
    zip_int64_t got = zip_source_read(src, out.data(), out.size());
    zip_source_close(src);
    zip_source_free(src);
    if (got != static_cast<zip_int64_t>(out.size()))
        fail("short read of the new archive");
    zip_error_fini(&error);
    return out;
}

void XlsxPackage::writeFile(const std::filesystem::path& path, std::FILE* file,
                            const std::map<std::string, std::unique_ptr<PartStream>>& replaced,
                            const std::set<std::string>& removed) const {
    const auto fail = [&path](const std::string& what) {
        throw XlsError(path.string() + ": the .xlsx workbook could not be written (" + what + ")");
    };
    bool ok = std::fwrite(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // Its result counts too, because buffered bytes may reach the disk only then. libzip opens the
    // file by name next and must find it complete.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        fail("the file cannot be written");
    int code = 0;
    const std::u8string utf8 = path.u8string(); // libzip takes UTF-8 names everywhere
    zip_t* za = zip_open(std::string(utf8.begin(), utf8.end()).c_str(), 0, &code);
    if (!za)
        fail("cannot reopen the archive");
    std::vector<std::unique_ptr<StreamReader>> readers;
    if (!change(za, replaced, removed, readers)) {
        zip_discard(za);
        fail("cannot replace a part");
    }
    if (zip_close(za) != 0) {
        // The message belongs to the archive, so it is copied before zip_discard destroys it.
        const std::string why = zip_strerror(za);
        zip_discard(za);
        rethrowFailure(readers);
        fail(why);
    }
}

} // namespace xls
