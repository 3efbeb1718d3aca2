// The contract and parcel reports: one column per lessee, tarla or block however many there are
// (up to what a sheet holds, then a clear refusal with nothing written), their order, and the
// empty cases that still give a correct sheet.
#include "paymentsfixture.h"

#include <QFileInfo>

#include "reports/auditreport.h"
#include "reports/blockslip.h"
#include "reports/columnlimit.h"
#include "reports/lessorsummary.h"
#include "reports/modelcopy.h"
#include "reports/parcelsummary.h"
#include "reports/reporterror.h"
#include "reports/tarlaslip.h"
#include "reports/worktable.h"

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// The reports that take a single reference date get this fixed one, so the contracts counted as in
// force, and with them the expected rows and columns, do not depend on the day the tests run.
const QDate Today(2025, 3, 1);

// Each test gets its own engine, and the reports leave their filled sheet open in it, so text()
// and number() read cells straight from the open model without a save. Rows and columns count from
// 1. A test that runs a second report closes this engine or builds another one.
struct ContractReports : PaymentsFixture {
    reports::TExportXLSModel engine{ui, env.programFolder};
    QString text(int row, int column) const { return engine.ReadCell(row, column).toString(); }
    double number(int row, int column) const { return engine.ReadCell(row, column).toDouble(); }
};

// Lessees take columns from 4 on in name order, whatever the order of insertion, and each tarla
// and parcel pair takes a line from row 5 on. Parcel 5/1, held under two contracts, is therefore
// one line with a surface in two columns.
TEST_F(ContractReports, parcelSummaryThreeLesseesShareAParcel) {
    const int a = contract({{u"NUME2"_s, u"BETA SRL"_s}});
    const int b = contract({{u"NUME2"_s, u"ALFA SRL"_s}});
    const int c = contract({{u"NUME2"_s, u"GAMA SRL"_s}});
    // This contract ended the day before Today. Were its lessee counted, the name would sort
    // between BETA and GAMA and push GAMA SRL from column 6 to column 7.
    contract({{u"NUME2"_s, u"EXPIRAT SRL"_s}, {u"EXPIRA"_s, Today.addDays(-1)}});
    parcel(a, {{u"TARLANR"_s, u"5"_s}, {u"PARCNR"_s, 1}, {u"SUPRAF"_s, 1.5}});
    parcel(b, {{u"TARLANR"_s, u"5"_s}, {u"PARCNR"_s, 1}, {u"SUPRAF"_s, 0.25}});
    parcel(c, {{u"TARLANR"_s, u"6"_s}, {u"PARCNR"_s, 2}, {u"SUPRAF"_s, 2}});
    reports::ListedupaArendasArendator(engine, *db, env, Today, ui);
    EXPECT_EQ(text(4, 4), u"ALFA SRL"_s);
    EXPECT_EQ(text(4, 5), u"BETA SRL"_s);
    EXPECT_EQ(text(4, 6), u"GAMA SRL"_s);
    EXPECT_GT(engine.ColumnWidth(6), 0);
    // Lessee columns left without a lessee are hidden by a width of 0, not removed.
    for (int column = 7; column <= 67; ++column) // G..BO
        EXPECT_EQ(engine.ColumnWidth(column), 0) << column;
    EXPECT_EQ(text(5, 1), u"5"_s);
    // Column 3 counts the lessees on the parcel: ALFA and BETA here.
    EXPECT_EQ(number(5, 3), 2);
    EXPECT_DOUBLE_EQ(number(5, 4), 0.25);
    EXPECT_DOUBLE_EQ(number(5, 5), 1.5);
    EXPECT_EQ(text(6, 1), u"6"_s);
    EXPECT_DOUBLE_EQ(number(6, 6), 2);
    EXPECT_TRUE(leftovers(u"Centr"_s).isEmpty());
}

