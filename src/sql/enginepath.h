#pragma once
// EnginePath: a path in the form the table engine (lib/dbf) takes it: UTF-8 on Windows, which its
// Windows file layer reads as such, and the local 8-bit encoding elsewhere (as Qt names files).
// It converts only; it checks nothing.

#include <QFile>
#include <QString>

#include <string>

namespace store {

inline std::string EnginePath(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace store
