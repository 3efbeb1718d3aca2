// Every workbook the side actions make, opened by LibreOffice with its formulas recalculated:
// the totals must be the sums of the data, and each surface difference the row's own.
#include "sidefixture.h"

#include "contracts/registerexports.h"
#include "contracts/surfacecheck.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the exports and the surface check over twelve prepared contracts and reads each workbook
// back through LibreOffice, so the totals compared are freshly computed formula results. SetUp
// adds up the expected sums in surfaces and values while it inserts the contracts, and keeps in
// withParcels the last contract that received parcels. The other expected figures come from the
// database or from SurfaceCheck's own rows. The last test replaces the prepared contracts with its
// own.
struct LibreOffice : SideFixture {
    std::unique_ptr<contracts::RegisterExports> exports;
    double surfaces = 0, values = 0;
    qint64 withParcels = 0;

    void SetUp() override {
        SideFixture::SetUp();
        exports = std::make_unique<contracts::RegisterExports>(*db, env, ui, u"PRIMARIA"_s);
        // The shell returns non-zero when soffice is not on the path. The skip leaves SetUp at
        // once, and the test body does not run.
        if (QProcess::execute(u"/bin/sh"_s, {u"-c"_s, u"command -v soffice >/dev/null"_s}) != 0)
            GTEST_SKIP() << "no LibreOffice";
        // Twelve contracts; every third without parcels; one duplicate description.
        qint64 idparc = 0;
        for (int i = 0; i < 12; ++i) {
            // The first two contracts share number, name and dates and differ only in their id, so
            // an export that merged equal descriptions would list eleven rows.
            const qint64 id = addContract(i < 2 ? 1 : i, u"ARENDATOR %1"_s.arg(i < 2 ? 0 : i),
                                          {2020, 1, 1}, {2030, 1, 1});
            // Surfaces run from 1.5 to 4.25 and add up to 34.5. Values are zero for i = 0, 4 and
            // 8, and the rest add up to 5400.
            const double supraft = 1.5 + 0.25 * i, valoare = i % 4 ? 100.0 * i : 0.0;
            db->execute(u"UPDATE Contract SET SUPRAFT = ?, VALOARE = ? WHERE IDCON = ?"_s,
                        {supraft, valoare, id});
            surfaces += supraft;
            values += valoare;
            if (i % 3 == 2)
                continue;
            // Contracts 2, 5, 8 and 11 were skipped above, so this ends as the contract for i =
            // 10, with parcels of 1 and 2.5.
            withParcels = id;
            addParcel(id, ++idparc, 1, u"Arabil"_s);
            addParcel(id, ++idparc, 0.25 * i, u"Vie"_s); // a zero surface for the first
        }
        reg->ShowRegister();
        contracts::RegisterFilter all;
        all.onlyActive = false;
        reg->Filtru(all);
    }

    // A text cell or a missing one reads as 0, so an absent total row fails against any non-zero
    // sum.
    static double cell(const QJsonArray& row, int column) { return row.at(column).toDouble(); }
};

TEST_F(LibreOffice, contractExportTotals) {
    const QJsonArray rows = readWorkbook(exports->ExpConBClick(*reg), true);
    const QList<QJsonArray> listed = listedRows(rows);
    ASSERT_EQ(listed.size(), 12);
    EXPECT_DOUBLE_EQ(cell(listed.last(), 0), 12);
    EXPECT_NEAR(cell(totalRow(rows), 18), surfaces, 1e-9);
    EXPECT_NEAR(cell(totalRow(rows), 19), values, 1e-9);
}

TEST_F(LibreOffice, nominalTableTotal) {
    const QJsonArray rows = readWorkbook(exports->TabConBClick(*reg), true);
    const QList<QJsonArray> listed = listedRows(rows);
    ASSERT_EQ(listed.size(), 12);
    // Eight contracts have parcels: 8 × 1 + 0.25 × 40 = 18.
    double parcels = db->scalar(u"SELECT SUM(SUPRAF) FROM Parcele"_s).toDouble(), listedSum = 0;
    for (const QJsonArray& r : listed)
        listedSum += r.at(4).isDouble() ? r.at(4).toDouble() : 0;
    // The rows are summed separately from the total cell, which tells a wrong row apart from a
    // wrong formula.
    EXPECT_NEAR(listedSum, parcels, 1e-9);
    EXPECT_NEAR(cell(totalRow(rows), 4), parcels, 1e-9);
}

