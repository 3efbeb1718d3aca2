// CompactRows keeps every value exactly as it was given: the kinds it stores in its arrays, the
// markers those arrays use (NULL, kept aside) given as real values, and values of another type
// than their column's, with rows emptied, appended, dropped and grown around them.
#include "sql/compactrows.h"

#include <QDate>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

using store::ColumnKind;
using store::CompactRows;

CompactRows layout() {
    return CompactRows({u"ID"_s, u"NUME"_s, u"SUMA"_s, u"DATA"_s, u"GOL"_s},
                       {ColumnKind::Integer, ColumnKind::Text, ColumnKind::Real, ColumnKind::Date,
                        ColumnKind::Null});
}

// Same type, same value, same null-ness (of the text too).
void expectExactly(const QVariant& got, const QVariant& want, const std::string& what) {
    EXPECT_EQ(got.typeId(), want.typeId()) << what;
    EXPECT_EQ(got.isNull(), want.isNull()) << what;
    EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << what;
    if (want.typeId() == QMetaType::Double && std::isnan(want.toDouble()))
        EXPECT_TRUE(std::isnan(got.toDouble())) << what;
    else
        EXPECT_EQ(got, want) << what;
}

const QList<QVariantList>& rowsOfEveryShape() {
    const qint64 min = std::numeric_limits<qint64>::min();
    static const QList<QVariantList> rows = {
        {qint64(1), u"ION ŞTEFĂNESCU"_s, 12.5, QDate(2024, 2, 29), QVariant()},
        {qint64(2), QString::fromUtf8("", 0), -0.0, QDate(1900, 1, 1), QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        // The arrays' own markers as real values, and values not of the column's type.
        {min, QString(), std::numeric_limits<double>::quiet_NaN(), QDate(), u"x"_s},
        {min + 1, qint64(7), qint64(3), u"2020-01-01"_s, qint64(4)},
        {QVariant(int(5)), u"ION ŞTEFĂNESCU"_s, std::bit_cast<double>(0x7FF8DEAD00000001ull),
         QDate::fromJulianDay(-5), QVariant()},
        {qint64(9), u"ţară"_s, std::bit_cast<double>(0x7FF8DEAD00000002ull),
         QDate::fromJulianDay(0xFFFFFFFELL), 1.5},
    };
    return rows;
}

void expectRows(const CompactRows& rows, const QList<QVariantList>& want) {
    ASSERT_EQ(rows.rowCount(), want.size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariantList got = rows.row(r);
        ASSERT_EQ(got.size(), want[r].size()) << "row " << r;
        for (int c = 0; c < got.size(); ++c) {
            const std::string what = "row " + std::to_string(r) + " column " + std::to_string(c);
            expectExactly(got[c], want[r][c], what);
            expectExactly(rows.value(r, c), want[r][c], what);
        }
    }
}

} // namespace

TEST(CompactRows, givesBackEveryValueAsItWasGiven) {
    CompactRows rows = layout();
    for (const QVariantList& row : rowsOfEveryShape())
        rows.appendRow(row);
    expectRows(rows, rowsOfEveryShape());

    // The typed reads agree with the values.
    EXPECT_EQ(rows.cell(0, 0), CompactRows::Cell::Integer);
    EXPECT_EQ(rows.integer(0, 0), 1);
    EXPECT_EQ(rows.cell(0, 1), CompactRows::Cell::Text);
    EXPECT_EQ(rows.text(0, 1), u"ION ŞTEFĂNESCU"_s);
    EXPECT_EQ(rows.utf8(0, 1), "ION \xC5\x9E"
                               "TEF\xC4\x82NESCU");
    EXPECT_EQ(rows.cell(0, 3), CompactRows::Cell::Date);
    EXPECT_EQ(rows.julianDay(0, 3), QDate(2024, 2, 29).toJulianDay());
    EXPECT_EQ(rows.cell(2, 1), CompactRows::Cell::Null);
    EXPECT_EQ(rows.textId(2, 1), CompactRows::NoText);
    using Cell = CompactRows::Cell;
    const Cell markers[] = {Cell::Other, Cell::Other, Cell::Real, Cell::Other, Cell::Other};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(rows.cell(3, c), markers[c]) << c;
    // Equal texts are kept once, in any column.
    EXPECT_EQ(rows.textId(0, 1), rows.textId(5, 1));
    EXPECT_NE(rows.textId(0, 1), rows.textId(6, 1));
}

