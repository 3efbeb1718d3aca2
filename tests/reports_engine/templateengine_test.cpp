// The template engine and the dual engine on small models: markers, the marker-row fill, zero
// values, result names, and the files we write read back by our reader and by xlrd.
#include "platform/scriptedinteraction.h"
#include "reports/cellwalk.h"
#include "reports/reporterror.h"
#include "reports/resultfiles.h"
#include "reports/texportxlsmodel.h"
#include "reports/texpxlsole.h"
#include "xls/workbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// TEST_SOURCE_DIR has to be a macro holding a string literal, because it is joined to the
// neighbouring literal at compile time.
QString fixture(const char* name) {
    return QStringLiteral(TEST_SOURCE_DIR "/fixtures/") + QString::fromLatin1(name);
}

store::ResultSet contracts(int rows) {
    store::ResultSet r;
    r.names = {u"NRCON"_s, u"NRCPER"_s, u"SUMA"_s, u"DATAP"_s};
    r.kinds = {store::ColumnKind::Integer, store::ColumnKind::Text, store::ColumnKind::Real,
               store::ColumnKind::Date};
    for (int i = 0; i < rows; ++i)
        r.rows.append({qint64(100 + i), i % 2 ? u"A"_s : QString(), double(i),
                       i == 0 ? QVariant() : QVariant(QDate(2024, 3, i % 28 + 1))});
    return r;
}

// The engine holds on to the interaction and works in the temporary folder, so both are declared
// before it: they are built first and destroyed last.
struct Engine : ::testing::Test {
    QTemporaryDir out;
    platform::ScriptedInteraction ui;
    reports::TExportXLSModel engine{ui, out.path()};

    // Reopens the file that SaveAndShow handed to the interaction, so it must be called after
    // exactly one SaveAndShow. The assertions in the tests therefore see what was written to disk,
    // not the engine's state in memory.
    std::unique_ptr<xls::Workbook> result() {
        EXPECT_EQ(ui.openedDocuments.size(), 1);
        return xls::Workbook::open(ui.openedDocuments.value(0).toStdString());
    }
    static std::string text(xls::Sheet& s, int r, int c) { return s.cell(r, c).toText(); }
};

// The marker row is sheet row 3 and the total stands right under it. Three records take rows 3 to
// 5 and push the total from row 4 to row 6.
TEST_F(Engine, fillList_repeatsTheMarkerRowAndGrowsTheTotal) {
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.FillList(contracts(3));
    EXPECT_FALSE(engine.SaveAndShow().isEmpty());
    auto book = result();
    xls::Sheet& s = book->sheet(1);
    for (int i = 0; i < 3; ++i) {
        const int row = 3 + i;
        // Column 1 is a running number counted from 1, not a field of the record; column 2 is
        // NRCON.
        EXPECT_EQ(s.cell(row, 1).number, i + 1);
        EXPECT_EQ(s.cell(row, 2).number, 100 + i);
        EXPECT_EQ(text(s, row, 3), "/"); // a fixed label of the marker row repeats
        EXPECT_EQ(text(s, row, 7), "");  // the "#DBF" cell is emptied
        // The relative reference follows each copy of the row: row 3 has E3*2, row 5 has E5*2.
        EXPECT_EQ(s.formula(row, 8), "E" + std::to_string(row) + "*2");
    }
    // Row 4 is the record with i = 1, the only one of the three with a text in NRCPER.
    EXPECT_EQ(text(s, 4, 4), "A");
    EXPECT_EQ(text(s, 6, 1), "Total");
    // The range starts above the marker row and its end moves with the last record, here row 5.
    EXPECT_EQ(s.formula(6, 5), "SUM(E2:E5)");
    // The row format of the marker row is carried into the data rows.
    EXPECT_EQ(s.cell(5, 5).format, s.cell(3, 5).format);
}

TEST_F(Engine, fillList_zeroAndMissingDatesShowTheZeroValue) {
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.FillList(contracts(2));
    engine.SaveAndShow();
    auto book = result();
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(text(s, 3, 5), "-"); // SUMA 0
    EXPECT_EQ(text(s, 3, 6), "-"); // no date
    // A spreadsheet stores a date as days since 30 December 1899, whose Julian day is 2415019. For
    // 2 March 2024 that is 2460372 - 2415019 = 45353.
    EXPECT_EQ(s.cell(4, 6).number, double(QDate(2024, 3, 2).toJulianDay() - 2415019));
}

