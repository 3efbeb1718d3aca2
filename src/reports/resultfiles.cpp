/*
 * Tries numbered names in turn and settles on the first one that is unused or whose old file can
 * be deleted.
 */
#include "reports/resultfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports {

using namespace Qt::Literals::StringLiterals;

bool freeFileName(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link with a missing target needs the second test.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (QFileInfo::exists(info.dir().filePath(u".~lock."_s + info.fileName() + u"#"_s)))
        return false;
    return QFile::remove(path);
}

QString NextResultFileName(const QString& folder, const QString& extension) {
    for (int n = 0; n <= 100; ++n) {
        const QString candidate = QDir(folder).filePath(u"Rap%1"_s.arg(n) + extension);
        if (freeFileName(candidate))
            return candidate;
    }
    return {};
}

} // namespace reports
