// The presence file: installations whose locks reach each other (one machine, or one mount) each
// keep a slot and write; one whose locks do not reach an installation that is still beating
// (two passfs mounts, each keeping its locks) finds out at once, writes nothing, and says why;
// a holder that died is not taken for one that is alive.
#include "mounts.h"

#include "dbf/presence.h"
#include "dbf/table.h"
#include "store/sharedfolder.h"
#include "testkit/childprocess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;
using sharingtest::PassMount;
using testkit::ChildProcess;
using testkit::Flag;

namespace {

// Beats often, and counts a heartbeat as fresh for long, so that a live holder always shows a
// moving heartbeat within the window however slow the machine is.
const dbf::PresenceTiming Quick{std::chrono::milliseconds(20), std::chrono::milliseconds(20000)};

std::string presenceIn(const QString& folder) {
    return QFile::encodeName(folder + u'/' + QLatin1String(store::PresenceFileName)).toStdString();
}

TEST(Presence, installationsWhoseLocksReachEachOtherKeepSlotsOfTheirOwn) {
    QTemporaryDir dir;
    const dbf::Presence first(presenceIn(dir.path()), "PC-1 - ana", Quick);
    const dbf::Presence second(presenceIn(dir.path()), "PC-2 - ion", Quick);
    EXPECT_TRUE(first.locksReachOthers());
    EXPECT_TRUE(second.locksReachOthers());
    EXPECT_GE(first.slot(), 0);
    EXPECT_GE(second.slot(), 0);
    EXPECT_NE(first.slot(), second.slot());
}

// Holds a slot of the presence file of the folder (the first argument) as "PC-MORT", beating
// every 20 ms, raises the flag of the second and goes on until it is killed.
TESTKIT_CHILD_ROLE(holdAPresenceSlot) {
    const dbf::Presence holder(presenceIn(arguments.at(0)), "PC-MORT",
                               {std::chrono::milliseconds(20), std::chrono::milliseconds(300)});
    Flag(arguments.at(1)).raise();
    testkit::child::waitToBeKilled();
}

TEST(Presence, aHolderThatDiedIsNotTakenForALiveOne) {
    QTemporaryDir dir;
    // The holder is killed: its lock goes with it, its last heartbeat stays in the file.
    const Flag holding(dir.filePath(u"holding"_s));
    ChildProcess holder("holdAPresenceSlot", {dir.path(), holding.path()});
    ASSERT_TRUE(holding.waitRaised());
    holder.kill();
    ASSERT_EQ(holder.wait(), ChildProcess::Killed);
    const dbf::Presence next(presenceIn(dir.path()), "PC-2",
                             {std::chrono::milliseconds(20), std::chrono::milliseconds(300)});
    EXPECT_TRUE(next.locksReachOthers());
    EXPECT_GE(next.slot(), 0);
}

// Two lock domains over one folder: each passfs mount keeps its locks to itself.
class TwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() + u"/share"_s;
        QDir().mkpath(root);
        a = std::make_unique<PassMount>(root, dir.path() + u"/a"_s);
        if (!a->valid())
            GTEST_SKIP() << a->problem().toStdString();
        b = std::make_unique<PassMount>(root, dir.path() + u"/b"_s);
        if (!b->valid())
            GTEST_SKIP() << b->problem().toStdString();
    }
    void TearDown() override {
        b.reset();
        a.reset();
    }
    QTemporaryDir dir;
    QString root;
    std::unique_ptr<PassMount> a, b;
};

TEST_F(TwoClients, aLiveHolderBehindAnotherMountIsFound) {
    const dbf::Presence holder(presenceIn(a->path()), "PC-SERVER - ana", Quick);
    ASSERT_TRUE(holder.locksReachOthers());
    const dbf::Presence other(presenceIn(b->path()), "PC-BIROU - ion", Quick);
    EXPECT_FALSE(other.locksReachOthers());
    EXPECT_EQ(other.unreachedHolder(), "PC-SERVER - ana");
    EXPECT_EQ(other.slot(), -1);

    // Through the same mount the locks reach: both keep a slot.
    const dbf::Presence neighbour(presenceIn(a->path()), "PC-SERVER - dan", Quick);
    EXPECT_TRUE(neighbour.locksReachOthers());
    EXPECT_NE(neighbour.slot(), holder.slot());
}

TEST_F(TwoClients, theGuardSaysWhatToChange_andTheMountIsNotRefusedUpFront) {
    EXPECT_TRUE(store::MountLockProblem(b->path()).isEmpty()) << "passfs is no known mount";
    const dbf::Presence holder(presenceIn(a->path()), "PC-SERVER - ana", Quick);
    const store::SharedFolderGuard guard(b->path(), u"PC-BIROU - ion"_s, Quick);
    ASSERT_FALSE(guard.writable());
    EXPECT_TRUE(guard.refusal().contains(b->path())) << guard.refusal().toStdString();
    EXPECT_TRUE(guard.refusal().contains(u"PC-SERVER - ana"_s));
    EXPECT_TRUE(guard.refusal().contains(u"doar pentru citire"_s));
    EXPECT_TRUE(guard.refusal().contains(u"Ce trebuie schimbat: "_s));
}

constexpr int Increments = 40;

// An installation working in the folder of the first argument: raises the counter of the table
// of the second as many times as the third says, each time under the table's writer's lock.
TESTKIT_CHILD_ROLE(raiseACounter) {
    const dbf::Presence here(presenceIn(arguments.at(0)), "PC-SCRIITOR", Quick);
    if (!here.locksReachOthers())
        return 1;
    for (int i = 0; i < arguments.at(2).toInt(); ++i) {
        dbf::Table t(arguments.at(1).toStdString(), dbf::OpenMode::ReadWrite);
        t.reserveForWriting(std::chrono::milliseconds(60000));
        const auto n = std::get<std::int64_t>(t.read(0).values[0]);
        t.update(0, {n + 1});
    }
    return 0;
}

// Installations whose locks reach each other (two processes through the one mount) lose no
// update of a shared counter: the locks hold there as on a local disk.
TEST_F(TwoClients, writersThroughOneMountLoseNoUpdate) {
    const std::string table = QFile::encodeName(a->path() + u"/CONTOR.DBF"_s).toStdString();
    dbf::Table::create(table, {{"N", dbf::FieldType::Numeric, 10, 0}});
    dbf::Table(table, dbf::OpenMode::ReadWrite).append({std::int64_t{0}});
    const QString increments = QString::number(Increments);
    ChildProcess first("raiseACounter", {a->path(), QString::fromStdString(table), increments});
    ChildProcess second("raiseACounter", {a->path(), QString::fromStdString(table), increments});
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    dbf::Table t(table);
    EXPECT_EQ(std::get<std::int64_t>(t.read(0).values[0]), 2 * Increments);
}

} // namespace
