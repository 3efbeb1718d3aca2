#include "update/handover.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace update {

using namespace Qt::Literals::StringLiterals;

Handover HandOver(const Result& result, const UpdaterOptions& options,
                  const std::function<void(const QString& line)>& log) {
    if (result.outcome != Outcome::Offered)
        return Handover::Nothing;
    if (!options.windows)
        return Handover::Left;
    // The installer replaces the program once the program has ended; it is not waited for.
    const QString shown = QDir::toNativeSeparators(result.package);
    const bool started =
        QFileInfo(result.package).isFile() &&
        QProcess::startDetached(result.package, {}, QFileInfo(result.package).absolutePath());
    if (log)
        log((started ? u"started "_s : u"cannot start "_s) + shown);
    return started ? Handover::Started : Handover::NotStarted;
}

} // namespace update
