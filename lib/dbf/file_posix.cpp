/*
 * File access for the table engine on POSIX systems (Linux): pread/pwrite, ftruncate, fsync and
 * fdatasync, and
 * open-file-description byte-range locks (F_OFD_SETLK / F_OFD_SETLKW). OFD locks belong to the
 * open file, not to the process, so closing another descriptor of the same file never drops them
 * and two Table objects in one process exclude each other like two programs would.
 *
 * Lock offsets may lie far past the end of the file (the engine locks 0xEFFFFFFE - n and
 * 0xF0000000); off_t is 64 bits here. A Windows build replaces this one file (ReadFile/WriteFile
 * with OVERLAPPED offsets, LockFileEx, FlushFileBuffers, SetEndOfFile).
 *
 * Also the local date written into headers (localtime_r).
 *
 * Called by every other engine file through dbf::File.
 */
#include "dbf/file.h"

#include "dbf/error.h"
#include "dbf/header.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbf {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    const int error = errno;
    throw DbError(path, what + ": " + std::strerror(error), error);
}

int openFd(const std::string& path, int flags, const char* what) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(path, what);
    }
    return fd;
}

} // namespace

Today today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

File::File(const std::string& path, Access access)
    : m_path(path)
    , m_writable(access == Access::ReadWrite) {
    m_fd = openFd(path, m_writable ? O_RDWR : O_RDONLY, "cannot open the file");
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw DbError(path, "not a regular file");
    }
}

File File::createNew(const std::string& path) {
    File f;
    f.m_path = path;
    f.m_writable = true;
    f.m_fd = openFd(path, O_RDWR | O_CREAT | O_EXCL, "cannot create the file");
    return f;
}

File File::createOrTruncate(const std::string& path) {
    File f;
    f.m_path = path;
    f.m_writable = true;
    f.m_fd = openFd(path, O_RDWR | O_CREAT | O_TRUNC, "cannot create the file");
    return f;
}

void File::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

std::size_t File::readAt(std::uint64_t offset, char* data, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(m_fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(m_path, "read error");
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void File::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(m_path, "write error");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t File::size() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        fail(m_path, "cannot read the file size");
    }
    return static_cast<std::uint64_t>(st.st_size);
}

namespace {
FileStatus statusFrom(const struct stat& st) {
    constexpr std::int64_t kBillion = 1000000000;
    FileStatus s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.file = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kBillion + st.st_mtim.tv_nsec;
    s.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kBillion + st.st_ctim.tv_nsec;
    return s;
}
} // namespace

FileStatus File::status() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        fail(m_path, "cannot read the file status");
    }
    return statusFrom(st);
}

std::optional<FileStatus> File::statusOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return statusFrom(st);
}

const char* File::mapView(std::uint64_t length) const {
    if (m_fd < 0 || length == 0) {
        return nullptr;
    }
    // A map holds the open file it was made from, and with it that file's locks, for as long as
    // it stands: it is made from a descriptor of its own, which holds none, after checking that
    // the name still leads to this file.
    int fd = -1;
    do {
        fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    struct stat mine {};
    struct stat other {};
    void* view = MAP_FAILED;
    if (::fstat(m_fd, &mine) == 0 && ::fstat(fd, &other) == 0 && mine.st_dev == other.st_dev &&
        mine.st_ino == other.st_ino) {
        view = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd, 0);
    }
    ::close(fd);
    return view == MAP_FAILED ? nullptr : static_cast<const char*>(view);
}

void File::unmapView(const char* view, std::uint64_t length) {
    if (view != nullptr) {
        ::munmap(const_cast<char*>(view), static_cast<std::size_t>(length));
    }
}

void File::truncate(std::uint64_t size) {
    while (::ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) {
            fail(m_path, "cannot truncate the file");
        }
    }
}

void File::sync() {
    while (::fsync(m_fd) != 0) {
        if (errno != EINTR) {
            fail(m_path, "cannot flush the file to disk");
        }
    }
}

void File::syncData() {
    while (::fdatasync(m_fd) != 0) {
        if (errno != EINTR) {
            fail(m_path, "cannot flush the file to disk");
        }
    }
}

bool File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait) {
    struct flock fl {};
    fl.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0; // required by OFD locks
    for (;;) {
        if (::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (!wait && (errno == EAGAIN || errno == EACCES)) {
            return false;
        }
        fail(m_path, "cannot lock the file");
    }
}

void File::unlock(std::uint64_t offset, std::uint64_t length) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    while (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) {
            return; // an unlock that fails leaves nothing to undo; closing the file drops it
        }
    }
}

bool File::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool File::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    fail(path, "cannot delete the file");
}

void File::syncDirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: some file systems refuse fsync on a directory
        ::close(fd);
    }
}

} // namespace dbf
