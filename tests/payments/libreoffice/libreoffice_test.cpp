// The filled payment documents opened by an office suite nobody here wrote: LibreOffice turns the
// cash disposition into text that shows the values and no placeholder, and both sheets of the
// dispatch note into values in which the model's VAT formulas give the right sums, and the
// payment situation into totals that add up the listed rows. With
// TERRAGEST_PAYMENTS_PREVIEW=<folder> the pages are also kept there as PDF for a look.
#include "documentsfixture.h"
#include "testkit/office.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// LibreOffice headless with its own profile; returns its error text, or empty.
QString convert(const QString& file, const QString& filter, const QString& outDir) {
    return testkit::convertWithOffice(file, filter, outDir);
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void keepPreview(const QString& document, const QString& outDir) {
    const QString preview = qEnvironmentVariable("TERRAGEST_PAYMENTS_PREVIEW");
    if (preview.isEmpty())
        return;
    ASSERT_EQ(convert(document, u"pdf"_s, outDir), QString());
    const QString pdf = outDir + u'/' + QFileInfo(document).completeBaseName() + u".pdf"_s;
    const QString target = preview + u'/' + QFileInfo(pdf).fileName();
    QFile::remove(target);
    QFile::copy(pdf, target);
}

// The cells of a CSV export, by 1-based row and column.
QList<QStringList> csvCells(const QString& text) {
    QList<QStringList> rows;
    for (const QString& line : text.split(u'\n')) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar ch = line[i];
            if (ch == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = !quoted;
            } else if (ch == u',' && !quoted) {
                cells.append(cell);
                cell.clear();
            } else if (ch != u'\r') {
                cell += ch;
            }
        }
        cells.append(cell);
        rows.append(cells);
    }
    return rows;
}

QString at(const QList<QStringList>& cells, int row, int column) {
    return cells.value(row - 1).value(column - 1);
}

using LibreOffice = DocumentsFixture;

TEST_F(LibreOffice, dispositionShowsItsValues) {
    const QString document = makeDisposition();
    QTemporaryDir out;
    ASSERT_EQ(convert(document, u"txt:Text (encoded):UTF8"_s, out.path()), QString());
    const QString text =
        readText(out.path() + u"/DP0.txt"_s).replace(QRegularExpression(u"\\s+"_s), u" "_s);
    EXPECT_FALSE(text.contains(u'[')) << text.toStdString();
    for (const QString& shown :
         {u"AGRO (VEST) SRL"_s, u"POPESCU ION"_s, u"ARENDATOR"_s, u"1030.5"_s,
          u"unamiitreizeci lei si cincizeci bani"_s, u"57"_s, u"03.11.2024"_s, u"MX"_s, u"123456"_s,
          u"1800101226701"_s,
          u"Arenda aferenta anului 2024, conform contract nr.12/A/01.10.2010"_s})
        EXPECT_TRUE(text.contains(shown)) << "missing: " << shown.toStdString();
    keepPreview(document, out.path());
}

TEST_F(LibreOffice, dispatchNoteSheetsComputeTheVat) {
    const QString note = makeDispatchNote();
    QTemporaryDir out;
    // Every sheet to its own file ("<name>-<sheet>.csv"), cells as shown.
    ASSERT_EQ(convert(note,
                      u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,"
                      "false,false,-1"_s,
                      out.path()),
              QString());
    const QString base = out.path() + u'/' + QFileInfo(note).completeBaseName();
    const QList<QStringList> aviz = csvCells(readText(base + u"-Aviz.csv"_s));
    const QList<QStringList> factura = csvCells(readText(base + u"-Factura.csv"_s));
    ASSERT_GT(aviz.size(), 35);
    ASSERT_GT(factura.size(), 14);
    // 850 with 9 % VAT: 779.81 without it (cut to bani), 70.19 of VAT, 0.78 a kilogram.
    for (int upper : {0, 22}) { // the lower half of "Aviz" repeats the upper one
        SCOPED_TRACE(upper);
        EXPECT_EQ(at(aviz, 1 + upper, 1), u"Furnizor: AGRO {VEST} SRL"_s);
        EXPECT_EQ(at(aviz, 7 + upper, 1), u"Nr. 8  din data de 20.11.2024"_s);
        EXPECT_EQ(at(aviz, 11 + upper, 3), u"KG"_s);
        EXPECT_EQ(at(aviz, 11 + upper, 4).remove(u',').toDouble(), 1000) // "1,000.00"
            << at(aviz, 11 + upper, 4).toStdString();
        EXPECT_EQ(at(aviz, 11 + upper, 5), u"0.78"_s);
        EXPECT_EQ(at(aviz, 11 + upper, 6), u"779.81"_s);
        EXPECT_EQ(at(aviz, 12 + upper, 6), u"779.81"_s);
        EXPECT_EQ(at(aviz, 13 + upper, 6), u"850.00"_s);
    }
    EXPECT_EQ(at(factura, 4, 4), u"Judetul: IASI"_s);
    EXPECT_EQ(at(factura, 11, 6), u"779.81"_s);
    EXPECT_EQ(at(factura, 11, 7), u"70.19"_s);
    EXPECT_EQ(at(factura, 12, 7), u"70.19"_s);
    EXPECT_EQ(at(factura, 14, 7), u"850.00"_s);
    EXPECT_EQ(at(factura, 18, 1), u"B.I./C.I. seria MX nr. 123456"_s);
    keepPreview(note, out.path());
}

TEST_F(LibreOffice, situationTotalsAddUpTheListedRows) {
    const QString result = makeSituation();
    QTemporaryDir out;
    ASSERT_EQ(convert(result,
                      u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,"
                      "false,false"_s,
                      out.path()),
              QString());
    const QList<QStringList> cells = csvCells(readText(out.path() + u"/Rap0.csv"_s));
    const auto number = [&](int row, int column) { return at(cells, row, column).toDouble(); };
    // Three rows from row 8; the totals follow them, the remainder below.
    EXPECT_EQ(at(cells, 8, 2), u"Contract 12/A/01.10.2010"_s);
    EXPECT_EQ(at(cells, 10, 6), u"GRAU"_s);
    EXPECT_EQ(at(cells, 11, 8), u"TOTAL"_s);
    EXPECT_DOUBLE_EQ(number(11, 10), 2000 + 1030.5 + 850); // gross: PRETU x BUC of each row
    EXPECT_DOUBLE_EQ(number(11, 11), 1880);
    EXPECT_DOUBLE_EQ(number(11, 12), 1880.5);
    EXPECT_EQ(at(cells, 12, 8), u"REST DE PLATA"_s);
    EXPECT_DOUBLE_EQ(number(12, 12), -0.5);
    keepPreview(result, out.path());
}

} // namespace
