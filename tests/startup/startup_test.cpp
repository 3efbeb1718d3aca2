// The start-up sequence on a program folder in a temporary folder: folders, settings, tables,
// counters, weekly pack, server folder, update handover, save file, updater, failures.
#include "startupfixture.h"

#include "app/startuptexts.h"
#include "safety/savefile.h"
#include "store/schema.h"
#include "store/settings.h"
#include "store/supportfiles.h"

#include "dbf/locks.h"
#include "dbf/table.h"

#include <QFile>
#include <QProcess>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using Outcome = app::StartupSequence::Outcome;

namespace {

// dbf::Table takes a std::string, so the name is encoded as Qt encodes file names. A folder name
// beyond ASCII then still opens.
std::string path(const QString& p) {
    return QFile::encodeName(p).toStdString();
}

// The layout as python3-dbf reads it: "NAME C(40)", "NAME N(10,4)", "NAME D".
QStringList pythonStructure(const QString& table) {
    QProcess py;
    py.start(u"/usr/bin/python3"_s, {u"-c"_s,
                                     u"import dbf,sys\nt=dbf.Table(sys.argv[1])\nt.open()\n"
                                     "print('|'.join(t.structure()))\nprint(len(t))"_s,
                                     table});
    // The single entry returned here cannot equal the two expected ones, so a hang ends as a
    // readable mismatch after 30 seconds.
    if (!py.waitForFinished(30000))
        return {u"python3 did not finish"_s};
    return QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
}

// Builds from the schema the line that pythonStructure() returns first. A numeric field X of
// length 10 with 4 decimals becomes "x N(10,4)". A date carries no length, and a type other than
// date or numeric is written as C.
QString expectedStructure(const std::vector<dbf::FieldDescriptor>& fields) {
    QStringList parts;
    for (const auto& f : fields) {
        const QString name = QString::fromStdString(f.name).toLower(); // as python3-dbf names them
        if (f.type == dbf::FieldType::Date)
            parts << name + u" D"_s;
        else if (f.type == dbf::FieldType::Numeric)
            parts << u"%1 N(%2,%3)"_s.arg(name).arg(f.length).arg(f.decimals);
        else
            parts << u"%1 C(%2)"_s.arg(name).arg(f.length);
    }
    return parts.join(u'|');
}

// Appends one record per identifier and leaves the other fields at their default value. The field
// must exist in the table, as its index is used without a check. The table object ends with the
// function, before a later start opens the same file.
void appendIds(const QString& table, const char* field, std::initializer_list<std::int64_t> ids) {
    dbf::Table t(path(table), dbf::OpenMode::ReadWrite);
    for (std::int64_t id : ids) {
        std::vector<dbf::Value> values(t.fields().size());
        values[std::size_t(t.fieldIndex(field))] = id;
        t.append(values);
    }
}

using StartupSequenceTest = StartupFixture;

// Only the program folder exists beforehand, so what is found afterwards was made by run(). The
// last part checks that finish() takes away the temporary folder and keeps the data.
TEST_F(StartupSequenceTest, firstStart_inAnEmptyFolder_makesFoldersTablesCountersAndModels) {
    app::StartupSequence& s = start();
    ASSERT_EQ(s.run(), Outcome::Ready) << ui->lastText().toStdString();
    EXPECT_TRUE(QFileInfo(programFolder + u"/Data"_s).isDir());
    EXPECT_TRUE(QFileInfo(programFolder + u"/Temp"_s).isDir());
    EXPECT_EQ(env.dataFolder, programFolder + u"/Data"_s);
    EXPECT_EQ(env.logUser, u"PC-PRIMARIE - ion"_s);

    const std::pair<const char*, const std::vector<dbf::FieldDescriptor>*> tables[] = {
        {"LOG.DBF", &store::schema::logFields()},
        {"Contract.DBF", &store::schema::contractFields()},
        {"Parcele.DBF", &store::schema::parceleFields()},
        {"Plati2.DBF", &store::schema::plati2Fields()},
    };
    // The second entry is the record count: a new table must be empty as well as have the right
    // layout.
    for (const auto& [name, fields] : tables)
        EXPECT_EQ(pythonStructure(data(QLatin1String(name))),
                  (QStringList{expectedStructure(*fields), u"0"_s}))
            << name;

    store::Settings settings(env);
    // The counter holds the next identifier to give out, not the last one used, so with empty
    // tables both reads give 1.
    for (const char* key : {"IDCON", "IDPARC", "IDPLATA", "IDLOG"}) {
        EXPECT_EQ(settings.ReadSetting(u"INDEX"_s, QLatin1String(key)), u"1"_s) << key;
        EXPECT_EQ(settings.NextId(QLatin1String(key)), u"1"_s) << key;
    }
    EXPECT_EQ(settings.ReadMachineSetting(u"CALE"_s), programFolder);
    EXPECT_EQ(settings.ReadMachineSetting(u"VER"_s), u"1.0134"_s);
    EXPECT_EQ(settings.ReadSetting(u"47"_s, u"VER"_s), u"1.0134"_s);

    // Every model the program carries is written; none is made up.
    for (const store::SupportFile& model : store::SupportModels())
        EXPECT_EQ(QFile::exists(data(model.file)), !store::SupportResource(model).isEmpty())
            << model.file.toStdString();
    // Compared with the resource instead of with true, so the check holds whether or not the build
    // carries the icon.
    EXPECT_EQ(QFile::exists(programFolder + u"/ico1.ico"_s), QFile::exists(u":/models/ico1.ico"_s));

    EXPECT_EQ(s.caption(), u"Terragest  ver.1.0134"_s);
    EXPECT_EQ(s.statusPanel(), u"Lucru local."_s);
    // The fixture joins the three arguments of the call with '|': extension, program, icon. One
    // entry also proves that the type was registered once.
    EXPECT_EQ(registrations, QStringList{u"tgs|"_s + programFolder + u"/terragest|"_s +
                                         programFolder + u"/ico1.ico"_s});
    // The order matters: the bar is first scaled to 100 and then to 24.
    EXPECT_EQ(splash.maxima, (QList<int>{100, 24}));
    EXPECT_EQ(splash.statuses, QStringList{u"Verific baza de date ..."_s});
    EXPECT_EQ(splash.steps, 3);
    EXPECT_TRUE(splash.hidden);
    EXPECT_TRUE(ui->messages.isEmpty());

    s.finish();
    EXPECT_FALSE(QFileInfo::exists(programFolder + u"/Temp"_s));
    EXPECT_TRUE(QFileInfo::exists(data(u"Contract.DBF"_s)));
}

// A start sets the counter from the table and not from its stored value. The largest of 12, 57 and
// 3 is 57, so the next identifier is 58 even though the counter stood at 90. The largest is placed
// in the middle so that taking the first or last record would fail.
TEST_F(StartupSequenceTest, counters_followTheLargestIdentifier) {
    ASSERT_EQ(start().run(), Outcome::Ready);
    appendIds(data(u"Parcele.DBF"_s), "IDPARC", {12, 57, 3});
    store::Settings(env).SetIdCounter(u"IDPARC"_s, 90);
    ASSERT_EQ(start().run(), Outcome::Ready);
    EXPECT_EQ(store::Settings(env).NextId(u"IDPARC"_s), u"58"_s);
}

// Weeks are counted as whole sevens of days since 30 December 1899, a Saturday, so a new week
// begins on Saturday. Wednesday 23 December 2026 is day 46379 and Friday is day 46381, both in
// week 6625. Saturday the 26th is day 46382, which is 6626 * 7 and opens week 6626.
TEST_F(StartupSequenceTest, weeklyPack_twoStartsInAWeekPackOnce_theSaturdayAfterPacksAgain) {
    const QDateTime wednesday(QDate(2026, 12, 23), QTime(10, 0));
    ASSERT_EQ(start({}, wednesday).run(), Outcome::Ready);
    appendIds(data(u"Contract.DBF"_s), "IDCON", {1, 2});
    // Marking a record deleted leaves it in the file, and recordCount() still counts it. The count
    // drops from 2 to 1 only through a pack, which is how the test tells whether one ran.
    dbf::Table(path(data(u"Contract.DBF"_s)), dbf::OpenMode::ReadWrite).setDeleted(0, true);
    // Opens the table anew at each call, so the count comes from the file as the last start left
    // it.
    const auto records = [&] { return dbf::Table(path(data(u"Contract.DBF"_s))).recordCount(); };

    // Two days and 13 hours after Wednesday 10:00 is the last hour of the same week, the latest
    // moment at which no pack may happen.
    ASSERT_EQ(start({}, wednesday.addDays(2).addSecs(3600 * 13)).run(),
              Outcome::Ready); // Fri 23:00
    EXPECT_EQ(records(), 2u) << "packed a second time in the same week";
    EXPECT_EQ(splash.steps, 3);

    ASSERT_EQ(start({}, QDateTime(QDate(2026, 12, 26), QTime(8, 0))).run(), Outcome::Ready);
    EXPECT_EQ(records(), 1u) << "not packed on the Saturday after";
    EXPECT_EQ(store::Settings(env).ReadSetting(u"CONST"_s, u"LASTPACK"_s),
              QString::number(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 26)) / 7));
}