// Lessee names are compared ignoring the case of letters: names that differ only so each get
// the surfaces of both.
TEST_F(ContractReports, parcelSummaryLesseesDifferingInCaseShareTheirSurfaces) {
    parcel(contract({{u"NUME2"_s, u"ALFA SRL"_s}}),
           {{u"TARLANR"_s, u"3"_s}, {u"PARCNR"_s, 7}, {u"SUPRAF"_s, 1.5}});
    parcel(contract({{u"NUME2"_s, u"Alfa SRL"_s}}),
           {{u"TARLANR"_s, u"3"_s}, {u"PARCNR"_s, 7}, {u"SUPRAF"_s, 0.25}});
    parcel(contract({{u"NUME2"_s, u"BETA SRL"_s}}),
           {{u"TARLANR"_s, u"3"_s}, {u"PARCNR"_s, 7}, {u"SUPRAF"_s, 2}});
    reports::ListedupaArendasArendator(engine, *db, env, Today, ui);
    EXPECT_EQ((QStringList{text(4, 4), text(4, 5), text(4, 6)}),
              (QStringList{u"ALFA SRL"_s, u"Alfa SRL"_s, u"BETA SRL"_s}));
    EXPECT_EQ(number(5, 3), 3);
    // Both spellings show 1.5 + 0.25 = 1.75, so the lessee columns of this line add up to 5.5
    // although the parcels hold only 3.75.
    EXPECT_DOUBLE_EQ(number(5, 4), 1.75);
    EXPECT_DOUBLE_EQ(number(5, 5), 1.75);
    EXPECT_DOUBLE_EQ(number(5, 6), 2);
}

// Seventy lessees end at column 73, past column 67 where the hidden spare columns of the smaller
// case end. Lessee k holds only parcel k with surface k, so its figure must stand in column 3 + k
// of row 4 + k, and a shifted column or row shows at once.
TEST_F(ContractReports, parcelSummaryGivesEveryLesseeAColumnBeyondTheModelsOwn) {
    constexpr int lessees = 70;
    // The number is padded to three digits because headings are sorted as text: without the zeros
    // SOC 10 would come before SOC 2 and column 3 + k would no longer belong to lessee k.
    for (int k = 1; k <= lessees; ++k)
        parcel(contract({{u"NUME2"_s, u"SOC %1"_s.arg(k, 3, 10, QChar(u'0'))}}),
               {{u"TARLANR"_s, u"1"_s}, {u"PARCNR"_s, k}, {u"SUPRAF"_s, k}});
    reports::ListedupaArendasArendator(engine, *db, env, Today, ui);
    for (int k = 1; k <= lessees; ++k) {
        const int column = 3 + k;
        EXPECT_EQ(text(4, column), u"SOC %1"_s.arg(k, 3, 10, QChar(u'0'))) << k;
        EXPECT_GT(engine.ColumnWidth(column), 0) << k;
        EXPECT_DOUBLE_EQ(number(4 + k, column), k) << k;
    }
}

// A refusal must leave nothing behind: no open model, no file in the program folder and no
// progress display still running. The cases share one engine, so the second also shows that it can
// be used after a refusal.
TEST_F(ContractReports, tooManyColumnsAreRefusedNamingTheLimit) {
    // Each contract brings its own lessee and its own tarla, so the same data gives 251 of both,
    // one more than the 250 the messages allow.
    for (int k = 1; k <= 251; ++k)
        parcel(contract({{u"NUME2"_s, u"SOC %1"_s.arg(k)}}),
               {{u"TARLANR"_s, QString::number(k)}, {u"BLOCF"_s, k}, {u"SUPRAF"_s, 1}});
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* limit;
    };
    const std::vector<Case> cases{
        {"lessees", [&] { reports::ListedupaArendasArendator(engine, *db, env, Today, ui); },
         "cel mult 250 arendasi"},
        {"tarlas", [&] { reports::BorderouContracteTarlale(engine, *db, env, Today, ui); },
         "cel mult 250 tarlale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "no refusal";
        } catch (const reports::ReportError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.limit)))
                << e.message().toStdString();
        }
        EXPECT_FALSE(engine.modelOpen());
        EXPECT_EQ(QDir(env.programFolder).entryList(QDir::Files), QStringList());
        // Each progress display the report opens has to be closed on the way out through the
        // exception too.
        EXPECT_EQ(ui.progressDepth, 0);
    }
}

