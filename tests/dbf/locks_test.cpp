// The process-wide ceiling on lock waits: what is set reads back, and the tests' guard puts back
// the ceiling it found, nested or left by an exception.
#include "dbf/locks.h"
#include "testkit/shortlockwaits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace {

using std::chrono::milliseconds;

// Puts back the ceiling the test found, so that no other test sees what this one set.
class LockCeilingTest : public ::testing::Test {
protected:
    void TearDown() override { dbf::locks::setPatienceCeiling(m_found); }

private:
    milliseconds m_found = dbf::locks::patienceCeiling();
};

TEST_F(LockCeilingTest, whatIsSetReadsBack) {
    for (const milliseconds ceiling :
         {milliseconds(0), milliseconds(20), dbf::locks::kOpenWait, milliseconds::max()}) {
        dbf::locks::setPatienceCeiling(ceiling);
        EXPECT_EQ(dbf::locks::patienceCeiling(), ceiling) << ceiling.count();
    }
}

TEST_F(LockCeilingTest, guardPutsBackTheCeilingItFound) {
    dbf::locks::setPatienceCeiling(milliseconds(300));
    {
        const testkit::ShortLockWaits outer;
        EXPECT_EQ(dbf::locks::patienceCeiling(), milliseconds(20));
        {
            const testkit::ShortLockWaits inner(milliseconds(5));
            EXPECT_EQ(dbf::locks::patienceCeiling(), milliseconds(5));
        }
        EXPECT_EQ(dbf::locks::patienceCeiling(), milliseconds(20)) << "the outer guard's ceiling";
    }
    EXPECT_EQ(dbf::locks::patienceCeiling(), milliseconds(300)) << "not the engine's default";

    try {
        const testkit::ShortLockWaits quick;
        throw std::runtime_error("a test leaving early");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dbf::locks::patienceCeiling(), milliseconds(300));
}

} // namespace
