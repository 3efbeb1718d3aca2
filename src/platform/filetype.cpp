/*
 * Ties a file extension to this program for the current user. On Windows it writes a class with
 * its icon and open command to the registry; elsewhere it writes a MIME description and a desktop
 * entry, then refreshes the desktop's caches. Both branches compare with what is already stored
 * first, so a repeated call with the same paths changes nothing and starts no tool. The text for
 * the desktop entry passes through two layers of escaping, whose order matters.
 */
#include "platform/filetype.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

using namespace Qt::Literals::StringLiterals;

namespace {

// The escapes of a .desktop string value: a line break can never start another key.
QString desktopString(QString s) {
    // Backslashes go first. Done later, this step would double the ones added below, and a line
    // break would end up as \\n, which reads back as a backslash and an "n".
    s.replace(u"\\"_s, u"\\\\"_s);
    s.replace(u"\n"_s, u"\\n"_s);
    s.replace(u"\r"_s, u"\\r"_s);
    s.replace(u"\t"_s, u"\\t"_s);
    return s;
}

constexpr auto DesktopFileName = "terragest.desktop";
constexpr auto MimeFileName = "terragest-tgs.xml";

#ifndef _WIN32
QString xmlEscaped(const QString& s) {
    return s.toHtmlEscaped();
}

// Writes `bytes` unless the file already holds them; true when the file holds them afterwards.
bool writeIfChanged(const QString& path, const QByteArray& bytes, bool* changed) {
    // Comparing the whole content keeps an unchanged file from being rewritten and, through
    // `changed`, from causing a cache refresh.
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return true;
    // QSaveFile does not create folders, and a new user account may not have these yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the earlier file whole. `changed` is set only after that.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return false;
    *changed = true;
    return true;
}

// A missing tool is passed over silently, since the registration files are already written. The
// call blocks the caller for up to 15 seconds, after which the tool is killed.
void runIfPresent(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(15000))
        p.kill();
}
#endif

} // namespace

QString DesktopExecLine(const QString& programFile) {
    // Inside double quotes the characters " ` $ \ take a backslash and "%" is doubled; then the
    // whole is escaped as every string value of a .desktop file (backslashes, line breaks).
    QString quoted;
    // For /opt/a$b/50%/t this loop gives /opt/a\$b/50%%/t; desktopString then doubles the
    // backslash, and the result is "/opt/a\\$b/50%%/t" %f.
    for (const QChar c : programFile) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // The field code is added after the escaping, so its "%" stays single and the desktop puts the
    // opened file there.
    return desktopString(u'"' + quoted + u'"') + u" %f"_s;
}

bool RegisterSaveFileType(const QString& extension, const QString& programFile,
                          const QString& iconFile) {
#ifdef _WIN32
    // This branch belongs to the current user, so no administrator rights are needed. In
    // QSettings, a key ending in "/." stands for the registry key's default value.
    QSettings classes(u"HKEY_CURRENT_USER\\Software\\Classes"_s, QSettings::NativeFormat);
    const QString cls = extension + u"file"_s;
    const QString icon = QDir::toNativeSeparators(iconFile) + u",0"_s;
    // Both parts are quoted so that paths with spaces stay one argument each; Windows puts the
    // opened file in place of %1.
    const QString command = u'"' + QDir::toNativeSeparators(programFile) + u"\" \"%1\""_s;
    // Written again only when something differs, as after the program moved.
    if (classes.value(u"."_s + extension + u"/."_s).toString() == cls &&
        classes.value(cls + u"/DefaultIcon/."_s).toString() == icon &&
        classes.value(cls + u"/shell/open/command/."_s).toString() == command)
        return true;
    classes.setValue(u"."_s + extension + u"/."_s, cls);
    classes.setValue(cls + u"/DefaultIcon/."_s, icon);
    classes.setValue(cls + u"/shell/open/command/."_s, command);
    // Forces the values out now, so that status() reports the outcome of the writes.
    classes.sync();
    return classes.status() == QSettings::NoError;
#else
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return false;
    const QString mime = QString::fromLatin1(SaveFileMimeType);
    const QString pattern = u"*."_s + extension.toLower();
    const QString xml =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>Salvare Terragest</comment>\n"
        "    <glob pattern=\"%2\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n"_s.arg(xmlEscaped(mime), xmlEscaped(pattern));
    // The icon path is a plain string value, so it needs the string escapes but not the quoting of
    // an Exec line.
    const QString icon = desktopString(iconFile);
    // The three-argument arg() substitutes in one pass, so a "%2" inside a path is not taken for a
    // placeholder.
    const QString desktop = u"[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Terragest\n"
                            "Exec=%1\n"
                            "Icon=%2\n"
                            "MimeType=%3;\n"
                            "Terminal=false\n"_s.arg(DesktopExecLine(programFile), icon, mime);
    bool mimeChanged = false;
    bool desktopChanged = false;
    const QString mimeFolder = data + u"/mime"_s;
    const QString appFolder = data + u"/applications"_s;
    const bool ok = writeIfChanged(mimeFolder + u"/packages/"_s + QLatin1String(MimeFileName),
                                   xml.toUtf8(), &mimeChanged) &&
                    writeIfChanged(appFolder + u'/' + QLatin1String(DesktopFileName),
                                   desktop.toUtf8(), &desktopChanged);
    // Each flag is tested apart from `ok`: when the MIME file was written but the desktop entry
    // failed, the MIME cache is still refreshed.
    if (mimeChanged)
        runIfPresent(u"update-mime-database"_s, {mimeFolder});
    if (desktopChanged)
        runIfPresent(u"update-desktop-database"_s, {appFolder});
    return ok;
#endif
}

} // namespace platform
