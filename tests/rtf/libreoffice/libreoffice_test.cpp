// The filled models opened by a word processor nobody here wrote: LibreOffice converts each to
// PDF and to text without error, the text shows the filled values and no placeholder, and the
// pages stay within what the document should take on A4.

#include "modelfill.h"
#include "testkit/office.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// LibreOffice headless with its own profile; returns its error text, or empty.
QString convert(const QString& file, const QString& filter, const QString& outDir) {
    return testkit::convertWithOffice(file, filter, outDir);
}

int pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000))
        return -1;
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class LibreOfficeRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(LibreOfficeRoundTrip, filledModelConvertsAndShowsItsValues) {
    QTemporaryDir dir;
    const rtftest::FilledModel m = rtftest::fillDeliveredModels(dir.path()).at(GetParam());
    SCOPED_TRACE(m.model.toStdString());

    ASSERT_EQ(convert(m.document, QStringLiteral("txt:Text (encoded):UTF8"), dir.path()),
              QString());
    QFile txt(QString(m.document).replace(QStringLiteral(".rtf"), QStringLiteral(".txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // Table cells and wrapped lines come out on separate lines; blanks are what the eye sees.
    const QString text =
        QString::fromUtf8(txt.readAll())
            .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
    EXPECT_FALSE(text.contains(u']'));
    for (const QString& value : m.mustShow)
        EXPECT_TRUE(text.contains(value)) << "missing: " << value.toStdString();

    ASSERT_EQ(convert(m.document, QStringLiteral("pdf"), dir.path()), QString());
    const int pages =
        pdfPages(QString(m.document).replace(QStringLiteral(".rtf"), QStringLiteral(".pdf")));
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, m.maxPages);

    // For a look at the pages: TERRAGEST_RTF_PREVIEW=<folder> keeps a copy of each PDF there.
    const QString preview = qEnvironmentVariable("TERRAGEST_RTF_PREVIEW");
    if (!preview.isEmpty()) {
        const QString pdf =
            QString(m.document).replace(QStringLiteral(".rtf"), QStringLiteral(".pdf"));
        const QString target = preview + u'/' + QFileInfo(pdf).fileName();
        QFile::remove(target);
        QFile::copy(pdf, target);
    }
}

std::string modelName(const ::testing::TestParamInfo<int>& param) {
    static const char* const names[] = {"ModCon3", "ModCon4", "COf", "DispPlata"};
    return names[param.param];
}

INSTANTIATE_TEST_SUITE_P(DeliveredModels, LibreOfficeRoundTrip, ::testing::Range(0, 4), modelName);

} // namespace
