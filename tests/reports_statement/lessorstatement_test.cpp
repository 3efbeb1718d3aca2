// "Fisa arendator" made by the report command on a generated commune where one lessor (by CNP)
// holds several contracts: every amount of the workbook against the balance of those contracts
// and against sums of the raw rows worked out here, the parcels and surfaces against SQL, and
// the refusals.
#include "admin/reportcommand.h"
#include "datagen/generator.h"
#include "payments/balance.h"
#include "sql/database.h"
#include "store/tables.h"
#include "xls/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto Cnp = "1750505226701";

// Money in bani, so that comparisons are exact.
qint64 bani(double lei) {
    return std::llround(lei * 100);
}

// A cell as a number; the engine writes "-" for zero.
double number(const xls::Sheet& sheet, int row, int column) {
    const xls::Cell c = sheet.cell(row, column);
    if (c.kind == xls::CellKind::Number)
        return c.number;
    EXPECT_TRUE(c.kind == xls::CellKind::Empty || c.toText() == "-")
        << "row " << row << " column " << column << ": " << c.toText();
    return 0;
}
QString text(const xls::Sheet& sheet, int row, int column) {
    return QString::fromStdString(sheet.cell(row, column).toText());
}

struct Statement : ::testing::Test {
    QTemporaryDir dir;
    QString data;
    std::unique_ptr<store::Database> db;
    std::string out, err;
    QList<qint64> ids; // the lessor's contracts

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        data = dir.filePath(u"Data"_s);
        QDir().mkpath(data);
        datagen::Options o;
        o.contracts = 40;
        o.parcelsPerContract = 3;
        o.seed = 34;
        o.paymentYears = 3;
        datagen::generate(data, o);
        db = std::make_unique<store::Database>(data);
        // Four contracts become one lessor's; one of them loses its parcels, another gets a
        // payment that leaves it owing nothing and a due without a price (gross = net).
        for (const qint64 id : {3, 11, 12, 30})
            ids << id;
        for (const qint64 id : ids)
            db->execute(u"UPDATE Contract SET CNP1 = ? WHERE IDCON = ?"_s,
                        {QString::fromLatin1(Cnp), id});
        db->execute(u"DELETE FROM Parcele WHERE IDCON = 12"_s);
        db->execute(u"INSERT INTO Plati2 (IDCON, IDPLATA, TIPPLATA, DOCJUS, ANAFERENT, BUC, PRETU, "
                    "DEPLATA, PLATA) VALUES (30, 900001, 0, 'FARA PRET', 2019, 0, 0, 123.45, 0)"_s);
        // The same name under another code is another lessor.
        db->execute(u"UPDATE Contract SET NUME1 = (SELECT NUME1 FROM Contract WHERE IDCON = 3) "
                    "WHERE IDCON = 5"_s);
    }

    int run(QStringList words) {
        std::ostringstream o, e;
        const int code = admin::reportCommand(words, o, e);
        out = o.str();
        err = e.str();
        return code;
    }
};