// The server lacks one required table, so the start warns and goes on with the local folder
// instead of failing. The two tables present have names in differing case.
TEST_F(StartupSequenceTest, serverWithoutPlati2_showsTheMessageOnce_andWorksLocally) {
    const QString server = dir.path() + u"/server"_s;
    QDir().mkpath(server);
    dbf::Table::create(path(server + u"/Contract.dbf"_s), store::schema::contractFields());
    dbf::Table::create(path(server + u"/PARCELE.DBF"_s), store::schema::parceleFields());
    store::Settings::writeFile(windowsFolder + u"/GMT.dII"_s, u"47"_s, u"SERVER"_s, server);

    app::StartupSequence& s = start();
    ASSERT_EQ(s.run(), Outcome::Ready);
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_EQ(ui->messages[0].heading, u"Conectare server"_s);
    EXPECT_EQ(ui->messages[0].text, u"Baza de date "_s + server +
                                        u"\nNU este accesibila sau este incompleta!\n"
                                        "Verificati conexiunea si baza si reporniti programul!"_s);
    EXPECT_EQ(ui->messages[0].buttons, platform::Button::Ok);
    EXPECT_EQ(ui->messages[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(s.statusPanel(), u"Lucru local."_s);
    EXPECT_EQ(env.dataFolder, env.localDataFolder);
    // An incomplete server gets nothing written to it, not even the log that a complete one would
    // receive.
    EXPECT_FALSE(QFile::exists(server + u"/LOG.DBF"_s));
}

// Only the log is absent here. Unlike the other tables it is not required of a server: the start
// creates it there.
TEST_F(StartupSequenceTest, completeServer_becomesTheDataFolder) {
    const QString server = dir.path() + u"/server"_s;
    QDir().mkpath(server);
    dbf::Table::create(path(server + u"/Contract.DBF"_s), store::schema::contractFields());
    dbf::Table::create(path(server + u"/Parcele.DBF"_s), store::schema::parceleFields());
    dbf::Table::create(path(server + u"/Plati2.DBF"_s), store::schema::plati2Fields());
    appendIds(server + u"/Contract.DBF"_s, "IDCON", {41});
    // The setting ends in a slash, yet the data folder and the status text must come out without
    // it.
    store::Settings::writeFile(windowsFolder + u"/GMT.dII"_s, u"47"_s, u"SERVER"_s, server + u'/');

    app::StartupSequence& s = start();
    QStringList shownServer;
    s.showServerPath = [&](const QString& folder) { shownServer << folder; };
    ASSERT_EQ(s.run(), Outcome::Ready);
    EXPECT_TRUE(ui->messages.isEmpty());
    EXPECT_EQ(env.dataFolder, server);
    EXPECT_EQ(s.statusPanel(), u"Lucru in retea: "_s + server);
    EXPECT_EQ(shownServer, QStringList{server});
    EXPECT_TRUE(QFile::exists(server + u"/LOG.DBF"_s)) << "the missing log is made on the server";
    // The counters follow the server's tables: the largest identifier there is 41, so the next is
    // 42.
    EXPECT_EQ(store::Settings(env).PeekId(u"IDCON"_s), u"42"_s);
}

// The stored flag drives two starts. With "0" and the handover program present, the first start
// launches it, sets the flag to "1" and ends at once. The second finds "1", deletes the program,
// puts back "0" and goes on normally.
TEST_F(StartupSequenceTest, updateHandover_startsTheHandoverAndEnds_thenCleansUp) {
    const QString handover = programFolder + u"/"_s + app::startup::HandoverProgram;
    QDir().mkpath(programFolder + u"/Data"_s);
    // Written by full path because env is still empty: its folders are filled in only by a run.
    store::Settings::writeFile(programFolder + u"/Data/Terragest.set"_s, u"Server"_s,
                               u"UpGradeOn"_s, u"0"_s);
    {
        // An empty file is enough, as the fixture records the launch and runs nothing.
        QFile f(handover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(start().run(), Outcome::EndNow);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, handover);
    EXPECT_EQ(started[0].arguments, QStringList{programFolder + u"/terragest"_s});
    EXPECT_EQ(started[0].folder, programFolder);
    EXPECT_FALSE(QFile::exists(data(u"Contract.DBF"_s))) << "no table is touched";
    EXPECT_EQ(store::Settings(env).ReadSetting(u"Server"_s, u"UpGradeOn"_s), u"1"_s);

    // The record of launches is kept across starts, so it is emptied to see only what the second
    // one does.
    started.clear();
    ASSERT_EQ(start().run(), Outcome::Ready);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(QFile::exists(handover));
    EXPECT_EQ(store::Settings(env).ReadSetting(u"Server"_s, u"UpGradeOn"_s), u"0"_s);
}

// Opening a save file moves the whole program into a work folder under Temp, with its own data and
// temporary folders. The upper-case extension must be recognised like the lower-case one.
TEST_F(StartupSequenceTest, saveFileInUpperCase_isWorkedInside) {
    const QString source = dir.path() + u"/source"_s;
    QDir().mkpath(source);
    dbf::Table::create(path(source + u"/Contract.DBF"_s), store::schema::contractFields());
    appendIds(source + u"/Contract.DBF"_s, "IDCON", {7});
    const QString saveFile = dir.path() + u"/Salvare Mai.TGS"_s;
    safety::PackSaveFile(source, saveFile);
    // The run changes the current folder of the process to the work folder. It is noted here and
    // put back before the first ASSERT, because a failing ASSERT leaves the function and later
    // tests would inherit a folder that gets deleted.
    const QString before = QDir::currentPath();

    app::StartupSequence& s = start({saveFile});
    const Outcome outcome = s.run();
    const QString current = QDir::currentPath();
    QDir::setCurrent(before);
    ASSERT_EQ(outcome, Outcome::Ready) << ui->lastText().toStdString();
    const QString work = programFolder + u"/Temp/DIR0"_s;
    EXPECT_EQ(env.programFolder, work);
    EXPECT_EQ(env.dataFolder, work + u"/Data"_s);
    EXPECT_EQ(env.tempFolder, work + u"/Tmp"_s);
    EXPECT_EQ(current, work);
    EXPECT_EQ(env.saveFile, saveFile);
    EXPECT_EQ(s.statusPanel(), u"Lucru in salvarea: SALVARE MAI.TGS."_s);
    EXPECT_TRUE(registrations.isEmpty());
    // The packed table holds identifier 7, so its counter gives 8.
    EXPECT_EQ(store::Settings(env).PeekId(u"IDCON"_s), u"8"_s) << "the save's own counters";
    EXPECT_TRUE(QFile::exists(work + u"/Data/LOG.DBF"_s));
    EXPECT_FALSE(QFile::exists(data(u"Contract.DBF"_s))) << "the local folder stays untouched";
}

// A file argument that is no save file does not change the folders, but its presence still keeps
// the file type from being registered.
TEST_F(StartupSequenceTest, otherFileArgument_isIgnored_andTheTypeIsNotRegistered) {
    const QString xls = dir.path() + u"/Rap0.xls"_s;
    // The unnamed QFile closes at the end of the statement and leaves an empty file behind.
    QFile(xls).open(QIODevice::WriteOnly);
    app::StartupSequence& s = start({xls});
    ASSERT_EQ(s.run(), Outcome::Ready);
    EXPECT_TRUE(env.saveFile.isEmpty());
    EXPECT_TRUE(registrations.isEmpty());
    EXPECT_EQ(s.statusPanel(), u"Lucru local."_s);
    EXPECT_EQ(env.dataFolder, programFolder + u"/Data"_s);
}

// Three starts on one folder: with a place name set, with it empty, and without an updater in the
// program. An empty name is passed as "nespecificata", so the argument list keeps its length.
TEST_F(StartupSequenceTest, updater_writtenAndStartedWithItsArguments) {
    app::StartupSequence& s = start();
    s.updaterResource = u":/fixtures/updater.sh"_s;
    // The settings must be on disk before run() reads them, so the folder is made here and not
    // left to the start.
    QDir().mkpath(programFolder + u"/Data"_s);
    store::Settings::writeFile(programFolder + u"/Data/Terragest.set"_s, u"CONST"_s, u"JUDET"_s,
                               u"3"_s);
    store::Settings::writeFile(programFolder + u"/Data/Terragest.set"_s, u"CONST"_s, u"COMUNA"_s,
                               u"VALEA LUNGA"_s);
    ASSERT_EQ(s.run(), Outcome::Ready);
    const QString updater = programFolder + u"/"_s + app::startup::UpdaterProgram;
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, updater);
    EXPECT_EQ(started[0].arguments, (QStringList{u"47"_s, u"1.0134"_s, u"3"_s, u"VALEA LUNGA"_s}));
    EXPECT_EQ(started[0].folder, programFolder);
    EXPECT_TRUE(QFileInfo(updater).isExecutable());

    started.clear();
    store::Settings::writeFile(programFolder + u"/Data/Terragest.set"_s, u"CONST"_s, u"COMUNA"_s,
                               QString());
    // start() replaces the sequence, so the reference s is no longer valid from here on, and the
    // resource has to be set again on the new one.
    app::StartupSequence& again = start();
    again.updaterResource = u":/fixtures/updater.sh"_s;
    ASSERT_EQ(again.run(), Outcome::Ready);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].arguments.last(), u"nespecificata"_s);

    started.clear();
    // The earlier starts left this file on disk. Without removing it, the last check could not
    // show that nothing was written.
    QFile::remove(updater);
    ASSERT_EQ(start().run(), Outcome::Ready);
    EXPECT_TRUE(started.empty()) << "no updater is carried: nothing is started";
    EXPECT_FALSE(QFile::exists(updater));
}