TEST_F(ContractReports, moreBlocksThanAnXlsSheetHasColumnsGoToAnXlsx) {
    // 300 blocks: more than the 244 columns an .xls sheet leaves beside the fixed ones.
    const int id = contract({});
    for (int k = 1; k <= 300; ++k)
        parcel(id, {{u"BLOCF"_s, k}, {u"SUPRAF"_s, k / 100.0}});
    reports::TExportXLSModel wide(ui, env.programFolder);
    // Block columns start at 13, so 256 - 12 = 244 fit in an .xls sheet; the 300 blocks here run
    // to column 312. The three empty choices set no filter, and the last one is the reference
    // date.
    reports::BorderouContracteBlocurifizice(wide, *db, env, u"U"_s, {{}, {}, {}, Today}, ui);
    EXPECT_TRUE(wide.modelIsXlsx());
    EXPECT_TRUE(ui.lastText().contains(u"300 blocuri fizice"_s)) << ui.lastText().toStdString();
    // Every block has its heading and its surface on the contract's line.
    for (int k = 1; k <= 300; ++k) {
        // ASSERT stops at the first wrong block, since one shifted column would otherwise report
        // hundreds of failures.
        ASSERT_EQ(wide.ReadCell(7, 12 + k).toDouble(), k) << k;
        ASSERT_DOUBLE_EQ(wide.ReadCell(8, 12 + k).toDouble(), k / 100.0) << k;
    }
    EXPECT_EQ(wide.ReadCell(9, 11).toString(), u"TOTAL"_s);
    const QString result = wide.SaveAndShow();
    EXPECT_EQ(result, env.programFolder + u"/Rap0.xlsx"_s);
    EXPECT_TRUE(QFileInfo(result).size() > 0);
}

// The limit depends on the model: an .xls sheet has 65536 rows, and those up to the model's last
// used row are taken off. The test checks both sides of the edge, exactly the free rows and one
// more.
TEST_F(ContractReports, aListLongerThanTheSheetIsRefusedNamingTheLimit) {
    ASSERT_TRUE(engine.OpenModel(reports::dataFolderModel(env, u"Lista.xls"_s)));
    const int used = engine.lastRow();
    EXPECT_NO_THROW(reports::checkRowCount(engine, 65536 - used, u"R"_s));
    // An accepted count leaves the model open, which the second call relies on; a refused one
    // closes it.
    EXPECT_TRUE(engine.modelOpen());
    try {
        reports::checkRowCount(engine, 65536 - used + 1, u"R"_s);
        ADD_FAILURE() << "no refusal";
    } catch (const reports::ReportError& e) {
        EXPECT_TRUE(e.message().contains(u"cel mult %1"_s.arg(65536 - used)))
            << e.message().toStdString();
    }
    EXPECT_FALSE(engine.modelOpen());
}

TEST_F(ContractReports, tarlaSlipOrdersTarlasAndJoinsAContractsSurfaces) {
    const int a = contract({{u"NRCON"_s, 12},
                            {u"NRCPER"_s, u"B"_s},
                            {u"DATACON"_s, QDate(2024, 3, 1)},
                            {u"EXPIRA"_s, QDate(2024 + 5, 1, 1)}});
    const int b = contract(
        {{u"NRCON"_s, 13}, {u"DATACON"_s, QDate(2025, 1, 5)}, {u"EXPIRA"_s, QDate(2025, 12, 31)}});
    // A contract that expires on the reference date itself is no longer in force. If it were
    // counted, its tarla 1 would come first and move each heading one column to the right.
    const int gone = contract({{u"NRCON"_s, 14}, {u"EXPIRA"_s, Today}});
    parcel(a, {{u"TARLANR"_s, u"10"_s}, {u"SUPRAF"_s, 1}});
    parcel(a, {{u"TARLANR"_s, u"2"_s}, {u"SUPRAF"_s, 0.5}});
    parcel(b, {{u"TARLANR"_s, u"9"_s}, {u"SUPRAF"_s, 3}});
    parcel(b, {{u"TARLANR"_s, u"LIVADA"_s}, {u"SUPRAF"_s, 4}});
    parcel(gone, {{u"TARLANR"_s, u"1"_s}, {u"SUPRAF"_s, 9}});

    // Numeric names come first, by value, then the others as text. Plain text order would put 10
    // before 2.
    QStringList order{u"10"_s, u"B"_s, u"2"_s, u"A"_s, u"9.5"_s};
    reports::sortTarlas(order);
    EXPECT_EQ(order, (QStringList{u"2"_s, u"9.5"_s, u"10"_s, u"A"_s, u"B"_s}));

    reports::BorderouContracteTarlale(engine, *db, env, Today, ui);
    EXPECT_EQ((QStringList{text(5, 6), text(5, 7), text(5, 8), text(5, 9)}),
              (QStringList{u"2"_s, u"9"_s, u"10"_s, u"LIVADA"_s}));
    // One line per contract, by date: number/suffix, duration, surfaces per tarla.
    EXPECT_EQ(text(6, 4), u"12/B"_s);
    // From 1 March 2024 to 1 January 2029 there are four years and ten months, shown as 5; the
    // contract of 5 January to 31 December 2025 shows 1.
    EXPECT_EQ(number(6, 5), 5);
    EXPECT_DOUBLE_EQ(number(6, 6), 0.5);
    EXPECT_DOUBLE_EQ(number(6, 8), 1);
    EXPECT_EQ(text(7, 4), u"13"_s);
    EXPECT_EQ(number(7, 5), 1);
    EXPECT_DOUBLE_EQ(number(7, 7), 3);
    EXPECT_DOUBLE_EQ(number(7, 9), 4);
    EXPECT_EQ(text(8, 2), u"TOTAL"_s);
    EXPECT_EQ(engine.ColumnWidth(6), engine.ColumnWidth(5));
    EXPECT_TRUE(QDir(env.programFolder).entryList(QDir::Files).isEmpty());
}

