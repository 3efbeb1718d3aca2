// terragest-icopng ICO SIZE OUT.png: copies the SIZE x SIZE image of an icon file whose images
// are PNG streams (as the program's icon is drawn) into OUT.png, for the desktop icon themes.
#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: terragest-icopng ICO SIZE OUT.png\n", stderr);
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "terragest-icopng: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray ico = in.readAll();
    // A text that is no number gives 0, which matches no entry, as widths run from 1 to 256.
    const int wanted = QByteArray(argv[2]).toInt();
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    // The 6-byte header holds a zero word, the type (1 for icons) and the image count; testing the
    // size first keeps the reads inside the data.
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) {
        std::fprintf(stderr, "terragest-icopng: %s is not an icon file\n", argv[1]);
        return 1;
    }
    const int count = u16(4);
    // Entries of 16 bytes follow the header. The second condition stops at the end of a short
    // file: 3 entries need 54 bytes.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
        const qsizetype entry = 6 + 16 * i;
        // The width is a single byte, so 256 is stored as 0.
        const int width = quint8(ico[entry]) == 0 ? 256 : quint8(ico[entry]);
        const qsizetype bytes = u32(entry + 8), offset = u32(entry + 12);
        if (width != wanted || offset + bytes > ico.size())
            continue;
        const QByteArray image = ico.mid(offset, bytes);
        // The first entry of the wanted width that lies within the file decides: if it is no PNG,
        // the search ends with the message below.
        if (!image.startsWith("\x89PNG"))
            break;
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size()) {
            std::fprintf(stderr, "terragest-icopng: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "terragest-icopng: no %d pixel PNG image in %s\n", wanted, argv[1]);
    return 1;
}
