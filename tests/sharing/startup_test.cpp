// The program's start-up on a server folder reached through another client's mount than the
// installation already working there: the user is told why and what to change, the program opens
// read-only (the administrator cannot lift it), nothing is written to the folder, and the
// administration step cannot unlock writing.
#include "mounts.h"

#include "app/accesscontrol.h"
#include "app/startupsequence.h"
#include "dbf/presence.h"
#include "dbf/table.h"
#include "platform/scriptedinteraction.h"
#include "sql/dberror.h"
#include "store/changelog.h"
#include "store/settings.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using sharingtest::PassMount;

namespace {

// Name and content digest of every file of a folder, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) {
        QFile f(it.next());
        if (f.fileName().endsWith(u"PREZENTA.LCK"_s) || !f.open(QIODevice::ReadOnly))
            continue;
        out.insert(it.fileName(), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5));
    }
    return out;
}

TEST(StartupBehindAnotherClient, opensReadOnlyAndWritesNothing) {
    QTemporaryDir dir;
    const QString root = dir.path() + u"/share"_s;
    QDir().mkpath(root);
    const PassMount a(root, dir.path() + u"/a"_s);
    if (!a.valid())
        GTEST_SKIP() << a.problem().toStdString();
    const PassMount b(root, dir.path() + u"/b"_s);
    if (!b.valid())
        GTEST_SKIP() << b.problem().toStdString();
    // The installation already there made the tables and works through mount a.
    for (const char* table : {"Contract.DBF", "Parcele.DBF", "Plati2.DBF"})
        dbf::Table::create(QFile::encodeName(root + u'/' + QLatin1String(table)).toStdString(),
                           {{"IDCON", dbf::FieldType::Numeric, 10, 0}});
    const dbf::Presence holder(QFile::encodeName(a.path() + u"/PREZENTA.LCK"_s).toStdString(),
                               "PC-SERVER - ana",
                               {std::chrono::milliseconds(20), std::chrono::milliseconds(20000)});
    const auto before = snapshot(root);

    const QString program = dir.path() + u"/prog"_s;
    const QString windows = dir.path() + u"/win"_s;
    QDir().mkpath(program);
    QDir().mkpath(windows);
    store::Settings::writeFile(windows + u"/GMT.dII"_s, u"47"_s, u"SERVER"_s, b.path() + u'/');
    store::Environment env;
    platform::ScriptedInteraction ui;
    app::StartupSequence s(env, ui);
    s.programFile = program + u"/terragest"_s;
    s.windowsFolder = windows;
    s.logUser = u"PC-BIROU - ion"_s;
    s.clock = [] { return QDateTime(QDate(2026, 12, 23), QTime(10, 0)); };
    s.startProgram = [](const QString&, const QStringList&, const QString&) { return true; };
    s.registerSaveFileType = [](const QString&, const QString&, const QString&) { return true; };

    ASSERT_EQ(s.run(), app::StartupSequence::Outcome::Ready) << ui.lastText().toStdString();
    EXPECT_EQ(env.dataFolder, b.path());
    EXPECT_TRUE(env.readOnly);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.messages[0].text.contains(b.path())) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains(u"Ce trebuie schimbat: "_s));
    EXPECT_EQ(ui.messages[0].kind, platform::MessageKind::Warning);
    EXPECT_EQ(snapshot(root), before) << "the start-up wrote to the folder";
    EXPECT_FALSE(QFile::exists(root + u"/LOG.DBF"_s));

    // A statement that would write fails with the same reason.
    ASSERT_NE(s.database(), nullptr);
    EXPECT_THROW(s.database()->execute(u"UPDATE Contract SET IDCON = 1"_s), store::DbError);

    // The change log of the run writes nothing either.
    const store::Settings settings(env);
    EXPECT_NO_THROW(store::AddLogEntry(*s.database(), settings, env, u"Pornire Terragest"_s));
    EXPECT_EQ(snapshot(root), before);

    // The administrator's full unlock keeps read-only mode on.
    app::AccessControl access(env, settings, ui);
    ui.messages.clear();
    access.administrationStep(); // no password: unlocks "with full rights"
    EXPECT_TRUE(env.adminUnlocked);
    EXPECT_TRUE(env.readOnly);
    s.finish();
}

} // namespace
