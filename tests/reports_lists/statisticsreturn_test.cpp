// The statistics return: the leases of the year, one row per contract, locality and category
// code of at least one hectare, the rent and period texts, the filled .xlsx model, and the work
// table removed on every path.
#include "listsfixture.h"

#include "reports/statisticsreturn.h"
#include "sql/dberror.h"
#include "xls/workbook.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Statistics : ListsFixture {
    void SetUp() override {
        ListsFixture::SetUp();
        // Registered in December of the year.
        const int a = contract({{u"NRCON"_s, 1},
                                {u"DATAINREG"_s, QDate(2024, 12, 15)},
                                {u"EXPIRA"_s, QDate(2030, 1, 10)}});
        parcel(a, {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 1.2}});
        // Expired on 1 January of the year, rent in kind; arable 0.6 ha stays under a hectare,
        // pasture and hay meadow together (code 2) pass it.
        const int b = contract({{u"NRCON"_s, 2},
                                {u"DATAINREG"_s, QDate(2019, 1, 1)},
                                {u"EXPIRA"_s, QDate(2024, 1, 1)},
                                {u"TIPPLATA"_s, u"KG/HA"_s}});
        parcel(b, {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 0.6}});
        parcel(
            b,
            {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 0.3}, {u"CATEG"_s, u"Pasuni naturale"_s}});
        parcel(
            b,
            {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 1.0}, {u"CATEG"_s, u"Fanete naturale"_s}});
        // Registered on 1 January of the next year; not a lease.
        parcel(contract({{u"NRCON"_s, 3}, {u"DATAINREG"_s, QDate(2025, 1, 1)}}),
               {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 5.0}});
        parcel(contract({{u"NRCON"_s, 4}, {u"TIPCON"_s, u"COMODAT"_s}}),
               {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 5.0}});
        // 0.7 + 0.2 + 0.1 ha of three categories of code 2 is one hectare; another locality is
        // another row.
        const int e = contract({{u"NRCON"_s, 5}, {u"VALOARE"_s, 312.5}});
        parcel(
            e,
            {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 0.7}, {u"CATEG"_s, u"Pasuni naturale"_s}});
        parcel(
            e,
            {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 0.2}, {u"CATEG"_s, u"Fanete naturale"_s}});
        parcel(e, {{u"LOCALIT"_s, u"LUNCA"_s}, {u"SUPRAF"_s, 0.1}, {u"CATEG"_s, u"Paduri"_s}});
        parcel(e, {{u"LOCALIT"_s, u"ALTA"_s}, {u"SUPRAF"_s, 1.0}});
    }
};

TEST_F(Statistics, rowsOfTheYearAboveOneHectarePerCategoryCode) {
    const store::ResultSet rows = reports::statisticsRows(*db, env, u"IASI"_s, 2024);
    const QList<QVariantList> expected{
        {u"IASI"_s, u"ALTA"_s, 5, u"15.01.2020 - 10.01.2030"_s, 1.0, u"312.5"_s, 1},
        {u"IASI"_s, u"LUNCA"_s, 1, u"15.12.2024 - 10.01.2030"_s, 1.2, u"500"_s, 1},
        {u"IASI"_s, u"LUNCA"_s, 2, u"01.01.2019 - 01.01.2024"_s, 1.3, u"500 KG/HA"_s, 2},
        {u"IASI"_s, u"LUNCA"_s, 5, u"15.01.2020 - 10.01.2030"_s, 1.0, u"312.5"_s, 2},
    };
    ASSERT_EQ(rows.rowCount(), expected.size());
    const QStringList names{u"JUD1"_s,    u"LOC1"_s,  u"NRCON"_s, u"PER"_s,
                            u"SUPRAFT"_s, u"REDEV"_s, u"CATEGN"_s};
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < names.size(); ++c) {
            const QVariant got = rows.value(r, names[c]);
            const QVariant want = expected[r][c];
            if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::Int)
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble())
                    << r << ' ' << names[c].toStdString();
            else
                EXPECT_EQ(got.toString(), want.toString()) << r << ' ' << names[c].toStdString();
        }
    EXPECT_EQ(leftovers(u"Statis"_s), QStringList());
}

TEST_F(Statistics, yearBoundsDecideWhichContractsCount) {
    struct Case {
        int year;
        QList<qint64> numbers;
    };
    // 2025: contract 3 (registered 1 January 2025) joins; contract 2 (expired 2024) leaves.
    const std::vector<Case> cases{{2024, {5, 1, 2, 5}}, {2025, {5, 1, 3, 5}}, {2019, {2}}};
    for (const Case& c : cases) {
        const store::ResultSet rows = reports::statisticsRows(*db, env, u"IASI"_s, c.year);
        QList<qint64> numbers;
        for (int r = 0; r < rows.rowCount(); ++r)
            numbers << rows.value(r, u"NRCON"_s).toLongLong();
        EXPECT_EQ(numbers, c.numbers) << c.year;
    }
}

TEST_F(Statistics, theReturnFillsTheSecondSheetOfTheXlsxModel) {
    const QString out = dir.filePath(u"retur.xlsx"_s);
    for (int year : {2024, 1990}) {
        QFile::remove(out);
        reports::TExpXLSOLE engine(ui, [&](const QString&, const QString&) { return out; });
        reports::StatisticaRaport(engine, *db, env, u"IASI"_s, year);
        engine.Finish(false);
        auto book = xls::Workbook::open(out.toStdString());
        ASSERT_EQ(book->format(), xls::FileFormat::Xlsx);
        EXPECT_EQ(book->sheetName(1), "Cap1-Pret teren agricol");
        const xls::Sheet& s = book->sheet(2);
        if (year == 2024) {
            EXPECT_EQ(s.cell(7, 1).number, 1);
            EXPECT_EQ(s.cell(7, 2).toText(), "IASI");
            EXPECT_EQ(s.cell(9, 8).toText(), "500 KG/HA");
            EXPECT_EQ(s.cell(9, 7).number, 2);
            EXPECT_EQ(s.cell(10, 4).number, 5);
            EXPECT_EQ(s.cell(11, 2).toText(), "");
        } else {
            // No lease that year: the marker row shows no markers.
            for (int c = 1; c <= 9; ++c)
                EXPECT_EQ(s.cell(7, c).toText(), "") << c;
        }
    }
    EXPECT_EQ(leftovers(u"Statis"_s), QStringList());
}

TEST_F(Statistics, theWorkTableGoesAlsoWhenAStatementFails) {
    ASSERT_TRUE(QFile::remove(db->tableFile(u"Parcele"_s)));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            reports::statisticsRows(*db, env, u"IASI"_s, 2024);
            ADD_FAILURE() << "no error";
        } catch (const store::DbError& e) {
            // The second attempt fails on the table again, not on a folder left attached.
            EXPECT_TRUE(e.message().contains(u"Parcele"_s)) << e.message().toStdString();
        }
        EXPECT_EQ(leftovers(u"Statis"_s), QStringList());
    }
}

} // namespace
