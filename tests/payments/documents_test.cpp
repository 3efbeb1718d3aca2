// The payment documents made from the delivered models and read back with our own engines: the
// cash disposition, both sheets of the dispatch note and the payment situation, and what happens
// when a model cannot be used.
#include "documentsfixture.h"

#include "reports/reporterror.h"
#include "store/fileerror.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

using Documents = DocumentsFixture;

// A number is written with up to 15 significant digits and no trailing zeros, so a cell holding
// 57.0 compares equal to "57". Other cells go through QVariant's own text, which lets one
// comparison serve numeric and text cells alike.
QString cellText(reports::TExportXLSModel& book, int row, int column) {
    const QVariant v = book.ReadCell(row, column);
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

TEST_F(Documents, dispositionRewritesTheMissingModelAndFillsIt) {
    // The model has to be absent here; otherwise the later check that it exists would pass on a
    // file makeDisposition had not written.
    ASSERT_FALSE(QFile::exists(env.dataFolder + u"/DispPlata.rtf"_s));
    const QString document = makeDisposition();
    EXPECT_EQ(document, env.programFolder + u"/DP0.rtf"_s);
    EXPECT_TRUE(QFile::exists(env.dataFolder + u"/DispPlata.rtf"_s));
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The search runs over the raw RTF bytes, so each value must stand in one unbroken run. The
    // workbook tests read the company name with braces, while here it has parentheses, because a
    // bare brace opens or closes a group in RTF. The amount appears twice: 1030.5 in figures, and
    // as 1030 lei and 50 bani in words.
    for (const char* shown : {"AGRO (VEST) SRL", "POPESCU ION", "1800101226701", "1030.5",
                              "unamiitreizeci lei si cincizeci bani", "03.11.2024", "MX", "123456",
                              "conform contract nr.12/A/01.10.2010"})
        EXPECT_TRUE(text.contains(shown)) << shown;
    EXPECT_FALSE(text.contains("[Plata]"));
    EXPECT_FALSE(text.contains("[NrP]"));
    EXPECT_EQ(ui.openedDocuments, QStringList{document});
    // value(0) gives an empty string when nothing was logged, so a missing entry fails the
    // comparison instead of indexing past the end of the list.
    EXPECT_EQ(logged.value(0), u"Vizualizare/Listare DISPOZITIE DE PLATA POPESCU ION"_s);
}

TEST_F(Documents, unusableDispositionModelLeavesNoDocument) {
    QFile empty(env.dataFolder + u"/DispPlata.rtf"_s);
    // Opening for writing creates a file of zero bytes. The model therefore exists but is
    // unusable, and unlike a missing one it is not replaced: the call throws.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_THROW(makeDisposition(), store::FileError);
    // The pattern covers any number after "DP", so a partly written document left behind would be
    // found as well.
    EXPECT_TRUE(QDir(env.programFolder).entryList({u"DP*.rtf"_s}, QDir::Files).isEmpty());
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(Documents, dispatchNoteFillsEverySheet) {
    const QString note = makeDispatchNote();
    EXPECT_EQ(ui.openedDocuments, QStringList{note});
    EXPECT_EQ(logged.value(0), u"Vizualizare/Listare AVIZ MARFA POPESCU ION"_s);
    reports::TExportXLSModel book(ui, env.programFolder);
    ASSERT_TRUE(book.OpenModel(note));
    ASSERT_EQ(book.sheetCount(), 2);
    // Sheet, row and column of the quantity and of the value with VAT.
    const int quantity[2][2] = {{11, 4}, {11, 4}};
    // Indexed by sheet - 1. The quantity is at row 11, column 4 on both sheets, but the value with
    // VAT is at row 13, column 6 on the first and at row 14, column 7 on the second.
    const int withVat[2][2] = {{13, 6}, {14, 7}};
    for (int sheet = 1; sheet <= 2; ++sheet) {
        SCOPED_TRACE(sheet);
        book.selectSheet(sheet);
        EXPECT_EQ(cellText(book, 1, 1), u"Furnizor: AGRO {VEST} SRL"_s);
        EXPECT_EQ(cellText(book, 1, 4), u"Cumparator: POPESCU ION"_s);
        EXPECT_EQ(cellText(book, 2, 1), u"C.U.I.: RO123456"_s);
        EXPECT_EQ(cellText(book, 3, 4), u"Adresa: STR. MARE 3, CIUREA"_s);
        EXPECT_EQ(cellText(book, 7, 1), u"Nr. 8  din data de 20.11.2024"_s);
        EXPECT_EQ(cellText(book, 11, 2),
                  u"Arenda aferenta anului 2024, conform contract nr.12/A/01.10.2010 - GRAU"_s);
        EXPECT_EQ(cellText(book, 11, 3), u"KG"_s);
        const auto* q = quantity[sheet - 1];
        const auto* v = withVat[sheet - 1];
        // Compared as QVariant and not through cellText, so that the cell type counts: the text
        // "1000" is not equal to the number 1000.
        EXPECT_EQ(book.ReadCell(q[0], q[1]), QVariant(1000.0));
        EXPECT_EQ(book.ReadCell(v[0], v[1]), QVariant(850.0));
    }
    book.close();
}

TEST_F(Documents, aPaymentListsTheDocumentOfItsKind) {
    // Puts the models in place first. Without its model the dispatch note ends in a ReportError,
    // as the next test shows.
    store::ExtractSupportFiles(env);
    const struct {
        int row;
        QString logged;
    } cases[] = {
        {disposition, u"Vizualizare/Listare DISPOZITIE DE PLATA POPESCU ION"_s},
        {dispatchNote, u"Vizualizare/Listare AVIZ MARFA POPESCU ION"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged.toStdString());
        // Emptied on each pass so that the whole list can be compared below: one entry, of the
        // right kind, and none left from the previous row.
        logged.clear();
        reports::TRTFReplace rtf(ui);
        reports::TExpXLSOLE engine(ui, [this](const QString& base, const QString& ext) {
            return store::MakeTempFileName(env, base, ext);
        });
        const QString document =
            payments::ListPaymentDocument(rtf, engine, env, contract, reg->rows(), c.row, services);
        EXPECT_EQ(logged, QStringList{c.logged});
        EXPECT_TRUE(QFile::exists(document)) << document.toStdString();
    }
}

TEST_F(Documents, missingDispatchNoteModelIsReported) {
    reports::TExpXLSOLE engine(ui, [this](const QString& base, const QString& ext) {
        return store::MakeTempFileName(env, base, ext);
    });
    // Nothing has extracted the models in this test. The disposition writes its missing model
    // itself, but the dispatch note reports the lack of one and must stop before it opens or logs
    // anything.
    EXPECT_THROW(
        payments::ListDispatchNote(engine, env, contract, reg->rows(), dispatchNote, services),
        reports::ReportError);
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(Documents, situationListsEveryRowAndRemovesItsModelCopy) {
    const QString result = makeSituation();
    EXPECT_EQ(result, env.programFolder + u"/Rap0.xls"_s);
    // The SP*.xls file is the working copy of the model; once the result is saved under its own
    // name, no such copy may remain.
    EXPECT_TRUE(QDir(env.programFolder).entryList({u"SP*.xls"_s}, QDir::Files).isEmpty());
    reports::TExportXLSModel book(ui, env.programFolder);
    ASSERT_TRUE(book.OpenModel(result));
    EXPECT_EQ(cellText(book, 1, 1), u"AGRO {VEST} SRL"_s);
    EXPECT_EQ(cellText(book, 2, 11), u"14.03.2025"_s);
    EXPECT_EQ(cellText(book, 3, 3), u"POPESCU ION"_s);
    EXPECT_EQ(cellText(book, 4, 3), u"12/A"_s);
    EXPECT_EQ(cellText(book, 4, 5), u"01.10.2010"_s);
    // Rows 8 to 10: the three rows in date order; zeros show "-".
    EXPECT_EQ(cellText(book, 8, 1), u"1"_s);
    EXPECT_EQ(cellText(book, 8, 2), u"Contract 12/A/01.10.2010"_s);
    EXPECT_EQ(book.ReadCell(8, 10), QVariant(2000.0)); // BRUT = PRETU x BUC
    EXPECT_EQ(book.ReadCell(8, 11), QVariant(1880.0));
    EXPECT_EQ(cellText(book, 8, 12), u"-"_s);
    EXPECT_EQ(cellText(book, 9, 3), u"57"_s);
    EXPECT_EQ(book.ReadCell(9, 12), QVariant(1030.5));
    EXPECT_EQ(cellText(book, 10, 6), u"GRAU"_s);
    EXPECT_EQ(book.ReadCell(10, 12), QVariant(850.0));
    // Three rows starting at row 8 put the totals at 8 + 3 = 11 and the remainder at 12. These two
    // checks compare the labels, not the sums.
    EXPECT_EQ(cellText(book, 11, 8), u"TOTAL"_s);
    EXPECT_EQ(cellText(book, 12, 8), u"REST DE PLATA"_s);
    book.close();
    EXPECT_EQ(ui.openedDocuments, QStringList{result});
}

} // namespace
