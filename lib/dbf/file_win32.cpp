/*
 * File access for the table engine on Windows: files opened with CreateFileW sharing read, write
 * and delete with other programs (so several installations keep one table open at once, as on a
 * shared network folder), ReadFile/WriteFile at OVERLAPPED offsets (no shared file pointer),
 * SetFileInformationByHandle for the end of file, FlushFileBuffers, and LockFileEx/UnlockFileEx
 * at the same offsets the POSIX build locks, past the end of the file where Windows' mandatory
 * locks never stop a read or write of the data.
 *
 * The handle is kept as a C runtime descriptor (_open_osfhandle), so dbf::File keeps one member
 * for both builds. Paths cross this interface as UTF-8 and are widened here.
 *
 * Also the local date written into headers (localtime_s).
 *
 * Called by every other engine file through dbf::File.
 */
#include "dbf/file.h"

#include "dbf/error.h"
#include "dbf/header.h"

#include <ctime>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

namespace dbf {
namespace {

std::string lastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n > 0 && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) {
        LocalFree(text);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

// The C library's number for the system errors that readers of DbError tell apart, so that a
// failure reads the same on every system; 0 for the others.
int errnoOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    default:
        return 0;
    }
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    const DWORD code = GetLastError();
    const std::string text = lastError(); // reads the same code again
    throw DbError(path, what + ": " + text, errnoOf(code));
}

std::wstring widen(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                      static_cast<int>(path.size()), nullptr, 0);
    if (n <= 0) {
        throw DbError(path, "the file name is not valid UTF-8");
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    return wide;
}

int openFd(const std::string& path, bool writable, DWORD disposition, const char* what) {
    const HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | (writable ? GENERIC_WRITE : 0),
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        fail(path, what);
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        throw DbError(path, "not a regular file");
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h),
                                   _O_BINARY | (writable ? _O_RDWR : _O_RDONLY));
    if (fd < 0) {
        CloseHandle(h);
        throw DbError(path, std::string(what) + ": out of file descriptors");
    }
    return fd;
}

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFull);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

constexpr std::size_t kMaxIo = 1u << 30; // one ReadFile/WriteFile moves at most a DWORD

} // namespace

Today today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_s(&tm, &now);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

File::File(const std::string& path, Access access)
    : m_path(path)
    , m_writable(access == Access::ReadWrite) {
    m_fd = openFd(path, m_writable, OPEN_EXISTING, "cannot open the file");
}

File File::createNew(const std::string& path) {
    File f;
    f.m_path = path;
    f.m_writable = true;
    f.m_fd = openFd(path, true, CREATE_NEW, "cannot create the file");
    return f;
}

File File::createOrTruncate(const std::string& path) {
    File f;
    f.m_path = path;
    f.m_writable = true;
    f.m_fd = openFd(path, true, CREATE_ALWAYS, "cannot create the file");
    return f;
}

void File::close() {
    if (m_fd >= 0) {
        _close(m_fd); // closes the handle, which drops its locks
        m_fd = -1;
    }
}

std::size_t File::readAt(std::uint64_t offset, char* data, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED ov = at(offset + done);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size - done, kMaxIo));
        if (!ReadFile(handleOf(m_fd), data + done, want, &n, &ov)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            fail(m_path, "read error");
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

void File::writeAt(std::uint64_t offset, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED ov = at(offset + done);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size - done, kMaxIo));
        if (!WriteFile(handleOf(m_fd), data + done, want, &n, &ov) || n == 0) {
            fail(m_path, "write error");
        }
        done += n;
    }
}

std::uint64_t File::size() const {
    LARGE_INTEGER s{};
    if (!GetFileSizeEx(handleOf(m_fd), &s)) {
        fail(m_path, "cannot read the file size");
    }
    return static_cast<std::uint64_t>(s.QuadPart);
}

namespace {
std::uint64_t joined(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint64_t>(low);
}

// FILETIME counts 100 ns steps.
std::int64_t nanoseconds(const FILETIME& t) {
    return static_cast<std::int64_t>(joined(t.dwHighDateTime, t.dwLowDateTime)) * 100;
}
} // namespace

FileStatus File::status() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handleOf(m_fd), &info)) {
        fail(m_path, "cannot read the file status");
    }
    FileStatus s;
    s.device = info.dwVolumeSerialNumber;
    s.file = joined(info.nFileIndexHigh, info.nFileIndexLow);
    s.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
    s.modified = nanoseconds(info.ftLastWriteTime);
    s.changed = nanoseconds(info.ftCreationTime);
    return s;
}

std::optional<FileStatus> File::statusOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &info)) {
        return std::nullopt;
    }
    FileStatus s;
    s.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
    s.modified = nanoseconds(info.ftLastWriteTime);
    s.changed = nanoseconds(info.ftCreationTime);
    return s;
}

// A mapped view would keep the file from being renamed or replaced while it stands: reads go
// through ReadFile.
const char* File::mapView(std::uint64_t) const {
    return nullptr;
}

void File::unmapView(const char*, std::uint64_t) {}

void File::truncate(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(handleOf(m_fd), FileEndOfFileInfo, &end, sizeof end)) {
        fail(m_path, "cannot truncate the file");
    }
}

void File::sync() {
    if (!FlushFileBuffers(handleOf(m_fd))) {
        fail(m_path, "cannot flush the file to disk");
    }
}

// Windows flushes a file's data and its metadata together: there is no data-only flush.
void File::syncData() {
    sync();
}

bool File::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, bool wait) {
    OVERLAPPED ov = at(offset);
    const DWORD flags = (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) |
                        (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (LockFileEx(handleOf(m_fd), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFull),
                   static_cast<DWORD>(length >> 32), &ov)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (!wait && (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)) {
        return false;
    }
    fail(m_path, "cannot lock the file");
}

void File::unlock(std::uint64_t offset, std::uint64_t length) {
    OVERLAPPED ov = at(offset);
    // An unlock that fails leaves nothing to undo; closing the file drops the lock.
    UnlockFileEx(handleOf(m_fd), 0, static_cast<DWORD>(length & 0xFFFFFFFFull),
                 static_cast<DWORD>(length >> 32), &ov);
}

bool File::exists(const std::string& path) {
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool File::remove(const std::string& path) {
    if (DeleteFileW(widen(path).c_str())) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return false;
    }
    fail(path, "cannot delete the file");
}

void File::syncDirectoryOf(const std::string&) {
    // Windows commits directory entries with the file system's own journal; nothing to flush.
}

} // namespace dbf
