#pragma once
// dbf::File: one open table file (or sidecar) with positioned reads and writes and byte-range
// locks. The only place that talks to the operating system; every failure is a DbError naming
// the file. Locks are per open file (not per process), so two File objects on one path exclude
// each other even inside one process.

#include <cstdint>
#include <optional>
#include <string>

namespace dbf {

enum class LockKind { Shared, Exclusive };

// What the operating system tells of an open file, to notice that it changed or was replaced:
// which file it is (device and file number; volume serial and file index on Windows), its size
// and its modification and status-change times (creation time on Windows) in nanoseconds.
struct FileStatus {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const FileStatus&) const = default;
};

class File {
public:
    enum class Access { Read, ReadWrite };

    File() = default;
    File(const std::string& path, Access access);   // opens an existing file
    static File createNew(const std::string& path); // fails when the file exists
    static File createOrTruncate(const std::string& path);
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool writable() const { return m_writable; }
    const std::string& path() const { return m_path; }

    // Reads up to `size` bytes at `offset`; returns fewer only at the end of the file.
    std::size_t readAt(std::uint64_t offset, char* data, std::size_t size) const;
    void writeAt(std::uint64_t offset, const char* data, std::size_t size);
    std::uint64_t size() const;
    FileStatus status() const;
    void truncate(std::uint64_t size);
    void sync();
    // Flushes the bytes and whatever is needed to read them back (the size), not the times.
    void syncData();
    void close();

    // A read-only view of the first `length` bytes of the file as they are now and as others
    // change them, for reads without a copy through the kernel; nullptr where this platform's
    // layer maps nothing (Windows) or the mapping fails, and the caller reads with readAt. A
    // byte past the end of the file must never be touched: check size() under a lock that keeps
    // truncations out before reading. Released by unmapView, also after the file is closed; it
    // holds none of this File's locks. nullptr too when the path no longer names this file.
    const char* mapView(std::uint64_t length) const;
    static void unmapView(const char* view, std::uint64_t length);

    // Byte-range locks (may lie past the end of the file). wait = block until granted;
    // otherwise returns false at once when another holder conflicts.
    bool lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait);
    void unlock(std::uint64_t offset, std::uint64_t length);

    // The status of the file at `path` without opening it, its times to the full resolution the
    // system keeps (on Windows the device and file number stay 0: they need an open file);
    // nullopt when there is no file there.
    static std::optional<FileStatus> statusOf(const std::string& path);
    static bool exists(const std::string& path);
    static bool remove(const std::string& path); // false when it did not exist
    static void syncDirectoryOf(const std::string& path);

private:
    std::string m_path;
    int m_fd = -1;
    bool m_writable = false;
};

} // namespace dbf
