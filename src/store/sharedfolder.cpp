/*
 * Decides whether a data folder may be written, in two stages that both report through a Romanian
 * refusal text, empty when there is no objection. The first finds the mount that holds the folder
 * in the system's mount table and judges its type and options. Only when that finds nothing does
 * the guard create its presence object and ask whether locks reach the other holders. The mount
 * rules take plain text and a path, so they work without a real mount.
 */
#include "store/sharedfolder.h"

#include "dbf/error.h"
#include "sql/enginepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace store {

namespace {

using namespace Qt::Literals::StringLiterals;

const QString ReadOnlyLine = u"Programul deschide datele doar pentru citire."_s;

// Undoes the octal escapes of /proc/self/mountinfo (\040 for a blank, \134 for a backslash).
QString unescaped(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. In "\040" the digits 040 are octal for 32, a
        // blank, and the loop then steps past them; a backslash without a valid octal number stays
        // as it is.
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The added slash keeps "/data2" from counting as inside "/data". The root is tested apart because
// "//" would match no folder.
bool within(const QString& folder, const QString& mountPoint) {
    return mountPoint == u"/"_s || folder == mountPoint || folder.startsWith(mountPoint + u'/');
}

bool hasOption(const QStringList& options, const QString& name) {
    return options.contains(name);
}

QString optionValue(const QStringList& options, const QString& name) {
    for (const QString& o : options)
        if (o.startsWith(name + u'='))
            return o.mid(name.size() + 1);
    return {};
}

// All four values go in with one arg() call, so a "%1" inside a folder name is not taken for a
// placeholder.
QString refusalText(const QString& folder, const QString& how, const QString& change) {
    return u"Folderul de date %1 este montat %2: blocarile de fisiere nu ajung la celelalte "
           "calculatoare care il folosesc, asa ca scrierile s-ar amesteca si s-ar pierde date.\n"
           "%3\nCe trebuie schimbat: %4"_s.arg(folder, how, ReadOnlyLine, change);
}

} // namespace

QString MountLockProblemIn(const QString& mountinfo, const QString& canonicalFolder) {
    QString bestPoint;
    QString fsType;
    QString source;
    QStringList options;
    for (const QString& line : mountinfo.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // The number of optional fields before the lone "-" varies, so type, source and last
        // options are counted from it. Lines too short for this are skipped.
        const qsizetype dash = fields.indexOf(u"-"_s);
        if (fields.size() < 6 || dash < 6 || dash + 2 >= fields.size())
            continue;
        const QString point = unescaped(fields[4]);
        // The longest mount point wins: for "/mnt/date/x", "/mnt/date" beats "/". At equal length
        // the later line replaces the earlier, since a later mount on the same point covers it.
        if (!within(canonicalFolder, point) || point.size() < bestPoint.size())
            continue;
        bestPoint = point;
        fsType = fields[dash + 1];
        source = unescaped(fields[dash + 2]);
        options = fields[5].split(u',');
        // Joined with the per-mount options, so the checks below need not know which list holds a
        // name.
        if (dash + 3 < fields.size())
            options += fields[dash + 3].split(u',');
    }
    if (fsType == u"fuse.sshfs"_s || fsType == u"sshfs"_s)
        return refusalText(canonicalFolder, u"prin sshfs (%1)"_s.arg(source),
                           u"montati folderul printr-o partajare care transmite blocarile la "
                           "server (SMB/CIFS fara optiunea nobrl, sau NFS cu serviciul de "
                           "blocare), nu prin sshfs."_s);
    if (fsType == u"nfs"_s || fsType == u"nfs4"_s) {
        const QString localLock = optionValue(options, u"local_lock"_s);
        // A missing local_lock or "local_lock=none" passes; another value, such as
        // "local_lock=all", is refused. When nolock is also present, the message names nolock.
        if (hasOption(options, u"nolock"_s) || (!localLock.isEmpty() && localLock != u"none"_s))
            return refusalText(
                canonicalFolder,
                u"prin NFS (%1) cu optiunea %2"_s.arg(source, hasOption(options, u"nolock"_s)
                                                                  ? u"nolock"_s
                                                                  : u"local_lock="_s + localLock),
                u"montati NFS fara optiunile nolock si local_lock, cu serviciul de blocare "
                "(lockd) pornit."_s);
    }
    if ((fsType == u"cifs"_s || fsType == u"smb3"_s) && hasOption(options, u"nobrl"_s))
        return refusalText(canonicalFolder, u"prin SMB (%1) cu optiunea nobrl"_s.arg(source),
                           u"montati partajarea SMB fara optiunea nobrl."_s);
    return {};
}

QString MountLockProblem(const QString& folder) {
#ifdef Q_OS_LINUX
    QFile mounts(u"/proc/self/mountinfo"_s);
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    // Symbolic links are resolved so that the folder is matched to the mount really holding it.
    // The canonical path is empty for a folder that does not exist, and the cleaned path then
    // stands in.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return MountLockProblemIn(QString::fromUtf8(mounts.readAll()),
                              canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
#else
    Q_UNUSED(folder);
    return {};
#endif
}

SharedFolderGuard::SharedFolderGuard(const QString& folder, const QString& who,
                                     dbf::PresenceTiming timing) {
    m_refusal = MountLockProblem(folder);
    if (!m_refusal.isEmpty())
        return;
    try {
        m_presence = std::make_unique<dbf::Presence>(
            store::EnginePath(folder + u'/' + QLatin1String(PresenceFileName)), who.toStdString(),
            timing);
    } catch (const dbf::DbError&) {
        return;
    }
    if (m_presence->locksReachOthers())
        return;
    // The holder's name must be read before the reset below destroys the presence object.
    const QString other = QString::fromStdString(m_presence->unreachedHolder());
    m_refusal =
        u"Folderul de date %1 este folosit si de %2, dar blocarile de fisiere nu ajung de la un "
        "calculator la altul: sistemul de fisiere le pastreaza separat pentru fiecare calculator, "
        "asa ca scrierile s-ar amesteca si s-ar pierde date.\n%3\nCe trebuie schimbat: pe toate "
        "calculatoarele care lucreaza in acest folder folositi o partajare care transmite "
        "blocarile la server (SMB/CIFS fara optiunea nobrl, NFS cu serviciul de blocare, nu "
        "sshfs)."_s.arg(folder, other.isEmpty() ? u"alta instalare"_s : other, ReadOnlyLine);
    m_presence.reset();
}

SharedFolderGuard::~SharedFolderGuard() = default;

} // namespace store
