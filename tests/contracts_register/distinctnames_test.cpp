// The generator's realistic names: about one lessor per contract, a few hundred lessees, with
// Romanian letters, the same for the same seed; without the option the names repeat as before.
#include "datagen/generator.h"
#include "sql/database.h"
#include "store/lookup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::pair<QStringList, QStringList> namesOf(bool distinct) {
    QTemporaryDir dir;
    datagen::Options o;
    o.contracts = 2000;
    o.parcelsPerContract = 0;
    o.paymentYears = 0;
    o.distinctNames = distinct;
    datagen::generate(dir.path(), o);
    store::Database db(dir.path());
    return {store::DistinctValues(db, u"Contract"_s, {}, u"NUME1"_s),
            store::DistinctValues(db, u"Contract"_s, {}, u"NUME2"_s)};
}

TEST(DistinctNames, manyLessorsHundredsOfLesseesDeterministic) {
    const auto [lessors, lessees] = namesOf(true);
    EXPECT_GT(lessors.size(), 1800);
    EXPECT_GE(lessees.size(), 100);
    EXPECT_LE(lessees.size(), 400);
    const bool romanian = std::any_of(lessors.begin(), lessors.end(), [](const QString& n) {
        return n.contains(QChar(0x015E)) || n.contains(QChar(0x0162)) || n.contains(u"Ă"_s);
    });
    EXPECT_TRUE(romanian);
    for (const QString& n : lessors)
        ASSERT_LE(n.size(), 40) << n.toStdString();
    EXPECT_EQ(namesOf(true), std::make_pair(lessors, lessees));
    const auto [few, six] = namesOf(false);
    EXPECT_LE(few.size(), 500);
    EXPECT_EQ(six.size(), 6);
}

} // namespace
