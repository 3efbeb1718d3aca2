// The pictures the program carries: every toolbar picture loads from the resources, and the icon
// file ico1.ico is read by Qt's own ICO reader with all its sizes.
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

// Checks the embedded pictures at two levels. Toolbar pictures are decoded and sampled at single
// pixels, while the icon file is first parsed byte by byte and then read again through
// QImageReader, so both its directory and its decoding are covered.
class PicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbarPicturesLoad_data() {
        QTest::addColumn<QString>("file");
        for (const char* f : {"contracte.png", "rapoarte.png", "utilitare.png", "admin_inchis.png",
                              "admin_deschis.png", "iesire.png"})
            QTest::newRow(f) << u":/models/"_s + QLatin1String(f);
    }
    void toolbarPicturesLoad() {
        QFETCH(QString, file);
        const QImage image(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners, drawn middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY(qAlpha(image.pixel(32, 40)) > 0);
    }

    void lockedAndUnlockedAdministrationDiffer() {
        // Two images that failed to load would compare equal, so this also fails when both are
        // absent.
        QVERIFY(QImage(u":/models/admin_inchis.png"_s) != QImage(u":/models/admin_deschis.png"_s));
    }

    void iconFileHoldsEverySize() {
        QFile file(u":/models/ico1.ico"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The header is three little-endian 16-bit fields: a reserved zero, type 1 for icons, and
        // the number of images.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData()), quint16(0));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 2), quint16(1));
        const int count = qFromLittleEndian<quint16>(bytes.constData() + 4);
        QCOMPARE(count, 7);
        for (int i = 0; i < count; ++i) {
            // Entries of 16 bytes follow the 6-byte header, so entry 2 starts at byte 38, with its
            // data size at 46 and its data offset at 50.
            const char* entry = bytes.constData() + 6 + 16 * i;
            const quint32 size = qFromLittleEndian<quint32>(entry + 8);
            const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
            // Widened to 64 bits so that a large offset plus size cannot wrap around and pass.
            QVERIFY(qint64(offset) + size <= bytes.size());
            QCOMPARE(bytes.mid(offset, 8), QByteArray("\x89PNG\r\n\x1a\n"));
        }

        // readAll left the position at the end; the reader needs the file from its start.
        file.seek(0);
        QImageReader reader(&file, "ico");
        QList<int> widths;
        do {
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            widths.append(image.width());
        } while (reader.jumpToNextImage());
        // The order of the images in the file does not matter, only the set of widths.
        std::sort(widths.begin(), widths.end());
        QCOMPARE(widths, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
    }
};

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
