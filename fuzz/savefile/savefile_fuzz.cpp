// Fuzzes the save-file reader. Every input is unpacked into a fresh folder inside a parent folder
// of its own; afterwards the parent must hold only that folder, the folder only plain files, and
// those files must be exactly the entries reported. Listing must agree with unpacking. Unpacking
// runs under small bounds: a refused file writes nothing, and an accepted one never writes more
// than the bounds allow.
#include "safety/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failure(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "savefile_fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

QStringList everything(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir root;
    if (!root.isValid())
        failure("no temporary folder");
    const QString input = root.path() + QStringLiteral("/input.tgs");
    const QString parent = root.path() + QStringLiteral("/parent");
    const QString target = parent + QStringLiteral("/target");
    QDir(parent).removeRecursively();
    if (!QDir().mkpath(target))
        failure("cannot make", target);
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            failure("cannot write", input);
    }

    safety::UnpackBounds bounds;
    bounds.limit = qint64{1} << 20;
    bounds.freeSpace = [](const QString&) { return qint64{256} << 10; };
    const safety::UnpackResult unpacked = safety::UnpackSaveFile(input, target, {}, bounds);

    if (everything(root.path()) !=
        QStringList{QStringLiteral("input.tgs"), QStringLiteral("parent")})
        failure("something was written beside the parent:", everything(root.path()).join(u' '));
    if (everything(parent) != QStringList{QStringLiteral("target")})
        failure("something was written outside the target:", everything(parent).join(u' '));
    if (unpacked.failed == unpacked.problem.isEmpty())
        failure("a failure without a reason, or a reason without a failure");

    QStringList reported;
    for (const auto& entry : unpacked.entries) {
        const QFileInfo info(target + QLatin1Char('/') + entry.name);
        if (!info.isFile() || info.isSymLink())
            failure("a reported entry is not a plain file:", entry.name);
        if (!reported.contains(entry.name))
            reported.append(entry.name);
    }
    for (const QString& name : everything(target)) {
        if (!reported.contains(name))
            failure("an unreported file:", name);
        if (!QFileInfo(target + QLatin1Char('/') + name).isFile())
            failure("not a plain file:", name);
    }
    // The last entry of each name is the file that stays.
    for (const auto& entry : unpacked.entries) {
        qint64 last = -1;
        for (const auto& other : unpacked.entries)
            if (other.name == entry.name)
                last = other.size;
        if (QFileInfo(target + QLatin1Char('/') + entry.name).size() != last)
            failure("a file of another size than its entry:", entry.name);
    }

    if (unpacked.refusal != safety::Refusal::None && !everything(target).isEmpty())
        failure("a refused save file wrote:", everything(target).join(u' '));
    qint64 written = 0;
    for (const QString& name : everything(target))
        written += QFileInfo(target + QLatin1Char('/') + name).size();
    if (written > std::min(bounds.limit, bounds.freeSpace(target)))
        failure("more was written than the bounds allow");

    const safety::UnpackResult listed = safety::ListSaveFile(input);
    // Listing writes nothing, so it can only get further than unpacking (a name the file system
    // refuses), never stop earlier.
    if (listed.entries.size() < unpacked.entries.size() || (listed.failed && !unpacked.failed))
        failure("listing stopped before unpacking");
    return 0;
}
