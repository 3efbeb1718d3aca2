// The tarla slip past an .xls sheet's rows: filled into the model's .xlsx twin with the one line
// the long lists give, every line and the TOTAL row right when the saved workbook is read back;
// up to the sheet's last row it stays an .xls and says nothing.
#include "paymentsfixture.h"

#include "reports/tarlaslip.h"
#include "reports/texportxlsmodel.h"
#include "xls/workbook.h"

#include <QDir>

#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int FirstLine = 6;  // the model's marker row
constexpr int FirstTarla = 6; // F
const QDate Today(2020, 6, 1);
const QStringList Tarlas{u"1"_s, u"2"_s, u"LIVADA"_s};

// The surface of line r in tarla t; none (NULL) for some, as when a contract's parcels there have
// no surface.
std::optional<double> surface(int r, int t) {
    if (t == 1 && r % 7 == 0)
        return std::nullopt;
    return double((r * (t + 3)) % 1000) / 8.0;
}

struct TarlaSlipLong : PaymentsFixture {
    // `count` lines as tarlaSlipRows gives them: CONTRACT, DATACON, NUME1, CNP1, NRANI, T0..T2.
    static store::CompactRows lines(int count) {
        QStringList fields{u"CONTRACT"_s, u"DATACON"_s, u"NUME1"_s, u"CNP1"_s, u"NRANI"_s};
        QList<store::ColumnKind> kinds{store::ColumnKind::Text, store::ColumnKind::Date,
                                       store::ColumnKind::Text, store::ColumnKind::Text,
                                       store::ColumnKind::Integer};
        for (int t = 0; t < Tarlas.size(); ++t) {
            fields << u"T%1"_s.arg(t);
            kinds << store::ColumnKind::Real;
        }
        store::CompactRows rows(fields, kinds);
        rows.resize(count);
        for (int r = 0; r < count; ++r) {
            rows.setValue(r, 0, u"%1/A"_s.arg(r + 1));
            rows.setValue(r, 1, QDate(2019, 1, 1).addDays(r % 500));
            rows.setValue(r, 2, u"POPESCU ION %1"_s.arg(r));
            rows.setValue(r, 3, u"1%1"_s.arg(r, 12, 10, QChar(u'0')));
            rows.setInteger(r, 4, 1 + r % 9);
            for (int t = 0; t < Tarlas.size(); ++t) {
                if (const auto s = surface(r, t))
                    rows.setReal(r, 5 + t, *s);
                else
                    rows.setNull(r, 5 + t);
            }
        }
        return rows;
    }
};

TEST_F(TarlaSlipLong, pastTheXlsSheetTheSlipIsAnXlsxWithEveryLineAndItsTotals) {
    constexpr int count = 70000;
    reports::TExportXLSModel engine(ui, env.programFolder);
    reports::fillTarlaSlip(engine, env, lines(count), Tarlas, Today);
    ASSERT_TRUE(engine.modelIsXlsx());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].heading, u"Borderou Contracte - Tarlale"_s);
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(ui.lastText(), u"Lista are 70000 randuri, mai multe decat incap intr-o foaie .xls "
                             "(65536): raportul este scris ca registru .xlsx."_s);
    const QString result = engine.SaveAndShow();
    ASSERT_EQ(result, env.programFolder + u"/Rap0.xlsx"_s);

    auto book = xls::Workbook::open(result.toStdString());
    ASSERT_EQ(book->format(), xls::FileFormat::Xlsx);
    const xls::Sheet& s = book->sheet(1);
    EXPECT_EQ(s.cell(3, 5).toText(), "PE TARLALE,     la data de 01.06.2020");
    for (int t = 0; t < Tarlas.size(); ++t)
        EXPECT_EQ(s.cell(5, FirstTarla + t).toText(), Tarlas[t].toStdString()) << t;
    std::vector<double> sums(std::size_t(Tarlas.size()));
    for (int r = 0; r < count; ++r) {
        const int row = FirstLine + r;
        ASSERT_EQ(s.cell(row, 1).number, r + 1) << row;
        ASSERT_EQ(s.cell(row, 2).toText(), u"POPESCU ION %1"_s.arg(r).toStdString()) << row;
        ASSERT_EQ(s.cell(row, 4).toText(), u"%1/A"_s.arg(r + 1).toStdString()) << row;
        ASSERT_EQ(s.cell(row, 5).number, 1 + r % 9) << row;
        for (int t = 0; t < Tarlas.size(); ++t) {
            const xls::Cell c = s.cell(row, FirstTarla + t);
            const double want = surface(r, t).value_or(0);
            if (want == 0) { // no surface or none there: a dash, as the lists show a zero
                ASSERT_EQ(c.toText(), "-") << row << " " << t;
            } else {
                ASSERT_EQ(c.kind, xls::CellKind::Number) << row << " " << t;
                ASSERT_EQ(c.number, want) << row << " " << t;
                sums[std::size_t(t)] += want;
            }
        }
    }
    // The TOTAL row follows the last line, each tarla's formula cached with its sum.
    const int total = FirstLine + count;
    EXPECT_EQ(s.cell(total, 2).toText(), "TOTAL");
    EXPECT_EQ(s.cell(total - 1, 2).toText(), u"POPESCU ION %1"_s.arg(count - 1).toStdString());
    for (int t = 0; t < Tarlas.size(); ++t) {
        const xls::Cell c = s.cell(total, FirstTarla + t);
        EXPECT_TRUE(c.formula) << t;
        EXPECT_NEAR(c.number, sums[std::size_t(t)], 1e-6) << t;
    }
    EXPECT_EQ(s.cell(total + 1, 2).toText(), "");
    // Only the result is left in the program folder: no model copy, no twin copy.
    EXPECT_EQ(QDir(env.programFolder).entryList(QDir::Files), QStringList{u"Rap0.xlsx"_s});
}

TEST_F(TarlaSlipLong, theSlipStaysAnXlsUpToTheLinesTheSheetCanTake) {
    // The model's sheet uses 7 rows (the TOTAL row below the marker row); the sheet holds the
    // marker row beside its copies while they are inserted.
    struct Case {
        int count;
        bool xlsx;
    };
    for (const Case& c : std::vector<Case>{{65529, false}, {65530, true}}) {
        SCOPED_TRACE(c.count);
        ui.messages.clear();
        reports::TExportXLSModel engine(ui, env.programFolder);
        reports::fillTarlaSlip(engine, env, lines(c.count), Tarlas, Today);
        EXPECT_EQ(engine.modelIsXlsx(), c.xlsx);
        EXPECT_EQ(ui.messages.size(), c.xlsx ? 1 : 0);
        EXPECT_EQ(engine.ReadCell(FirstLine + c.count - 1, 1).toDouble(), c.count);
        EXPECT_EQ(engine.ReadCell(FirstLine + c.count, 2).toString(), u"TOTAL"_s);
        engine.close();
    }
}

} // namespace
