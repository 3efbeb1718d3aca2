// Draws the toolbar pictures of the main window and the program's icon into the folder given as
// the only argument: contracte.png, rapoarte.png, utilitare.png, admin_inchis.png,
// admin_deschis.png, iesire.png (64 x 64) and ico1.ico (16, 24, 32, 48, 64, 128 and 256 pixels).
#include "icofile.h"
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: terragest-icons FOLDER" << Qt::endl;
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const struct {
        Picture picture;
        const char* file;
    } pictures[] = {
        {Picture::Contracts, "contracte.png"},         {Picture::Reports, "rapoarte.png"},
        {Picture::Utilities, "utilitare.png"},         {Picture::AdminLocked, "admin_inchis.png"},
        {Picture::AdminUnlocked, "admin_deschis.png"}, {Picture::Exit, "iesire.png"}};
    for (const auto& p : pictures) {
        const QString path = folder.filePath(QLatin1String(p.file));
        if (!drawPicture(p.picture, 64).save(path, "PNG")) {
            QTextStream(stderr) << "cannot write " << path << Qt::endl;
            return 1;
        }
    }
    QList<QImage> sizes;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        sizes.append(drawPicture(Picture::ProgramIcon, size));
    QFile ico(folder.filePath(QStringLiteral("ico1.ico")));
    if (!ico.open(QIODevice::WriteOnly) || ico.write(makeIcoFile(sizes)) < 0) {
        QTextStream(stderr) << "cannot write " << ico.fileName() << Qt::endl;
        return 1;
    }
    return 0;
}
