// The distinct values behind the pick lists.
#include "sql/dberror.h"
#include "store/lookup.h"
#include "store/tables.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The folder starts out empty, so the tables must exist before the first insert.
        store::CreateMissingTables(db);
        // One name appears twice, one is empty and one is only blanks: five rows, but two values
        // worth listing.
        const std::pair<int, const char*> rows[] = {
            {1, "POPESCU ION"}, {2, ""}, {3, "ALBU ANA"}, {4, "POPESCU ION"}, {5, "  "}};
        for (const auto& [id, name] : rows)
            db.execute(u"INSERT INTO Contract (IDCON, NUME1, TIPCON) VALUES (?, ?, 'ARENDA')"_s,
                       {id, QString::fromLatin1(name)});
    }
    QTemporaryDir dir;
    // Declared after dir, so the folder exists when the database opens and is removed only after
    // it closes.
    store::Database db{dir.path()};
};

TEST_F(LookupTest, distinctNonEmptyValuesInOrder) {
    EXPECT_EQ(store::DistinctValues(db, u"Contract"_s, QString(), u"NUME1"_s),
              (QStringList{u"ALBU ANA"_s, u"POPESCU ION"_s}));
    // A blank condition counts as none, and five equal values give one entry.
    EXPECT_EQ(store::DistinctValues(db, u"Contract"_s, u"  "_s, u"TIPCON"_s),
              QStringList{u"ARENDA"_s});
}

TEST_F(LookupTest, conditionWithBoundValues) {
    // The values fill the marks in order: ids above 2 and below 5 leave rows 3 and 4.
    EXPECT_EQ(store::DistinctValues(db, u"Contract"_s, u"(IDCON > ?) AND (IDCON < ?)"_s, u"NUME1"_s,
                                    {2, 5}),
              (QStringList{u"ALBU ANA"_s, u"POPESCU ION"_s}));
    // Row 2 matches, but its name is empty.
    EXPECT_EQ(store::DistinctValues(db, u"Contract"_s, u"IDCON = ?"_s, u"NUME1"_s, {2}),
              QStringList());
}

TEST_F(LookupTest, namesThatAreNotPlainNamesAreRefused) {
    // Table and field names can't be bound like values, so anything but a plain name is refused by
    // an exception.
    EXPECT_THROW(
        store::DistinctValues(db, u"Contract; DELETE FROM Contract"_s, QString(), u"NUME1"_s),
        store::DbError);
    EXPECT_THROW(store::DistinctValues(db, u"Contract"_s, QString(), u"NUME1 FROM Log --"_s),
                 store::DbError);
    // All five rows remain, so the appended DELETE never ran.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM Contract"_s).toLongLong(), 5);
}

} // namespace