// The slip's rows: a tarla where all of a contract's parcels lie without a surface has no value
// (NULL); a tarla without a surface beside others of the contract has 0.
TEST_F(ContractReports, tarlaSlipRowsLeaveNullATarlaWithoutSurfaces) {
    const int a = contract({{u"DATACON"_s, QDate(2024, 3, 1)}});
    const int b = contract({{u"DATACON"_s, QDate(2024, 4, 1)}});
    parcel(a, {{u"TARLANR"_s, u"4"_s}});
    parcel(b, {{u"TARLANR"_s, u"4"_s}});
    parcel(b, {{u"TARLANR"_s, u"5"_s}, {u"SUPRAF"_s, 2}});
    QStringList tarlas;
    // The call also fills tarlas with the headings in column order. Column Tn of the rows, after
    // the five fixed ones, belongs to tarlas[n], so the two must be used together.
    const store::CompactRows rows = reports::tarlaSlipRows(*db, env, Today, tarlas, ui);
    EXPECT_EQ(tarlas, (QStringList{u"4"_s, u"5"_s}));
    EXPECT_EQ(rows.names().mid(5), (QStringList{u"T0"_s, u"T1"_s}));
    ASSERT_EQ(rows.rowCount(), 2);
    // The figures are those of a sum in which a parcel counts 0 in tarlas other than its own and a
    // missing surface is skipped. The first contract has only a missing surface in tarla 4, hence
    // no value there and 0 in tarla 5; the second gets 0 in tarla 4 from its parcel in tarla 5.
    EXPECT_FALSE(rows.value(0, 5).isValid());
    EXPECT_EQ(rows.value(0, 6), QVariant(0.0));
    EXPECT_EQ(rows.value(1, 5), QVariant(0.0));
    EXPECT_EQ(rows.value(1, 6), QVariant(2.0));
    EXPECT_TRUE(leftovers(u"Tmp"_s).isEmpty());
}

TEST_F(ContractReports, emptyCasesGiveASheetWithoutLines) {
    contract({{u"EXPIRA"_s, Today}}); // expires today: none in force after today
    reports::BorderouContracteTarlale(engine, *db, env, Today, ui);
    // With no contract lines, TOTAL moves up to row 6, where the first line would stand. In the
    // block slip below it stays in row 9.
    EXPECT_EQ(text(6, 2), u"TOTAL"_s);
    EXPECT_EQ(text(5, 6), QString()); // no tarla heading
    EXPECT_EQ(text(6, 1), QString()); // and no line
    engine.close();

    reports::TExportXLSModel blocks(ui, env.programFolder);
    reports::BorderouContracteBlocurifizice(blocks, *db, env, u"COMUNA X"_s,
                                            {{}, {}, {}, Today.addYears(-20)}, ui);
    EXPECT_EQ(blocks.ReadCell(8, 5).toString(), QString()); // the line's "/" went with it
    EXPECT_EQ(blocks.ReadCell(9, 11).toString(), u"TOTAL"_s);
    EXPECT_TRUE(QDir(env.programFolder).entryList(QDir::Files).isEmpty());
}