// ZeroValue is read while the rows are written, so it is set before FillList. The kind is checked
// beside the value because the default leaves a text "-" in this same cell.
TEST_F(Engine, fillList_zeroValueZeroWritesNumbers) {
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.ZeroValue = 0.0;
    engine.FillList(contracts(1));
    engine.SaveAndShow();
    auto book = result();
    EXPECT_EQ(book->sheet(1).cell(3, 5).kind, xls::CellKind::Number);
    EXPECT_EQ(book->sheet(1).cell(3, 5).number, 0.0);
}

// With no records the marker row itself goes, so the total moves up from row 4 to row 3 and its
// range shrinks to the single row above.
TEST_F(Engine, fillList_emptyDatasetDeletesTheMarkerRow) {
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.FillList(contracts(0));
    engine.SaveAndShow();
    auto book = result();
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(text(s, 3, 1), "Total");
    EXPECT_EQ(s.formula(3, 5), "SUM(E2:E2)");
}

// Inserted records would have pushed the last row past 2, and a deleted marker row would have left
// it below 2.
TEST_F(Engine, fillList_withoutMarkerChangesNothing) {
    ASSERT_TRUE(engine.OpenModel(fixture("plain.xls")));
    engine.FillList(contracts(5));
    engine.SaveAndShow();
    auto book = result();
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.lastRow(), 2);
    EXPECT_EQ(text(s, 2, 1), "#NUME");
}

// One call replaces the marker in several cells: both A1 and E1 receive the year, each keeping its
// own surrounding text.
TEST_F(Engine, replaceText_keepsTheRestOfTheCellAndIgnoresCase) {
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.ReplaceText(u"#ANUL"_s, u"2025"_s);
    engine.ReplaceText(u"#DATAAZI"_s, u"20.12.2026"_s);
    engine.ReplaceNumber(u"[IMP]"_s, 100000);
    engine.SaveAndShow();
    auto book = result();
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(text(s, 1, 1), "RAPORT 2025");
    EXPECT_EQ(text(s, 1, 5), "ANUL 2025");
    EXPECT_EQ(text(s, 1, 6), "20.12.2026");
    // The cell ends up as the number 10, not as text and not as the 100000 passed in.
    EXPECT_EQ(s.cell(5, 1).kind, xls::CellKind::Number);
    EXPECT_EQ(s.cell(5, 1).number, 10.0);
}

