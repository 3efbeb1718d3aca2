#pragma once
// FileLock: an exclusive lock on a small sidecar file, held for the lifetime of the object, that
// serialises the read-change-write of a settings file between processes and between machines
// sharing the folder (open-file-description locks on Linux, which network file systems pass to
// the server; LockFileEx on Windows). A lock file that cannot be created (a read-only folder)
// gives no lock: the write that follows fails on its own.

#include <QString>

namespace store {

class FileLock {
public:
    // Waits up to `timeoutMs` for the lock; throws DbError naming the file when it stays taken.
    explicit FileLock(const QString& lockFile, int timeoutMs = 30000);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace store
