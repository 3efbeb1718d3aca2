#pragma once
// ChildProcess: another process beside a test, as another installation of the program stands
// beside this one: the test program itself started again in a named role (a function the test
// file defines with TESTKIT_CHILD_ROLE) with a few text arguments. The test waits for it or kills
// it the hard way (SIGKILL on Linux, TerminateProcess on Windows), as a power cut or the task
// manager would; a child still running when its object goes is killed. It is the same on Linux
// and Windows, so one form of a test serves both. A child shares no memory with the test: all
// it knows comes in its arguments, all it tells goes out through files (Flag) and its exit code.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace testkit {

// The path of the running program.
inline QString thisProgram() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    return QString::fromWCharArray(buffer.data(), int(n));
#else
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
#endif
}

namespace child {
inline constexpr char RoleVariable[] = "TESTKIT_CHILD_ROLE";
inline constexpr char CountVariable[] = "TESTKIT_CHILD_ARGUMENTS";
inline QString argumentVariable(int i) {
    return QStringLiteral("TESTKIT_CHILD_ARGUMENT_%1").arg(i);
}

// The body of the test case TESTKIT_CHILD_ROLE defines: in a child started for `role`, runs
// `body` with the child's arguments and ends the process with its exit code at once (no test
// report, no destructors of the test program, as a child of fork() would end). A failed
// expectation inside the role, or an exception out of it, ends it with 1.
inline void run(const char* role, int (*body)(const QStringList&)) {
    if (qEnvironmentVariable(RoleVariable) != QLatin1String(role))
        GTEST_SKIP() << "the other process of a test; the test starts it";
    QStringList arguments;
    const int count = qEnvironmentVariableIntValue(CountVariable);
    for (int i = 0; i < count; ++i)
        arguments << qEnvironmentVariable(argumentVariable(i).toLatin1().constData());
    int code = 1;
    try {
        code = body(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", role, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: an exception\n", role);
    }
    if (code == 0 && ::testing::Test::HasFailure())
        code = 1;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
// How long a child waits to be killed before it ends by itself (with exit code 3), so that a
// child whose test died does not stay behind for ever.
inline constexpr std::chrono::minutes KillPatience{10};

// For a role that holds something until the test kills it.
[[noreturn]] inline void waitToBeKilled() {
    std::this_thread::sleep_for(KillPatience);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
}
} // namespace child

// A child of the test program in a role; started by the constructor.
class ChildProcess {
public:
    // What wait() returns for a child that did not end by itself (killed, crashed, or still
    // running when the patience ran out, and then killed).
    static constexpr int Killed = -1;

    ChildProcess(const char* role, const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(child::RoleVariable), QLatin1String(role));
        environment.insert(QLatin1String(child::CountVariable), QString::number(arguments.size()));
        for (int i = 0; i < arguments.size(); ++i)
            environment.insert(child::argumentVariable(i), arguments[i]);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(thisProgram(),
                        {QStringLiteral("--gtest_filter=ChildRole.DISABLED_") + QLatin1String(role),
                         QStringLiteral("--gtest_also_run_disabled_tests"),
                         QStringLiteral("--gtest_brief=1")});
        if (!m_process.waitForStarted(60000))
            ADD_FAILURE() << "the child " << role
                          << " did not start: " << m_process.errorString().toStdString();
    }
    ~ChildProcess() { kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() {
        return m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(0);
    }

    // Its exit code once it ends; Killed when it did not end by itself within `patience`.
    int wait(std::chrono::milliseconds patience = std::chrono::minutes(10)) {
        if (m_process.state() != QProcess::NotRunning &&
            !m_process.waitForFinished(int(patience.count()))) {
            kill();
            return Killed;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : Killed;
    }

    // Ends it at once, whatever it is doing; its open files and locks go with it.
    void kill() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(60000);
    }

private:
    QProcess m_process;
};

// A sign between processes: a file that is there once raised.
class Flag {
public:
    explicit Flag(QString path)
        : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    void raise() const {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot raise " << m_path.toStdString();
    }
    bool raised() const { return QFile::exists(m_path); }
    // True once raised; false when `patience` ran out first.
    bool waitRaised(std::chrono::milliseconds patience = std::chrono::minutes(2)) const {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!raised()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    QString m_path;
};

} // namespace testkit

// Defines the role `name` a ChildProcess may be started in, as the function body that follows,
// which gets the child's arguments as `arguments` and returns its exit code. Each role is a
// disabled test case of its own (ChildRole.DISABLED_name), so a test program's roles are those
// of the files compiled into it.
#define TESTKIT_CHILD_ROLE(name)                                                                   \
    int testkitChildRole_##name(const QStringList& arguments);                                     \
    TEST(ChildRole, DISABLED_##name) {                                                             \
        testkit::child::run(#name, &testkitChildRole_##name);                                      \
    }                                                                                              \
    int testkitChildRole_##name([[maybe_unused]] const QStringList& arguments)
