// The kit's other processes: a child gets its arguments whole, ends with its role's exit code (1
// when the role fails an expectation or throws), and one that would run on is killed, on Linux
// and Windows alike.
#include "testkit/childprocess.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using testkit::ChildProcess;
using testkit::Flag;

namespace {

// Writes its other arguments, one a line, into the file of the first; ends with 7.
TESTKIT_CHILD_ROLE(writeArguments) {
    QFile out(arguments.at(0));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (const QString& a : arguments.mid(1))
        out.write(a.toUtf8() + '\n');
    return 7;
}

TESTKIT_CHILD_ROLE(failAnExpectation) {
    EXPECT_EQ(arguments.size(), 5);
    return 0;
}

TESTKIT_CHILD_ROLE(throwAnError) {
    throw std::runtime_error("the role gave up");
}

// Raises the flag of its argument, then runs until it is killed.
TESTKIT_CHILD_ROLE(runOn) {
    Flag(arguments.at(0)).raise();
    testkit::child::waitToBeKilled();
}

TEST(ChildProcess, theArgumentsArriveWholeAndTheExitCodeComesBack) {
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    const QStringList arguments = {u"Primăria Ștefănești"_s, QString(), u"a \"b\" c\\"_s, u"="_s};
    ChildProcess child("writeArguments", QStringList{out} + arguments);
    EXPECT_EQ(child.wait(), 7);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), arguments.join(u'\n') + u'\n');
}

TEST(ChildProcess, aRoleThatFailsEndsWithOne) {
    for (const char* role : {"failAnExpectation", "throwAnError"}) {
        SCOPED_TRACE(role);
        EXPECT_EQ(ChildProcess(role).wait(), 1);
    }
}

TEST(ChildProcess, aChildThatRunsOnIsKilled) {
    QTemporaryDir dir;
    const Flag running(dir.filePath(u"running"_s));
    ChildProcess child("runOn", {running.path()});
    ASSERT_TRUE(running.waitRaised());
    EXPECT_TRUE(child.running());
    // Out of patience: killed, and said so.
    EXPECT_EQ(child.wait(std::chrono::milliseconds(100)), ChildProcess::Killed);
    EXPECT_FALSE(child.running());
    EXPECT_FALSE(Flag(dir.filePath(u"never"_s)).waitRaised(std::chrono::milliseconds(20)));
}

} // namespace
