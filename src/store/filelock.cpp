#include "store/filelock.h"

#include "sql/dberror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace store {

namespace {
// Waits between tries grow from 1 ms to 16 ms: a counter update holds the lock for well under a
// millisecond, so short waits keep two busy installations moving.
constexpr int FirstRetryMs = 1;
constexpr int LongestRetryMs = 16;
} // namespace

#ifdef _WIN32

FileLock::FileLock(const QString& lockFile, int timeoutMs)
    : m_path(lockFile) {
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(lockFile.utf16()),
                           GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    m_handle = h;
    QElapsedTimer clock;
    clock.start();
    int retryMs = FirstRetryMs;
    for (;;) {
        OVERLAPPED at{};
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            m_locked = true;
            return;
        }
        if (clock.elapsed() > timeoutMs) {
            CloseHandle(h);
            m_handle = nullptr;
            throw DbError(lockFile + QStringLiteral(": fisierul este blocat de alt program."));
        }
        QThread::msleep(retryMs);
        retryMs = std::min(retryMs * 2, LongestRetryMs);
    }
}

FileLock::~FileLock() {
    if (!m_handle)
        return;
    if (m_locked) {
        OVERLAPPED at{};
        UnlockFileEx(m_handle, 0, 1, 0, &at);
    }
    CloseHandle(m_handle);
}

#else

FileLock::FileLock(const QString& lockFile, int timeoutMs)
    : m_path(lockFile) {
    m_fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return;
    QElapsedTimer clock;
    clock.start();
    int retryMs = FirstRetryMs;
    for (;;) {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0) {
            m_locked = true;
            return;
        }
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            // The file system keeps no locks (a share mounted without them): go on unlocked
            // rather than refuse every write.
            return;
        }
        if (clock.elapsed() > timeoutMs) {
            ::close(m_fd);
            m_fd = -1;
            throw DbError(lockFile + QStringLiteral(": fisierul este blocat de alt program."));
        }
        QThread::msleep(retryMs);
        retryMs = std::min(retryMs * 2, LongestRetryMs);
    }
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd); // closing the description releases its lock
}

#endif

} // namespace store