TEST_F(LibreOffice, parcelExportTotal) {
    ASSERT_TRUE(reg->selectContractById(withParcels));
    const QJsonArray rows = readWorkbook(exports->ExpParcXLSBClick(*reg), true);
    ASSERT_EQ(listedRows(rows).size(), 2);
    // For this contract the total is 1 + 2.5 = 3.5.
    EXPECT_NEAR(
        cell(totalRow(rows), 8),
        db->scalar(u"SELECT SUM(SUPRAF) FROM Parcele WHERE IDCON = ?"_s, {withParcels}).toDouble(),
        1e-9);
}

TEST_F(LibreOffice, surfaceCheckDifferencesAndTotals) {
    const store::ResultSet data = contracts::SurfaceCheck(*db, env, ui).rows();
    const QJsonArray rows = readWorkbook(contracts::SurfaceCheck(*db, env, ui).CheckSup(), true);
    const QList<QJsonArray> listed = listedRows(rows);
    // Rows are paired by position below, so both lists must have the same length.
    ASSERT_EQ(listed.size(), data.rowCount());
    double contract = 0, parcels = 0;
    for (int i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        const double a = data.value(i, u"SUPRAFT"_s).toDouble();
        const double b = data.value(i, u"SUPPARC"_s).toDouble();
        // An error text in the cell would read as 0 and pass wherever the two surfaces agree, so
        // the type is checked first.
        ASSERT_TRUE(listed[i].at(9).isDouble()) << listed[i].at(9).toString().toStdString();
        EXPECT_NEAR(cell(listed[i], 9), a - b, 1e-9);
        contract += a;
        parcels += b;
    }
    const QJsonArray total = totalRow(rows);
    EXPECT_NEAR(cell(total, 7), contract, 1e-9);
    EXPECT_NEAR(cell(total, 8), parcels, 1e-9);
    EXPECT_NEAR(cell(total, 9), contract - parcels, 1e-9);
}

TEST_F(LibreOffice, surfaceCheckEdgeCases) {
    // 5 against 4.5 gives 0.5; agreeing values give 0; no parcels gives the whole surface.
    db->execute(u"DELETE FROM Contract"_s);
    db->execute(u"DELETE FROM Parcele"_s);
    // Names A to D keep the listed rows in the array's order. C has no parcel at all, while D has
    // one of zero surface; both must give a number.
    const struct {
        const char* name;
        double supraft;
        QList<double> parcels;
        double difference;
    } cases[] = {{"A", 5, {4, 0.5}, 0.5}, {"B", 2, {2}, 0}, {"C", 3, {}, 3}, {"D", 0, {0}, 0}};
    qint64 idparc = 0;
    for (const auto& c : cases) {
        const qint64 id = addContract(1, QLatin1String(c.name), {2020, 1, 1}, {2030, 1, 1});
        // The surface is written straight to the contract, independently of its parcels, which is
        // what makes a difference possible.
        db->execute(u"UPDATE Contract SET SUPRAFT = ? WHERE IDCON = ?"_s, {c.supraft, id});
        for (double s : c.parcels)
            addParcel(id, ++idparc, s, u"Arabil"_s);
    }
    const QList<QJsonArray> listed =
        listedRows(readWorkbook(contracts::SurfaceCheck(*db, env, ui).CheckSup(), true));
    ASSERT_EQ(listed.size(), int(std::size(cases)));
    for (int i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(listed[i].at(9).isDouble()) << listed[i].at(9).toString().toStdString();
        EXPECT_NEAR(cell(listed[i], 9), cases[i].difference, 1e-9);
    }
}

} // namespace