// Blocks become columns from 13 on in numeric order, 3, 5, 7, though they were inserted as 7, 3,
// 3, 5. The two parcels of block 3 join into 2 + 2 = 4 on their contract's line.
TEST_F(ContractReports, blockSlipOneLinePerContractWithAColumnPerBlock) {
    const int a = contract({{u"NRCON"_s, 1},
                            {u"NRCPER"_s, u"A"_s},
                            {u"SUPRAFT"_s, 5},
                            {u"DATACON"_s, QDate(2020, 1, 10)}});
    const int b =
        contract({{u"NRCON"_s, 2}, {u"DATACON"_s, QDate(2021, 1, 10)}, {u"NUME2"_s, u"ALT SRL"_s}});
    parcel(a, {{u"BLOCF"_s, 7}, {u"SUPRAF"_s, 1}, {u"LOCALIT"_s, u"LUNCA"_s}});
    parcel(a, {{u"BLOCF"_s, 3}, {u"SUPRAF"_s, 2}, {u"LOCALIT"_s, u"LUNCA"_s}});
    parcel(a, {{u"BLOCF"_s, 3}, {u"SUPRAF"_s, 2}, {u"LOCALIT"_s, u"LUNCA"_s}});
    parcel(b, {{u"BLOCF"_s, 5}, {u"SUPRAF"_s, 4}, {u"LOCALIT"_s, u"DEAL"_s}});
    reports::BorderouContracteBlocurifizice(engine, *db, env, u"COMUNA X"_s, {{}, {}, {}, Today},
                                            ui);
    EXPECT_EQ(text(1, 1), u"COMUNA X"_s);
    // A choice left empty is printed as this text in the sheet's heading.
    EXPECT_EQ(text(3, 3), u"* indiferent *"_s);
    EXPECT_EQ(text(4, 3), u"* indiferent *"_s);
    EXPECT_EQ((QList<double>{number(7, 13), number(7, 14), number(7, 15)}),
              (QList<double>{3, 5, 7}));
    EXPECT_EQ(text(8, 4), u"1"_s);
    EXPECT_EQ(text(8, 6), u"A"_s);
    // The sheet holds dates as day serials, which are the Julian day less 2415019: 10 January 2020
    // is 2458859 - 2415019 = 43840.
    EXPECT_EQ(number(8, 7), QDate(2020, 1, 10).toJulianDay() - 2415019);
    EXPECT_DOUBLE_EQ(number(8, 12), 5);
    EXPECT_DOUBLE_EQ(number(8, 13), 4);
    EXPECT_DOUBLE_EQ(number(8, 15), 1);
    EXPECT_EQ(number(9, 1), 2);
    EXPECT_DOUBLE_EQ(number(9, 14), 4);
    engine.close();

    // One block: its column, the model's second one hidden; a blank date stays an empty cell.
    insert(u"Contract"_s, {{u"IDCON"_s, 99},
                           {u"NRCON"_s, 99},
                           {u"TIPCON"_s, u"ARENDA"_s},
                           {u"DATACON"_s, QDate(2020, 1, 1)},
                           {u"EXPIRA"_s, QDate(2030, 1, 1)},
                           {u"NUME2"_s, u"UNU SRL"_s}});
    parcel(99, {{u"BLOCF"_s, 8}, {u"SUPRAF"_s, 1}});
    reports::TExportXLSModel one(ui, env.programFolder);
    // The first choice filters by lessee, so the contracts inserted earlier stay out and block 8
    // is the only column.
    reports::BorderouContracteBlocurifizice(one, *db, env, u"U"_s, {u"UNU SRL"_s, {}, {}, Today},
                                            ui);
    EXPECT_EQ(one.ReadCell(7, 13).toDouble(), 8);
    EXPECT_EQ(one.ColumnWidth(14), 0);
    EXPECT_FALSE(one.ReadCell(8, 11).isValid());
    EXPECT_DOUBLE_EQ(one.ReadCell(8, 13).toDouble(), 1);
    EXPECT_EQ(one.ReadCell(9, 11).toString(), u"TOTAL"_s);
}

