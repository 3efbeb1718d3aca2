/*
 * Creates a table in a scratch directory, appends a row, overwrites it through the same handle and
 * checks the new values through a second one.
 */
#include "dbf/table.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Smoke, CreateAppendRead) {
    const auto dir = std::filesystem::temp_directory_path() / "dbf-smoke";
    // Create refuses an existing file, so leftovers of an earlier run have to go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string p = (dir / "t.dbf").string();
    dbf::Table::create(p, {{"NUME", dbf::FieldType::Character, 20, 0},
                           {"SUMA", dbf::FieldType::Numeric, 10, 2},
                           {"ID", dbf::FieldType::Numeric, 10, 0},
                           {"DATA", dbf::FieldType::Date, 8, 0}});
    dbf::Table t(p, dbf::OpenMode::ReadWrite);
    EXPECT_EQ(t.append({std::string("Ștefan"), 12.345, std::int64_t{7}, dbf::Date{2024, 2, 29}}),
              0u);
    t.update(0, {std::string("Ion"), 1.0, std::int64_t{8}, std::monostate{}});
    // The writer is still open here, so its update must already be visible to others.
    dbf::Table r(p);
    ASSERT_EQ(r.recordCount(), 1u);
    const auto rec = r.read(0);
    EXPECT_EQ(std::get<std::string>(rec.values[0]), "Ion");
    EXPECT_EQ(std::get<double>(rec.values[1]), 1.0);
    EXPECT_EQ(std::get<std::int64_t>(rec.values[2]), 8);
    EXPECT_TRUE(dbf::isEmpty(rec.values[3]));
}