TEST_F(Statement, everyFigureMatchesTheBalanceAndTheRows) {
    const QString result = dir.filePath(u"fisa.xls"_s);
    ASSERT_EQ(run({u"fisa-arendator"_s, data, result, u"--cnp"_s, QString::fromLatin1(Cnp),
                   u"--date"_s, u"2026-02-03"_s}),
              0)
        << err;
    const auto book = xls::Workbook::open(result.toStdString());
    ASSERT_EQ(book->sheetCount(), 2);

    // The label each contract of the lessor is printed with.
    QHash<QString, qint64> idOfLabel;
    for (const qint64 id : ids) {
        const store::ResultSet r =
            db->query(u"SELECT NRCON, NRCPER FROM Contract WHERE IDCON = ?"_s, {id});
        const QString suffix = r.rows[0][1].toString().trimmed();
        const QString label = QString::number(r.rows[0][0].toLongLong()) +
                              (suffix.isEmpty() ? u""_s : u"/"_s + suffix);
        ASSERT_FALSE(idOfLabel.contains(label)) << "two contracts print as " << label.toStdString();
        idOfLabel.insert(label, id);
    }

    // Within a year the contracts follow their date, then their number (then their id).
    QList<qint64> order = ids;
    {
        QHash<qint64, std::tuple<QDate, qint64, qint64>> keyOf;
        for (const qint64 id : ids) {
            const store::ResultSet r =
                db->query(u"SELECT DATACON, NRCON FROM Contract WHERE IDCON = ?"_s, {id});
            keyOf.insert(id, {r.rows[0][0].toDate(), r.rows[0][1].toLongLong(), id});
        }
        std::sort(order.begin(), order.end(),
                  [&](qint64 a, qint64 b) { return keyOf.value(a) < keyOf.value(b); });
    }

    // The amounts per year and contract worked out here from the raw rows, keyed by the year
    // and the contract's place in that order.
    struct Sums {
        qint64 gross = 0, net = 0, paid = 0;
    };
    std::map<std::pair<int, qsizetype>, Sums> expected;
    for (const qint64 id : ids) {
        const store::ResultSet rows = db->query(
            u"SELECT ANAFERENT, BUC, PRETU, DEPLATA, PLATA FROM Plati2 WHERE IDCON = ?"_s, {id});
        for (const QVariantList& r : rows.rows) {
            Sums& s = expected[{r[0].toInt(), order.indexOf(id)}];
            const qint64 net = bani(r[3].toDouble());
            if (net != 0)
                s.gross += std::max(
                    qint64(std::floor(r[1].toDouble() * r[2].toDouble() + 0.5)) * 100, net);
            s.net += net;
            s.paid += bani(r[4].toDouble());
        }
    }
    ASSERT_GT(expected.size(), ids.size()); // several years

    const xls::Sheet& sums = book->sheet(2);
    EXPECT_TRUE(text(sums, 1, 1).endsWith(u", CNP/CUI "_s + QString::fromLatin1(Cnp)));
    std::map<qint64, Sums> perContract;
    int row = 5;
    for (const auto& [key, want] : expected) {
        SCOPED_TRACE(row);
        EXPECT_EQ(int(number(sums, row, 1)), key.first);
        const qint64 id = order.at(key.second);
        EXPECT_EQ(idOfLabel.value(text(sums, row, 2), -1), id);
        const qint64 gross = bani(number(sums, row, 3)), withheld = bani(number(sums, row, 4)),
                     net = bani(number(sums, row, 5)), paid = bani(number(sums, row, 6)),
                     rest = bani(number(sums, row, 7));
        EXPECT_EQ(gross, want.gross);
        EXPECT_EQ(withheld, want.gross - want.net);
        EXPECT_EQ(net, want.net);
        EXPECT_EQ(paid, want.paid);
        EXPECT_EQ(rest, want.net - want.paid);
        Sums& c = perContract[id];
        c.net += net;
        c.paid += paid;
        ++row;
    }
    EXPECT_EQ(text(sums, row, 2), u"TOTAL"_s);

    // Summed over the years, each contract is what the balance says.
    for (const qint64 id : ids) {
        const QList<payments::ContractBalance> b = payments::contractBalances(*db, id);
        ASSERT_EQ(b.size(), 1);
        EXPECT_EQ(perContract[id].net, bani(b[0].due)) << id;
        EXPECT_EQ(perContract[id].paid, bani(b[0].paid)) << id;
        EXPECT_EQ(perContract[id].net - perContract[id].paid, bani(b[0].remaining)) << id;
    }

    // The first sheet: the lessor, then one row per parcel (one for the contract without).
    const xls::Sheet& contracts = book->sheet(1);
    // The name is the one of the lessor's latest contract.
    QDate latest;
    QString name;
    for (const qint64 id : ids) {
        const store::ResultSet r =
            db->query(u"SELECT DATACON, NUME1 FROM Contract WHERE IDCON = ?"_s, {id});
        if (!latest.isValid() || r.rows[0][0].toDate() >= latest) {
            latest = r.rows[0][0].toDate();
            name = r.rows[0][1].toString();
        }
    }
    EXPECT_EQ(text(contracts, 4, 3), name);
    EXPECT_TRUE(text(sums, 1, 1).startsWith(name));
    EXPECT_EQ(text(contracts, 5, 3), QString::fromLatin1(Cnp));
    EXPECT_EQ(text(contracts, 7, 3), u"03.02.2026"_s);
    const qint64 parcels =
        db->scalar(u"SELECT COUNT(*) FROM Parcele P JOIN Contract C ON C.IDCON = P.IDCON WHERE "
                   "C.CNP1 = ?"_s,
                   {QString::fromLatin1(Cnp)})
            .toLongLong();
    const double surface =
        db->scalar(u"SELECT SUM(P.SUPRAF) FROM Parcele P JOIN Contract C ON C.IDCON = P.IDCON "
                   "WHERE C.CNP1 = ?"_s,
                   {QString::fromLatin1(Cnp)})
            .toDouble();
    const int first = 10, last = first + int(parcels); // + 1 row for the contract without
    double shown = 0;
    QHash<qint64, int> rowsOf;
    for (int r = first; r <= last; ++r) {
        EXPECT_EQ(int(number(contracts, r, 1)), r - first + 1);
        rowsOf[idOfLabel.value(text(contracts, r, 2), -1)]++;
        shown += number(contracts, r, 8);
    }
    EXPECT_EQ(text(contracts, last + 1, 7), u"TOTAL"_s);
    EXPECT_NEAR(shown, surface, 1e-9);
    EXPECT_EQ(rowsOf.value(12), 1);
    EXPECT_FALSE(rowsOf.contains(-1)); // only the lessor's contracts
    EXPECT_EQ(rowsOf.size(), ids.size());
}

TEST_F(Statement, refusalsLeaveNoFile) {
    const QString result = dir.filePath(u"fisa.xls"_s);
    const struct {
        QStringList extra;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "needs --cnp"},
        {{u"--cnp"_s, u"  "_s}, 2, "needs --cnp"},
        {{u"--cnp"_s, u"1111111111111"_s},
         1,
         "Nu exista contracte cu CNP/Cod fiscal 1111111111111"},
        {{u"--cnp"_s, u"' OR 1=1 --"_s}, 1, "Nu exista contracte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_EQ(run(QStringList{u"fisa-arendator"_s, data, result} + c.extra), c.code);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_FALSE(QFileInfo::exists(result));
    }
}

} // namespace
