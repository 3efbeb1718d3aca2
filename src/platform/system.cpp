/*
 * Reads the host and user names from the system and joins them into one label.
 */
#include "platform/system.h"

#include <QSysInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

using namespace Qt::Literals::StringLiterals;

QString ComputerName() {
    return QSysInfo::machineHostName();
}

QString UserName() {
#ifdef _WIN32
    wchar_t name[257];
    DWORD size = 257;
    // On success size counts the terminating null, so 1 means an empty name and the text has size
    // - 1 characters.
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size) - 1);
#else
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return u"Unknown"_s;
}

QString LogUser() {
    return ComputerName().left(15) + u" - "_s + UserName();
}

} // namespace platform