// The three calls report failure differently: OpenModel returns false, ReplaceText throws, and
// SaveAndShow returns an empty path.
TEST_F(Engine, callsWithoutAnOpenModelFail) {
    EXPECT_FALSE(engine.OpenModel(out.filePath(u"missing.xls"_s)));
    EXPECT_THROW(engine.ReplaceText(u"#A"_s, u"b"_s), reports::ReportError);
    EXPECT_TRUE(engine.SaveAndShow().isEmpty());
    // This file exists, so the refusal has to come from its content and not from a missing path.
    // It is closed before OpenModel so that the bytes have reached the disk.
    QFile junk(out.filePath(u"junk.xls"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook at all");
    junk.close();
    EXPECT_FALSE(engine.OpenModel(junk.fileName()));
    EXPECT_FALSE(engine.modelOpen());
}

// LibreOffice marks an open document with a file named ".~lock.", the document's name and "#".
// While that file stands beside Rap0.xls the number 0 is passed over and Rap1.xls is offered.
TEST_F(Engine, resultStillOpenElsewhereIsSkipped) {
    QFile first(out.filePath(u"Rap0.xls"_s));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.close();
    QFile lock(out.filePath(u".~lock.Rap0.xls#"_s));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_EQ(reports::NextResultFileName(out.path()), out.filePath(u"Rap1.xls"_s));
    lock.remove();
    // Asking for a name has a side effect: with the lock gone, the old Rap0.xls is deleted before
    // its name is given out again.
    EXPECT_EQ(reports::NextResultFileName(out.path()), out.filePath(u"Rap0.xls"_s));
    EXPECT_FALSE(QFile::exists(out.filePath(u"Rap0.xls"_s))); // freed for the next result
}

// The records fill sheet rows 3 to 1002 and the total lands on row 1003. The model's fifth row is
// pushed down by 999 rows, which makes 1004 rows in all.
TEST_F(Engine, thousandRowsReadByXlrdWithTheirTotal) {
    if (!QFile::exists(u"/usr/bin/python3"_s))
        GTEST_SKIP() << "no /usr/bin/python3";
    ASSERT_TRUE(engine.OpenModel(fixture("list.xls")));
    engine.FillList(contracts(1000));
    const QString path = engine.SaveAndShow();
    QProcess py;
    // xlrd counts rows and columns from 0, so the total is at (1002, 0). The range 3 to 1001
    // covers the records from the second on, whose sums 1 to 999 add up to 499500; the first
    // record shows "-" and adds nothing. The last figure printed is the number of merged ranges.
    py.start(u"/usr/bin/python3"_s,
             {u"-c"_s,
              u"import sys, xlrd\n"
              "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
              "s = b.sheet_by_index(0)\n"
              "print(s.nrows, s.cell_value(1002, 0), sum(s.cell_value(r, 4) for r in "
              "range(3, 1002) if s.cell_value(r, 4) != '-'), len(s.merged_cells))"_s,
              path});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QString output = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
    // Only a missing module skips the test. Any other Python error also leaves the output empty,
    // but goes on to fail on the exit code.
    if (output.isEmpty() && py.readAllStandardError().contains("No module named"))
        GTEST_SKIP() << "python3-xlrd missing";
    EXPECT_EQ(py.exitCode(), 0);
    EXPECT_EQ(output, u"1004 Total 499500.0 1"_s);
}

// Every kind of value a report hands the fill, and values that do not fit their column's kind
// (a compact column keeps those aside): held compactly, they must give the same file byte for
// byte as the QVariant rows, in .xls and .xlsx, from the first record or from a later one.
store::ResultSet mixedRows() {
    store::ResultSet r;
    r.names = {u"NRCON"_s, u"NUME1"_s, u"DATACON"_s, u"VALOARE"_s, u"SUPRAFT"_s, u"CNP1"_s};
    r.kinds = {store::ColumnKind::Integer, store::ColumnKind::Text, store::ColumnKind::Date,
               store::ColumnKind::Real,    store::ColumnKind::Real, store::ColumnKind::Text};
    // The misfits are a real in the Integer column, a text and an integer in the Real columns and
    // a real in a Text column. Null, empty and unset values stand apart, "Popa" repeats within and
    // across columns, and 30 December 1899 is day 0 of the sheet's calendar.
    r.rows = {
        {qint64(7), u"\u0218tefan \u021Aar\u0103"_s, QDate(2024, 2, 29), 1.25, 0.0, u"1800101"_s},
        {QVariant(), QString(), QVariant(), QVariant(), -3.5, u""_s},
        {qint64(-1), u"Popa"_s, QDate(), u"nu e numar"_s, qint64(12), 4.5},
        {QVariant(2.5), u"  spatii  "_s, QDate(1899, 12, 30), 1e-9, 123456789.125, QVariant()},
        {qint64(0), u"Popa"_s, QDate(2030, 1, 1), 0.0, QVariant(), u"Popa"_s},
    };
    return r;
}

// The parameters are the model and the first record to fill. A model name starting with ':' is a
// Qt resource, any other is a fixture file.
struct CompactFill : ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(CompactFill, givesTheSameFileAsTheValueRows) {
    const char* model = std::get<0>(GetParam());
    const int firstRow = std::get<1>(GetParam());
    QTemporaryDir out;
    const QString source = QString::fromLatin1(model);
    // A resource is copied out under a plain name with its own suffix, since the suffix also names
    // the results and so picks .xls or .xlsx.
    const QString path = source.startsWith(u':')
                             ? out.filePath(u"model."_s + QFileInfo(source).suffix())
                             : fixture(model);
    if (source.startsWith(u':')) {
        ASSERT_TRUE(QFile::copy(source, path));
    }
    const store::ResultSet rows = mixedRows();
    // Each call uses a new engine on the same untouched model, so the step passed in as `how` is
    // the only difference between the files returned.
    const auto fill = [&](const QString& name, auto&& how) {
        platform::ScriptedInteraction ui;
        reports::TExportXLSModel engine{ui, out.path()};
        EXPECT_TRUE(engine.OpenModel(path));
        how(engine);
        const QString result = out.filePath(name + u"."_s + QFileInfo(path).suffix());
        engine.saveAs(result);
        QFile f(result);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray values =
        fill(u"values"_s, [&](reports::TExportXLSModel& e) { e.FillList(rows, firstRow); });
    const QByteArray compact = fill(u"compact"_s, [&](reports::TExportXLSModel& e) {
        e.FillList(store::CompactRows::fromResultSet(rows), firstRow);
    });
    // Without this third file two fills that both wrote nothing would compare equal and pass.
    const QByteArray unfilled = fill(u"unfilled"_s, [](reports::TExportXLSModel&) {});
    EXPECT_NE(values, unfilled); // the rows were written
    // The comparison is made inside EXPECT_TRUE, so a mismatch does not print two whole workbooks.
    EXPECT_TRUE(values == compact);
}

INSTANTIATE_TEST_SUITE_P(Models, CompactFill,
                         ::testing::Combine(::testing::Values("list.xls", ":/models/Filtrare.xls",
                                                              ":/models/Filtrare.xlsx"),
                                            ::testing::Values(0, 2)),
                         [](const ::testing::TestParamInfo<CompactFill::ParamType>& param) {
                             // "Filtrare_xlsx_fromRow2": the model's file name and the first row
                             // filled.
                             std::string name =
                                 QFileInfo(QString::fromLatin1(std::get<0>(param.param)))
                                     .fileName()
                                     .replace(QLatin1Char('.'), QLatin1Char('_'))
                                     .toStdString();
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence the dot replaced above. Three models and two first
                             // rows give six cases.
                             return name + "_fromRow" + std::to_string(std::get<1>(param.param));
                         });

// The engine fills an .xlsx list without making its copies until it writes them; the cells of
// the result must be those of the copies made at once by the same steps (the marker found, the
// row copied for every record, each record written, the marker row deleted).
TEST(XlsxListFill, givesTheCellsOfTheCopiesMadeAtOnce) {
    QTemporaryDir out;
    const QString model = out.filePath(u"Filtrare.xlsx"_s);
    ASSERT_TRUE(QFile::copy(u":/models/Filtrare.xlsx"_s, model));
    const store::ResultSet mixed = mixedRows();
    store::ResultSet rows;
    rows.names = mixed.names;
    rows.kinds = mixed.kinds;
    for (int i = 0; i < 1500; ++i) { // more than the copies made at a time and written at once
        // The five mixed rows are used in turn, with a number and a name of their own so that a
        // misplaced row shows. Record 7 takes mixed row 2 and becomes 7, "Popa Ștefănescu 7", with
        // the misfit values left as they are.
        QVariantList row = mixed.rows[i % mixed.rowCount()];
        row[0] = qint64(i);
        row[1] = row[1].toString() + u" \u0218tef\u0103nescu "_s + QString::number(i);
        rows.rows.append(row);
    }

    platform::ScriptedInteraction ui;
    reports::TExportXLSModel engine{ui, out.path()};
    ASSERT_TRUE(engine.OpenModel(model));
    engine.FillList(rows);
    const QString unmade = out.filePath(u"unmade.xlsx"_s);
    engine.saveAs(unmade);

    // The engine saved under another name, so the model is still unfilled and the same steps can
    // be run on it by hand.
    auto book = xls::Workbook::open(model.toStdString());
    xls::Sheet& s = book->sheet(1);
    int marker = 0;
    reports::walkCells(s, [&](int r, int c) {
        if (reports::cellText(s, r, c).trimmed().compare(u"#DBF"_s, Qt::CaseInsensitive) == 0) {
            // The marker cell is emptied before the row is copied, otherwise every copy would
            // carry "#DBF".
            s.setEmpty(r, c);
            marker = r;
        }
        return true;
    });
    ASSERT_GT(marker, 0);
    // The columns are looked up while the marker row still holds its field markers; writing the
    // first record replaces them.
    const auto columns = reports::markerColumns(s, marker, rows.names);
    s.insertRowCopies(marker, marker, marker, rows.rowCount());
    // The 1500 copies and the marker row make 1501 equal rows. Records go into the first 1500 with
    // their running number i + 1 and the engine's default zero text "-"; the row left at marker +
    // 1500 is deleted below.
    for (int i = 0; i < rows.rowCount(); ++i)
        reports::writeRecord(s, marker + i, columns, rows, i, i + 1, QVariant(u"-"_s));
    s.deleteRows(marker + rows.rowCount(), 1);
    const QString atOnce = out.filePath(u"at-once.xlsx"_s);
    book->save(atOnce.toStdString());

    auto a = xls::Workbook::open(atOnce.toStdString()),
         b = xls::Workbook::open(unmade.toStdString());
    xls::Sheet &x = a->sheet(1), &y = b->sheet(1);
    ASSERT_EQ(x.lastRow(), y.lastRow());
    ASSERT_EQ(x.lastColumn(), y.lastColumn());
    // Rules out two files that agree only because neither was filled.
    EXPECT_GT(x.lastRow(), rows.rowCount());
    EXPECT_EQ(x.mergedRanges(), y.mergedRanges());
    for (int r = 1; r <= x.lastRow(); ++r)
        for (int c = 1; c <= x.lastColumn(); ++c) {
            const xls::Cell u = x.cell(r, c), v = y.cell(r, c);
            // The assertions in this loop stop at the first differing cell, which keeps one
            // shifted row from reporting thousands of failures.
            ASSERT_EQ(u.kind, v.kind) << r << "," << c;
            ASSERT_EQ(u.toText(), v.toText()) << r << "," << c;
            ASSERT_EQ(u.format, v.format) << r << "," << c;
            ASSERT_EQ(x.formula(r, c), y.formula(r, c)) << r << "," << c;
        }
}

// The engine asks the callback for its work file's name, and the counter makes each name new: the
// first is XLSTmp0.xls. The counter and the folder are declared before the engine, whose callback
// uses them.
struct Dual : ::testing::Test {
    QTemporaryDir out;
    platform::ScriptedInteraction ui;
    int made = 0;
    reports::TExpXLSOLE engine{ui, [this](const QString& base, const QString& ext) {
                                   return out.filePath(base + QString::number(made++) + ext);
                               }};
};

TEST_F(Dual, applicationModeFallsBackToTheFileAndFillsBlockByBlock) {
    ASSERT_TRUE(engine.Open(fixture("blocks.xls"), true));
    EXPECT_FALSE(engine.applicationMode());
    store::ResultSet first;
    first.names = {u"NUME"_s, u"VAL"_s};
    first.kinds = {store::ColumnKind::Text, store::ColumnKind::Real};
    first.rows = {{u"Ionescu"_s, 2.5}, {u"Popa"_s, 0.0}};
    store::ResultSet second = first;
    second.rows = {{u"Zamfir"_s, 1.0}};
    // Each fill takes the next marker row still in the sheet. The first turns row 2 into rows 2
    // and 3, which moves the second block down by one, so the second fill lands on row 6.
    engine.FillList(first);
    engine.FillList(second);
    // Both occurrences of "#X" in the first cell are replaced, while the number given for "#SUMA"
    // leaves a numeric cell.
    engine.Replace(u"#X"_s, u"da"_s);
    engine.Replace(u"#SUMA"_s, 12.0);
    engine.SelectSheet(7); // past the last sheet: stays on the first
    engine.Finish(true);
    ASSERT_EQ(ui.openedDocuments, QStringList{out.filePath(u"XLSTmp0.xls"_s)});
    auto book = xls::Workbook::open(ui.openedDocuments[0].toStdString());
    xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(1, 1).toText(), "Arendasi: da si da");
    EXPECT_EQ(s.cell(1, 2).kind, xls::CellKind::Number);
    EXPECT_EQ(s.cell(2, 1).toText(), "Ionescu");
    EXPECT_EQ(s.cell(3, 1).toText(), "Popa");
    EXPECT_EQ(s.cell(3, 2).toText(), ""); // zero is the empty text here
    EXPECT_EQ(s.cell(4, 1).toText(), "Total 1");
    EXPECT_EQ(s.formula(4, 2), "SUM(B1:B3)");
    EXPECT_EQ(s.cell(6, 1).toText(), "Zamfir");
    EXPECT_EQ(s.cell(7, 1).toText(), "Sfarsit");
}

// TExportXLSModel deletes the marker row when there are no records; this engine leaves it as it
// was. Finish(false) still saves the file but does not hand it to the interaction.
TEST_F(Dual, emptyDatasetKeepsTheMarkers) {
    ASSERT_TRUE(engine.Open(fixture("blocks.xls"), false));
    store::ResultSet none;
    none.names = {u"NUME"_s};
    none.kinds = {store::ColumnKind::Text};
    engine.FillList(none);
    engine.Finish(false);
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
    auto book = xls::Workbook::open(out.filePath(u"XLSTmp0.xls"_s).toStdString());
    EXPECT_EQ(book->sheet(1).cell(2, 1).toText(), "#NUME");
    EXPECT_FALSE(engine.Open(out.filePath(u"missing.xls"_s), false));
}

} // namespace