TEST_F(StartupSequenceTest, failureBeforeTheCaption_isShown_andTheProgramEndsCleanly) {
    const QString blocker = dir.path() + u"/not-a-folder"_s;
    QFile(blocker).open(QIODevice::WriteOnly);
    app::StartupSequence& s = start();
    s.programFolderFor = [&](const QString&) { return blocker; };
    bool mainWindowShown = false;
    s.showMainWindow = [&] { mainWindowShown = true; };
    EXPECT_EQ(s.execute(), 1);
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_TRUE(ui->messages[0].text.startsWith(u"Nu pot crea dosarul"_s))
        << ui->messages[0].text.toStdString();
    EXPECT_EQ(ui->messages[0].kind, platform::MessageKind::Error);
    EXPECT_TRUE(splash.hidden);
    EXPECT_FALSE(mainWindowShown);
    EXPECT_TRUE(s.caption().isEmpty());
}

// A table the start-up cannot use: the message is Romanian and names the file, the splash goes,
// the temp folder is removed and the main window never opens.
TEST_F(StartupSequenceTest, tableHeldByAnotherProgram_isNamedInRomanian_andTheProgramEndsCleanly) {
    ASSERT_EQ(start().execute(), 0); // a first start makes the tables
    const QString table = data(u"Contract.DBF"_s);
    dbf::locks::setPatienceCeiling(std::chrono::milliseconds(50));
    std::optional<dbf::Table> held;
    held.emplace(path(table), dbf::OpenMode::Exclusive); // a pack running elsewhere
    app::StartupSequence& s = start();
    bool mainWindowShown = false;
    s.showMainWindow = [&] { mainWindowShown = true; };
    EXPECT_EQ(s.execute(), 1);
    held.reset();
    dbf::locks::setPatienceCeiling(std::chrono::milliseconds::max());
    ASSERT_EQ(ui->messages.size(), 1);
    const QString text = ui->messages[0].text;
    EXPECT_EQ(text, u"Fisierul "_s + QDir::toNativeSeparators(table) +
                        u": tabela este folosita in exclusivitate de alt program."_s);
    EXPECT_TRUE(splash.hidden);
    EXPECT_FALSE(mainWindowShown);
    EXPECT_FALSE(QFileInfo::exists(programFolder + u"/Temp"_s));
}