// The surfaces 1, 2, 4 and 8 show by their sum which contracts were counted. On 1 January 2025
// both reports take the contract ending that day and the one starting that day, and leave out the
// one starting a day later. The COMODAT contract is missing from the audit but present in the
// lessor summary.
TEST_F(ContractReports, auditAndLessorSummaryTakeTheContractsOfTheirDays) {
    contract({{u"NUME1"_s, u"A"_s}, {u"EXPIRA"_s, QDate(2025, 1, 1)}, {u"SUPRAFT"_s, 1}});
    contract({{u"NUME1"_s, u"A"_s}, {u"DATACON"_s, QDate(2025, 1, 1)}, {u"SUPRAFT"_s, 2}});
    contract({{u"NUME1"_s, u"B"_s}, {u"DATACON"_s, QDate(2025, 1, 2)}, {u"SUPRAFT"_s, 4}});
    contract({{u"NUME1"_s, u"C"_s}, {u"TIPCON"_s, u"COMODAT"_s}, {u"SUPRAFT"_s, 8}});
    const QDate day(2025, 1, 1);
    reports::RaportCurteadeConturi(engine, *db, env, u"COMUNA X"_s, day, day);
    EXPECT_EQ(text(1, 3), u"COMUNA X"_s);
    EXPECT_EQ(text(8, 2), u"A"_s);
    EXPECT_EQ(text(9, 2), u"A"_s);
    EXPECT_EQ(text(10, 7), u"TOTAL"_s);
    engine.close();

    reports::TExportXLSModel lessors(ui, env.programFolder);
    reports::Centralizatorpearendatori(lessors, *db, env, day);
    EXPECT_EQ(lessors.ReadCell(6, 2).toString(), u"A"_s);
    // 1 + 2: the two contracts of lessor A are joined into one line here, while the audit lists
    // them separately.
    EXPECT_DOUBLE_EQ(lessors.ReadCell(6, 4).toDouble(), 3);
    EXPECT_EQ(lessors.ReadCell(7, 2).toString(), u"C"_s);
    EXPECT_EQ(lessors.ReadCell(8, 3).toString(), u"TOTAL"_s);
    EXPECT_TRUE(leftovers(u"CenArend"_s).isEmpty());
}

} // namespace

// The surfaces a report adds up in memory must be the numbers its work table would give back.
TEST_F(ContractReports, storedDecimalIsWhatAWorkTableColumnGivesBack) {
    // The values sit on or near halves of the fourth decimal, where binary fractions decide the
    // rounding, with negative ones and some that round to zero.
    const std::vector<double> values{0,       1.5,      0.1 + 0.2, 1.23455,  1.23445, 9.99995,
                                     -2.5e-5, -1.23455, 1e-9,      12345.67, 0.00005, 2.00015};
    reports::WorkTable work(*db, env, u"Dec"_s, u".dbf"_s, u"N DECIMAL(6,0), V DECIMAL(10,4)"_s);
    for (std::size_t i = 0; i < values.size(); ++i)
        db->execute(u"INSERT INTO %1 (N, V) VALUES (?, ?)"_s.arg(work.name()),
                    {qint64(i), values[i]});
    // N holds each value's index, so ordering by it pairs row i with values[i].
    const store::ResultSet back = db->query(u"SELECT N, V FROM %1 ORDER BY N"_s.arg(work.name()));
    ASSERT_EQ(back.rowCount(), int(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        const double stored = back.rows[int(i)][1].toDouble();
        const double mine = reports::storedDecimal(values[i], 4);
        // The bytes are compared because == would accept 0.0 for -0.0, which can differ when a
        // small negative such as -2.5e-5 is rounded to four decimals.
        EXPECT_EQ(std::memcmp(&stored, &mine, sizeof stored), 0) << stored << " vs " << mine;
    }
    // Halves go away from zero, not to the nearest even number, which would give 2 and -2.
    EXPECT_DOUBLE_EQ(reports::storedDecimal(2.5, 0), 3);
    EXPECT_DOUBLE_EQ(reports::storedDecimal(-2.5, 0), -3);
}
