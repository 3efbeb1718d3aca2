// The operating-system seam of the start-up: the program folder rule, one copy per user, and the
// save-file type registered with the desktop.
#include "platform/filetype.h"
#include "platform/folders.h"
#include "platform/singleinstance.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Calls the platform functions for real and steers their effects to places the tests own:
// UserFolders points two XDG variables into a temporary folder, the single-instance test uses a
// random key, and the Windows class test an extension built from the process id. Several tests
// exist for one system only, chosen by _WIN32. application() hands out the QCoreApplication that
// the event loop needs, creating it on the first call unless one exists already. Its argc and argv
// are static because Qt refers to them for as long as the application lives.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "platform_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

#ifndef _WIN32
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points the user data and config folders at a temporary folder for the test's lifetime.
class UserFolders {
public:
    // Each variable is saved before it is replaced. It then names a subfolder that is not created
    // here, so the code under test has to make it.
    UserFolders() {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            m_saved.emplace_back(name, qgetenv(name));
            qputenv(name, QFile::encodeName(m_dir.path() + u'/' + QLatin1String(name)));
        }
    }
    // qgetenv returns a null array for a variable that was not set and an empty one for a variable
    // set to nothing; the first is unset again, the second put back empty. This body runs before
    // m_dir is destroyed, so the variables have left the folder by the time it is removed.
    ~UserFolders() {
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QString path(const char* variable) const {
        return m_dir.path() + u'/' + QLatin1String(variable);
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};
#endif

#ifndef _WIN32
// An installed copy writes nothing beside itself, even where it could (a root user in /usr/bin,
// an administrator in Program Files): only a copy marked portable does.
TEST(Folders, programFolder_besideThePortableCopy_elseTheChosenOrTheUserDataFolder) {
    UserFolders user;
    QTemporaryDir exe; // writable, as an installation folder is to its administrator
    const QString perUser = user.path("XDG_DATA_HOME") + u"/Terragest"_s;
    const QString machine = exe.path() + u"/ProgramData/Terragest"_s;
    struct Case {
        const char* what;
        QByteArray portable, shared; // null: no such file
        platform::Layout layout;
        QString folder;
    };
    // An empty literal is not a null array: "" makes an empty marker file, {} makes none. The line
    // end after the shared folder must be trimmed off, and Data is a relative path, so that case
    // falls back to the user's folder.
    const Case cases[] = {
        {"installed, writable", {}, {}, platform::Layout::PerUser, perUser},
        {"unpacked and marked portable", "", {}, platform::Layout::Portable, exe.path()},
        {"a per-machine folder chosen by the installer",
         {},
         machine.toUtf8() + "\r\n",
         platform::Layout::Shared,
         machine},
        {"a per-machine file naming no absolute folder",
         {},
         "Data\n",
         platform::Layout::PerUser,
         perUser},
        {"portable wins over a leftover choice", "", machine.toUtf8(), platform::Layout::Portable,
         exe.path()},
    };
    // The cases share one folder, so the file of the case before is removed first, even when this
    // case wants none. ASSERT_TRUE returns from the lambda alone, not from the test.
    const auto place = [&](const char* name, const QByteArray& content) {
        const QString file = exe.path() + u'/' + QLatin1String(name);
        QFile::remove(file);
        if (content.isNull())
            return;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(platform::PortableMarker, c.portable);
        place(platform::SharedFolderFile, c.shared);
        EXPECT_EQ(platform::LayoutOf(exe.path()), c.layout);
        EXPECT_EQ(platform::ProgramFolderFor(exe.path() + u'/'), c.folder);
        // The test itself creates neither the user's folder nor the shared one, so the calls above
        // must have made them.
        EXPECT_TRUE(QFileInfo(c.folder).isDir());
    }
    EXPECT_EQ(platform::ProgramFolderFor(u"/nonexistent/install"_s), perUser);
    EXPECT_EQ(platform::MachineSettingsFolder(), user.path("XDG_CONFIG_HOME") + u"/Terragest"_s);
}
#else
// Program Files is writable to an administrator: only a copy marked portable keeps its files
// beside itself; an installed one keeps them in %LOCALAPPDATA%.
TEST(Folders, programFolder_besideThePortableCopy_elseLocalAppData) {
    QTemporaryDir exe;
    const QString local =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Terragest"_s;
    EXPECT_EQ(platform::ProgramFolderFor(exe.path()), QDir::cleanPath(local));
    EXPECT_TRUE(QFileInfo(local).isDir());
    QFile marker(exe.filePath(QLatin1String(platform::PortableMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(platform::ProgramFolderFor(exe.path()), QDir::cleanPath(exe.path()));
}

// Finds out by creating a file, since permission flags do not tell the whole story on Windows. The
// probe is deleted along with the object.
bool canCreateFilesIn(const QString& folder) {
    QTemporaryFile probe(folder + u"/.probe-XXXXXX"_s);
    return probe.open();
}

TEST(Folders, machineSettings_inTheWindowsFolderWhenWritable) {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    ASSERT_GT(n, 0u);
    const QString windows = QDir::fromNativeSeparators(QString::fromWCharArray(buffer, int(n)));
    const QString folder = platform::MachineSettingsFolder();
    // Which branch runs depends on the rights of the account running the test. Letter case is
    // ignored because Windows paths ignore it.
    if (canCreateFilesIn(windows))
        EXPECT_EQ(folder.toLower(), QDir::cleanPath(windows).toLower());
    else
        EXPECT_TRUE(folder.endsWith(u"/Terragest"_s)) << folder.toStdString();
    EXPECT_TRUE(canCreateFilesIn(folder));
}

TEST(Folders, defaultBackupRoots_areTheDrivesDtoG) {
    EXPECT_EQ(platform::DefaultBackupRoots(),
              (QStringList{u"D:/"_s, u"E:/"_s, u"F:/"_s, u"G:/"_s}));
}
#endif

TEST(SystemNames, logUser_computerCutTo15_thenTheUser) {
    const QString logUser = platform::LogUser();
    EXPECT_EQ(logUser, platform::ComputerName().left(15) + u" - "_s + platform::UserName());
    // An empty user name would pass the comparison above, as both sides would then end in the
    // separator.
    EXPECT_FALSE(platform::UserName().isEmpty());
}

TEST(SingleInstance, secondInstance_isRefused_andTheFirstIsAskedToComeForward) {
    application();
    // A new key on each run means that no running copy of the program and no other run of the test
    // can hold it already.
    const QString key = QUuid::createUuid().toString();
    platform::SingleInstance first(key);
    ASSERT_TRUE(first.start());
    int activations = 0;
    QEventLoop loop;
    QObject::connect(&first, &platform::SingleInstance::activationRequested, &loop, [&] {
        ++activations;
        loop.quit();
    });
    // The second copy runs beside the first's event loop, as another process would.
    std::future<bool> second = std::async(std::launch::async, [&key] {
        platform::SingleInstance copy(key);
        return copy.start();
    });
    // If no activation comes, the loop ends after 5 seconds and the test fails on the count
    // instead of hanging. get() then waits for the second thread, which uses key by reference.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(second.get());
    EXPECT_EQ(activations, 1);

    platform::SingleInstance elsewhere(key + u"-other"_s);
    EXPECT_TRUE(elsewhere.start()) << "another setup's copy is not this one";
}

TEST(SaveFileType, desktopExecLine_quotesThePath) {
    // Two layers of escaping apply. Inside the quotes a backslash goes before a dollar sign, a
    // backquote, a double quote and a backslash; the string rules of desktop entries then double
    // each backslash. So a dollar sign ends up behind two backslashes, and one backslash becomes
    // four. A percent sign is doubled because a single one starts a field code such as %f, and a
    // line break is written as a backslash and n.
    const std::pair<QString, QString> cases[] = {
        {u"/opt/terragest/terragest"_s, u"\"/opt/terragest/terragest\" %f"_s},
        {u"/home/ion/Program Files/terragest"_s, u"\"/home/ion/Program Files/terragest\" %f"_s},
        {u"/a$b`c\"d/t"_s, u"\"/a\\\\$b\\\\`c\\\\\"d/t\" %f"_s},
        {u"/a\\b/100%/t"_s, u"\"/a\\\\\\\\b/100%%/t\" %f"_s},
        {u"/a\nExec=rm/t"_s, u"\"/a\\nExec=rm/t\" %f"_s},
    };
    for (const auto& [path, line] : cases)
        EXPECT_EQ(platform::DesktopExecLine(path), line) << path.toStdString();
}

#ifndef _WIN32
TEST(SaveFileType, register_writesTheMimeTypeAndTheDesktopEntryOnce) {
    UserFolders user;
    const QString data = user.path("XDG_DATA_HOME");
    const QString program = u"/opt/Terragest/terragest"_s;
    ASSERT_TRUE(platform::RegisterSaveFileType(u"tgs"_s, program, u"/opt/Terragest/ico1.ico"_s));
    const QByteArray xml = readAll(data + u"/mime/packages/terragest-tgs.xml"_s);
    EXPECT_TRUE(xml.contains("<mime-type type=\"application/x-terragest-save\">")) << xml.data();
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.tgs\"/>"));
    const QString desktopFile = data + u"/applications/terragest.desktop"_s;
    const QByteArray desktop = readAll(desktopFile);
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/Terragest/terragest\" %f\n")) << desktop.data();
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-terragest-save;\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=/opt/Terragest/ico1.ico\n"));

    // Already registered: nothing is written again.
    const QDateTime past = QFileInfo(desktopFile).lastModified().addSecs(-100);
    {
        QFile f(desktopFile);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Set back by 100 seconds, the time would show a rewrite even if it came right after the
        // first one.
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(platform::RegisterSaveFileType(u"tgs"_s, program, u"/opt/Terragest/ico1.ico"_s));
    EXPECT_EQ(QFileInfo(desktopFile).lastModified(), past);

    // A path with a line break cannot add a key of its own.
    ASSERT_TRUE(platform::RegisterSaveFileType(u"tgs"_s, u"/x\nExec=/bin/evil"_s, u"/i"_s));
    const QList<QByteArray> lines = readAll(desktopFile).split('\n');
    // A raw line break in the path would start a second line with Exec=; escaped, it stays within
    // the first.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const QByteArray& l) { return l.startsWith("Exec="); }),
              1);
}

