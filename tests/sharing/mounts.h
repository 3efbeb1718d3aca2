#pragma once
// Two "network clients" of one folder for the tests: passfs mounts of the folder, each keeping
// its byte-range locks to itself. A mount that cannot be made (no passfs built, no /dev/fuse, no
// right to mount) leaves the mount invalid with the reason, and the test skips with it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

#include <chrono>

namespace sharingtest {

inline bool isMounted(const QString& point) {
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (!mounts.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle = ' ' + QFile::encodeName(point) + ' ';
    return mounts.readAll().contains(needle);
}

class PassMount {
public:
    PassMount(const QString& root, const QString& point)
        : m_point(point) {
        const QString program = QStringLiteral(PASSFS);
        if (program.isEmpty()) {
            m_problem = QStringLiteral("passfs was not built (libfuse3-dev is missing)");
            return;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            m_problem = QStringLiteral("/dev/fuse is missing");
            return;
        }
        QDir().mkpath(point);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {root, point});
        // Waits for the kernel to list the mount (or for passfs to give up), however long that
        // takes on a loaded machine; nothing is decided by the time it takes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!isMounted(point) && m_process.state() != QProcess::NotRunning &&
               std::chrono::steady_clock::now() < deadline)
            QThread::msleep(10);
        if (!isMounted(point)) {
            m_process.waitForFinished(1000);
            m_problem = QStringLiteral("passfs could not mount: ") +
                        QString::fromLocal8Bit(m_process.readAll());
        }
    }
    ~PassMount() {
        if (isMounted(m_point)) {
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_point});
            if (isMounted(m_point))
                QProcess::execute(QStringLiteral("umount"), {m_point});
        }
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    PassMount(const PassMount&) = delete;
    PassMount& operator=(const PassMount&) = delete;

    bool valid() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }
    const QString& path() const { return m_point; }

private:
    QString m_point;
    QString m_problem;
    QProcess m_process;
};

} // namespace sharingtest
