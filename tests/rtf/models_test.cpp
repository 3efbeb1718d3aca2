// The delivered RTF models: the embedded copies match their sources, and filling them as the
// program does leaves no placeholder behind (so none is split across lines or formatting).

#include "modelfill.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Also reads embedded files through ":/" paths. A file that can't be opened gives empty bytes, so
// callers check for emptiness where it matters.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DeliveredModels, embeddedModelsAreTheGeneratorsOutput) {
    QTemporaryDir dir;
    QProcess python;
    // Runs the generator into the temporary folder, leaving the sources alone; -B keeps Python
    // from writing bytecode files beside the script.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-B"),
                  QStringLiteral(TEST_SOURCE_DIR "/../../tools/rtfmodels/make_models.py"),
                  dir.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    for (const char* name : {"ModCon3.rtf", "ModCon4.rtf", "COf.rtf", "DispPlata.rtf"}) {
        const QByteArray generated = readAll(dir.filePath(QString::fromLatin1(name)));
        // Without this check, two files that could not be read would both be empty and compare
        // equal.
        EXPECT_FALSE(generated.isEmpty()) << name;
        EXPECT_EQ(readAll(QStringLiteral(":/models/") + QString::fromLatin1(name)), generated)
            << name << ": run tools/rtfmodels/make_models.py again";
    }
}

TEST(DeliveredModels, declareCodePage1250AndA4) {
    for (const char* name : {"ModCon3.rtf", "ModCon4.rtf", "COf.rtf", "DispPlata.rtf"}) {
        const QByteArray model = readAll(QStringLiteral(":/models/") + QString::fromLatin1(name));
        // The code page must agree with the single bytes the filler writes, and character set 238
        // is the East European one. The paper size is in twips, 1440 to the inch: 11906 by 16838
        // is 210 by 297 mm.
        EXPECT_TRUE(model.startsWith("{\\rtf1\\ansi\\ansicpg1250")) << name;
        EXPECT_TRUE(model.contains("\\fcharset238")) << name;
        EXPECT_FALSE(model.contains("\\fcharset0")) << name;
        EXPECT_TRUE(model.contains("\\paperw11906\\paperh16838")) << name;
    }
}

TEST(DeliveredModels, fillingLeavesNoPlaceholder) {
    QTemporaryDir dir;
    for (const rtftest::FilledModel& m : rtftest::fillDeliveredModels(dir.path())) {
        const QByteArray filled = readAll(m.document);
        ASSERT_FALSE(filled.isEmpty()) << m.model.toStdString();
        // indexOf gives -1 when there is no bracket, so a negative value is the good result. On
        // failure the message shows 40 bytes from the first placeholder left.
        const qsizetype at = filled.indexOf('[');
        EXPECT_LT(at, 0) << m.model.toStdString() << ": " << filled.mid(at, 40).toStdString();
        // The closing brace of the outermost group ends the file, so a document cut short fails
        // here.
        EXPECT_TRUE(filled.endsWith("}\r\n"));
    }
}

TEST(DeliveredModels, leaseTableShowsTwelveRowsWhateverTheParcels) {
    QTemporaryDir dir;
    const store::ResultSet contract = rtftest::contractRow();
    // One count below the model's twelve rows and one above: 3 parcels leave 9 blank rows, while
    // 14 fill all 12 and the last two are not printed.
    for (const int parcels : {3, 14}) {
        const QByteArray doc =
            readAll(rtftest::fillModel(
                        dir.path(), QStringLiteral("ModCon3.rtf"),
                        contracts::contractReplacements(contract, 0, rtftest::parcelRows(parcels)))
                        .document);
        const int shown = std::min(parcels, 12);
        // Goes one past the table, so that a thirteenth row would be noticed. The "\cell" after
        // the number keeps T1 from matching T10 to T12.
        for (int n = 1; n <= 13; ++n) {
            // The tarla number stands alone in its cell: "T<n>\cell".
            const QByteArray cell = "T" + QByteArray::number(n) + "\\cell";
            EXPECT_EQ(doc.contains(cell), n <= shown) << parcels << " parcels, row " << n;
        }
        // In a padded row each neighbour is a single blank, which gives exactly this text once per
        // blank row.
        EXPECT_EQ(doc.count("N: ; E: ; S: ; V: "), 12 - shown) << "blank rows print blank";
    }
}

} // namespace
