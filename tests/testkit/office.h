#pragma once
// convertWithOffice: a file converted by LibreOffice headless for a test, through
// testkit/soffice.py, which gives the office a profile of its own and starts it once more when it
// died on a fresh profile before it looked at the file. Every other failure is returned as the
// office's error text; a test asserts on the converted file, never on the office's timing.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testkit {

// Empty when the office converted `file` with `filter` into `outDir`; else its error text.
inline QString convertWithOffice(const QString& file, const QString& filter,
                                 const QString& outDir) {
    QTemporaryDir profiles;
    QProcess office;
    office.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TESTKIT_DIR "/soffice.py"), profiles.filePath(QStringLiteral("p")),
                  QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir,
                  file});
    if (!office.waitForFinished(360000))
        return QStringLiteral("soffice did not finish");
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
        return QString::fromUtf8(office.readAllStandardError());
    return {};
}

} // namespace testkit