TEST(CompactRows, rowsChangedEmptiedDroppedAndResized) {
    CompactRows rows = CompactRows::fromResultSet([] {
        store::ResultSet set;
        set.names = {u"ID"_s, u"NUME"_s, u"SUMA"_s, u"DATA"_s, u"GOL"_s};
        set.kinds = {ColumnKind::Integer, ColumnKind::Text, ColumnKind::Real, ColumnKind::Date,
                     ColumnKind::Null};
        set.rows = rowsOfEveryShape();
        return set;
    }());
    QList<QVariantList> want = rowsOfEveryShape();
    expectRows(rows, want);

    // A value kept aside goes when the row takes a plain one, and comes back when given again.
    rows.setRow(4, want[0]);
    want[4] = want[0];
    expectRows(rows, want);
    rows.setRow(0, want[3]);
    want[0] = want[3];
    expectRows(rows, want);

    rows.clearRow(1);
    EXPECT_TRUE(rows.isEmptyRow(1));
    EXPECT_TRUE(rows.row(1).isEmpty());
    EXPECT_FALSE(rows.value(1, 1).isValid());
    want[1].clear();
    expectRows(rows, want);

    // Dropping rows moves the kept-aside values with their rows.
    rows.keepRows({false, true, true, true, false, true, true});
    want = {want[1], want[2], want[3], want[5], want[6]};
    expectRows(rows, want);

    // Shrinking forgets the dropped rows' values; growing adds empty rows.
    rows.resize(3);
    rows.resize(5);
    want[3].clear();
    want[4].clear();
    expectRows(rows, want);
    EXPECT_TRUE(rows.isEmptyRow(4));

    EXPECT_EQ(rows.indexOf(u"suma"_s), 2);
    EXPECT_EQ(rows.indexOf(u"NU"_s), -1);
    const store::ResultSet some = rows.toResultSet({2, 0});
    EXPECT_EQ(some.names, rows.names());
    ASSERT_EQ(some.rowCount(), 2);
    ASSERT_EQ(some.rows[0].size(), want[2].size());
    for (int c = 0; c < want[2].size(); ++c)
        expectExactly(some.rows[0][c], want[2][c], "toResultSet column " + std::to_string(c));
    EXPECT_TRUE(some.rows[1].isEmpty());
}

// Texts that repeat are kept once however many there are; a column whose texts do not repeat
// stops being looked up, and every text still reads back as it was given.
TEST(CompactRows, repeatedTextsAreKeptOnceAndDistinctOnesAsTheyCome) {
    CompactRows rows({u"LOC"_s, u"CNP"_s}, {ColumnKind::Text, ColumnKind::Text});
    const int n = 30000;
    rows.resize(n);
    for (int i = 0; i < n; ++i) {
        rows.setText(i, 0, (u"SAT %1"_s.arg(i % 2500)).toStdString());
        rows.setText(i, 1, (u"1%1"_s.arg(i, 12, 10, QChar(u'0'))).toStdString());
    }
    std::set<std::uint32_t> places;
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(rows.text(i, 0), u"SAT %1"_s.arg(i % 2500));
        ASSERT_EQ(rows.textId(i, 0), rows.textId(i % 2500, 0));
        ASSERT_EQ(rows.text(i, 1), u"1%1"_s.arg(i, 12, 10, QChar(u'0')));
        places.insert(rows.textId(i, 0));
    }
    EXPECT_EQ(places.size(), 2500u);
    // Kept once: the place names take their bytes once, the codes each theirs.
    EXPECT_LT(rows.bytesHeld(), std::size_t(2500 * 8 + n * 13 + n * 2 * 4) * 2);
    // A code given again after sharing stopped is still read back, under a number of its own.
    rows.setText(0, 1, rows.utf8(n - 1, 1));
    EXPECT_EQ(rows.text(0, 1), rows.text(n - 1, 1));
}
