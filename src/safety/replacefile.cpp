/*
 * Streams the source in 64 KiB blocks into a QSaveFile, whose commit swaps the finished copy in
 * for the old target.
 */
#include "safety/replacefile.h"

#include <QFile>
#include <QSaveFile>

namespace safety {

bool replaceFileByCopy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(block.data(), block.size());
        if (got < 0 || (got > 0 && out.write(block.constData(), got) != got)) {
            out.cancelWriting();
            return false;
        }
        if (got == 0)
            break;
    }
    if (!out.commit())
        return false;
    // Deleted only after the commit, so each failure above leaves the source intact for another
    // try.
    in.close();
    in.remove();
    return true;
}

} // namespace safety