TEST(SaveFileType, unwritableDataFolder_reportsFailure) {
    UserFolders user;
    // A plain file in the place of the data folder keeps the folder from being made for root as
    // well, whom permission bits would not stop.
    QFile blocker(user.path("XDG_DATA_HOME"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocker).absolutePath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(platform::RegisterSaveFileType(u"tgs"_s, u"/opt/t"_s, u"/opt/i"_s));
}
#else
// The association lives in the user's part of the classes root; a name of the test's own keeps
// the real one alone.
TEST(SaveFileType, register_writesTheClassAndRewritesItWhenTheProgramMoved) {
    const QString extension = u"tgst"_s + QString::number(QCoreApplication::applicationPid());
    const QString cls = extension + u"file"_s;
    QSettings classes(u"HKEY_CURRENT_USER\\Software\\Classes"_s, QSettings::NativeFormat);
    // The second case registers the same extension for a program in another folder, so the command
    // written by the first has to be replaced.
    const struct {
        QString program, command;
    } cases[] = {
        {u"C:/Program Files/Terragest/terragest.exe"_s,
         u"\"C:\\Program Files\\Terragest\\terragest.exe\" \"%1\""_s},
        {u"D:/Terragest/terragest.exe"_s, u"\"D:\\Terragest\\terragest.exe\" \"%1\""_s},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::RegisterSaveFileType(extension, c.program, u"C:/T/ico1.ico"_s));
        classes.sync();
        // In the native format of QSettings, a dot as the last part of the name stands for the
        // default value of a registry key.
        EXPECT_EQ(classes.value(u"."_s + extension + u"/."_s).toString(), cls);
        EXPECT_EQ(classes.value(cls + u"/shell/open/command/."_s).toString(), c.command);
        EXPECT_EQ(classes.value(cls + u"/DefaultIcon/."_s).toString(), u"C:\\T\\ico1.ico,0"_s);
    }
    classes.remove(u"."_s + extension);
    classes.remove(cls);
}
#endif

} // namespace