TEST_F(StartupSequenceTest, execute_showsTheMainWindow_thenDeletesTheTempFolder) {
    app::StartupSequence& s = start();
    bool tempExistedWhileShown = false;
    // The folder is checked inside the callback, because execute() has deleted it by the time it
    // returns.
    s.showMainWindow = [&] { tempExistedWhileShown = QFileInfo(env.tempFolder).isDir(); };
    EXPECT_EQ(s.execute(), 0);
    EXPECT_TRUE(tempExistedWhileShown);
    EXPECT_FALSE(QFileInfo::exists(programFolder + u"/Temp"_s));
}

} // namespace

namespace {

// An exception from the main window is caught in execute(): its text becomes the message and the
// result is 1. The clean-up must run on this path too.
TEST_F(StartupSequenceTest, mainWindowError_isShown_andTheTempFolderStillGoes) {
    app::StartupSequence& s = start();
    s.showMainWindow = [] { throw std::runtime_error("Fereastra nu se poate deschide"); };
    EXPECT_EQ(s.execute(), 1);
    ASSERT_EQ(ui->messages.size(), 1);
    EXPECT_EQ(ui->messages[0].text, u"Fereastra nu se poate deschide"_s);
    EXPECT_FALSE(QFileInfo::exists(programFolder + u"/Temp"_s));
}

} // namespace
