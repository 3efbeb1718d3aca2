// The presence file: installations whose locks reach each other (one machine, or one mount) each
// keep a slot and write; one whose locks do not reach an installation that is still beating
// (two passfs mounts, each keeping its locks) finds out at once, writes nothing, and says why;
// a holder that died is not taken for one that is alive.
#include "mounts.h"

#include "dbf/presence.h"
#include "dbf/table.h"
#include "store/sharedfolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using sharingtest::PassMount;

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

TEST(Presence, aHolderThatDiedIsNotTakenForALiveOne) {
    QTemporaryDir dir;
    // The holder is killed: its lock goes with it, its last heartbeat stays in the file.
    const dbf::PresenceTiming shortFresh{std::chrono::milliseconds(20),
                                         std::chrono::milliseconds(300)};
    const pid_t child = fork();
    if (child == 0) {
        const dbf::Presence holder(presenceIn(dir.path()), "PC-MORT", shortFresh);
        ::raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const dbf::Presence next(presenceIn(dir.path()), "PC-2", shortFresh);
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

// Installations whose locks reach each other (two processes through the one mount) lose no
// update of a shared counter: the locks hold there as on a local disk.
TEST_F(TwoClients, writersThroughOneMountLoseNoUpdate) {
    const std::string table = QFile::encodeName(a->path() + u"/CONTOR.DBF"_s).toStdString();
    dbf::Table::create(table, {{"N", dbf::FieldType::Numeric, 10, 0}});
    dbf::Table(table, dbf::OpenMode::ReadWrite).append({std::int64_t{0}});
    constexpr int Increments = 40;
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            const dbf::Presence here(presenceIn(a->path()), "PC-SCRIITOR", Quick);
            bool ok = here.locksReachOthers();
            for (int i = 0; ok && i < Increments; ++i) {
                try {
                    dbf::Table t(table, dbf::OpenMode::ReadWrite);
                    t.reserveForWriting(std::chrono::milliseconds(60000));
                    const auto n = std::get<std::int64_t>(t.read(0).values[0]);
                    t.update(0, {n + 1});
                } catch (...) {
                    ok = false;
                }
            }
            _exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    dbf::Table t(table);
    EXPECT_EQ(std::get<std::int64_t>(t.read(0).values[0]), 2 * Increments);
}

} // namespace
