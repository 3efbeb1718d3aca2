// The administration controller: loading the settings with their defaults, the server and backup
// folder buttons, and the model actions, driven through a scripted interaction.
#include "app/administration.h"
#include "platform/scriptedinteraction.h"
#include "testkit/programfolder.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own temporary program folder, and root and env are references into it, so
// folder has to stay declared first. The controller is built from env, settings, admin and ui and
// goes on using them, since tests change admin directly and then call save(). It is declared last
// so that it is destroyed before the objects it works on.
struct Fixture : ::testing::Test {
    testkit::ProgramFolder folder{testkit::Layout().in(u"prog"_s)};
    QTemporaryDir& root = folder.dir;
    store::Environment& env = folder.env;
    store::AdminSettings admin;
    platform::ScriptedInteraction ui;
    std::unique_ptr<store::Settings> settings;
    std::unique_ptr<app::Administration> controller;

    // The backup candidates are replaced by a folder inside the temporary one, so that load()
    // never picks a folder on the machine running the tests. No load happens here: each test calls
    // load() itself, after writing the settings it wants read.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        settings = std::make_unique<store::Settings>(env);
        controller = std::make_unique<app::Administration>(env, *settings, admin, ui);
        controller->setBackupRoots({root.filePath(u"home"_s)});
        QDir().mkpath(root.filePath(u"home"_s));
    }

    // The files are created empty, so callers can test only for names being present. A failure to
    // open is reported with EXPECT because GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    QString makeFolder(const QString& name, const QStringList& files) {
        const QString folder = root.filePath(name);
        QDir().mkpath(folder);
        for (const QString& f : files) {
            QFile file(QDir(folder).filePath(f));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return folder;
    }
};

// Numbers are held in ten-thousandths: the stored "16" loads as 160000. The unreadable "abc"
// leaves the default 55000, which is 5.5, and the two constants that were not written keep their
// defaults as well. One bad value therefore does not stop the others from loading. The commune is
// turned to upper case on the way in.
TEST_F(Fixture, load_constantsThatAreNotNumbersKeepTheWindowDefaults) {
    settings->WriteSetting(u"CONST"_s, u"CASSP"_s, u"abc"_s);
    settings->WriteSetting(u"CONST"_s, u"IMPOZIT"_s, u"16"_s);
    settings->WriteSetting(u"CONST"_s, u"COMUNA"_s, u"Ciurea"_s);
    settings->WriteSetting(u"CONST"_s, u"JUDET"_s, u"23"_s);
    controller->load();
    EXPECT_EQ(admin.cassPercent, 55000);
    EXPECT_EQ(admin.taxPercent, 160000);
    EXPECT_EQ(admin.basePercent, 600000);
    EXPECT_EQ(admin.minimumWage, 23000000);
    EXPECT_EQ(admin.commune, u"CIUREA"_s);
    EXPECT_EQ(admin.countyName(), u"IASI"_s);
    EXPECT_EQ(controller->serverPathText(), u"-"_s);
}

// The only candidate root exists and can be written to, so load() creates the subfolder there,
// puts its path in admin and stores it as a machine setting. Later runs then find a folder already
// chosen.
TEST_F(Fixture, load_firstRunChoosesTheBackupFolderAndWritesIt) {
    controller->load();
    // Written as the system writes paths ("D:\\Salvari_Terragest" on Windows).
    const QString expected = QDir::toNativeSeparators(root.filePath(u"home/Salvari_Terragest"_s));
    EXPECT_EQ(admin.backupFolder, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(settings->ReadMachineSetting(u"CALESALVARI"_s), expected);
}

TEST_F(Fixture, load_withoutWritableCandidateShowsDashAndWritesNothing) {
    // This folder is never created, so no candidate can be used. The dash then stands only in
    // admin and the setting stays empty, unlike after clearBackupFolder, which stores the dash
    // itself.
    controller->setBackupRoots({root.filePath(u"missing-drive"_s)});
    controller->load();
    EXPECT_EQ(admin.backupFolder, u"-"_s);
    EXPECT_FALSE(admin.automaticSaveEnabled());
    EXPECT_TRUE(settings->ReadMachineSetting(u"CALESALVARI"_s).isEmpty());
}

// The ten-thousandths are turned back into text without trailing zeros: 100000 becomes "10", not
// "10.0000", and 12500 becomes "1.25".
TEST_F(Fixture, save_writesTheConstantsInShortestForm) {
    controller->load();
    admin.cassPercent = 100000;
    admin.wheatPrice = 12500;
    admin.commune = u"TOMESTI"_s;
    admin.countyIndex = 5;
    controller->save();
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"CASSP"_s), u"10"_s);
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"PRETGRAU"_s), u"1.25"_s);
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"JUDET"_s), u"5"_s);
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"COMUNA"_s), u"TOMESTI"_s);
}

// The commune's name goes into documents' headings: it is stored cleaned, as typed text is.
TEST_F(Fixture, save_storesTheCommuneCleaned) {
    controller->load();
    // Quotes are dropped, blanks at the ends are trimmed and inner runs shrink to one blank. The
    // comma-below letter U+0218 becomes the cedilla letter U+015E. The save also puts the cleaned
    // text back into admin, so that memory and settings agree.
    admin.commune = u"  \"SAT\"   MARE "_s + QChar(0x0218) + u"I  "_s;
    controller->save();
    const QString cleaned = u"SAT MARE "_s + QChar(0x015E) + u"I"_s;
    EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"COMUNA"_s), cleaned);
    EXPECT_EQ(admin.commune, cleaned);
}

// The renewal window's days: what each stored text loads as, and that a save writes them back.
TEST_F(Fixture, load_renewalDaysFromTheirSettingOrTheDefault) {
    const struct {
        const char* stored;
        int days;
    } cases[] = {{"", 60},    {"90", 90},     {" 7 ", 7},     {"0", 60}, {"-3", 60},
                 {"3,5", 60}, {"3661", 3660}, {"3660", 3660}, {"1", 1}};
    // Blanks around a number are ignored. Empty, zero, negative and fractional texts fall back to
    // 60, but a number that is too large is cut to the upper limit, so 3661 gives 3660 and not 60.
    // The controller is reused between cases, so each load() must replace the days left by the
    // previous one.
    for (const auto& c : cases) {
        settings->WriteSetting(u"CONST"_s, u"ZILEEXPIRARE"_s, QString::fromLatin1(c.stored));
        controller->load();
        EXPECT_EQ(admin.expiringDays, c.days) << c.stored;
        controller->save();
        EXPECT_EQ(settings->ReadSetting(u"CONST"_s, u"ZILEEXPIRARE"_s), QString::number(c.days))
            << c.stored;
    }
}

// Typed text is judged more strictly than stored text: 3661 is refused here, while load() lowers
// it to 3660. The accepted range is 1 to 3660 days, both ends included.
TEST_F(Fixture, takeExpiringDays_outsideOneToTenYearsIsPointedAtAndKeepsTheDays) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"1", true},  {"3660", true}, {" 30 ", true},  {"", false},
                 {"0", false}, {"-5", false},  {"3661", false}, {"2.5", false}};
    QObject field;
    field.setObjectName(u"ZileExpirare"_s);
    for (const auto& c : cases) {
        // The days are reset to 45, a value that no case types, so an unchanged 45 proves that a
        // refusal left them alone. Hints are cleared because they pile up between cases and would
        // spoil the count below.
        admin.expiringDays = 45;
        ui.hints.clear();
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(controller->takeExpiringDays(typed, &field), c.taken) << c.typed;
        EXPECT_EQ(admin.expiringDays, c.taken ? typed.trimmed().toInt() : 45) << c.typed;
        // This has to be an ASSERT: the next check calls first(), which must not be used on an
        // empty list.
        ASSERT_EQ(ui.hints.size(), c.taken ? 0 : 1) << c.typed;
        if (!c.taken) {
            EXPECT_EQ(ui.hints.first().controlName, u"ZileExpirare"_s);
        }
    }
}

// PrintTo is a friend defined in the class so that GoogleTest finds it through the argument's type
// and prints the case name in failures, not the raw bytes of the struct.
struct ServerCase {
    const char* name;
    QStringList files;
    bool local;
    QString expectedText;
    app::Administration::Outcome outcome;
    friend void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }
};

class ServerPath : public Fixture, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerPath, modifyServerPath_checksTheChosenFolder) {
    const ServerCase& c = GetParam();
    controller->load();
    // The added slash makes the text differ from env.localDataFolder, so the local folder has to
    // be recognised even when the two paths are not spelled alike.
    const QString folder = c.local ? env.localDataFolder + u"/"_s : makeFolder(u"srv"_s, c.files);
    ui.pickedFiles.enqueue(folder);
    EXPECT_EQ(controller->modifyServerPath(), c.outcome);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().contains(c.expectedText)) << ui.lastText().toStdString();
    // The server path is stored only when the check succeeds, and the program then has to end.
    // After a refusal the machine setting must still be empty.
    const bool connected = c.outcome == app::Administration::Outcome::EndProgram;
    EXPECT_EQ(settings->ReadMachineSetting(u"SERVER"_s).isEmpty(), !connected);
}

// The complete folder mixes upper and lower case in its file names and must still be accepted. The
// case names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerPath,
    ::testing::Values(ServerCase{"localFolder",
                                 {},
                                 true,
                                 u"Baza de date nu poate fi cea locala!"_s,
                                 app::Administration::Outcome::Stay},
                      ServerCase{"withoutPlati2",
                                 {u"Contract.dbf"_s, u"Parcele.dbf"_s},
                                 false,
                                 u"NU este corecta!"_s,
                                 app::Administration::Outcome::Stay},
                      ServerCase{"complete",
                                 {u"CONTRACT.DBF"_s, u"Parcele.dbf"_s, u"Plati2.dbf"_s},
                                 false,
                                 u"Conectarea la server a reusit!"_s,
                                 app::Administration::Outcome::EndProgram}),
    [](const ::testing::TestParamInfo<ServerCase>& p) { return std::string(p.param.name); });

TEST_F(Fixture, clearServerPath_withNothingToClearPointsAtTheLabel) {
    controller->load();
    QObject label;
    label.setObjectName(u"CaleServer"_s);
    EXPECT_EQ(controller->clearServerPath(&label), app::Administration::Outcome::Stay);
    ASSERT_EQ(ui.hints.size(), 1);
    EXPECT_EQ(ui.hints[0].text, u"Nu aveti ce sterge."_s);
    EXPECT_EQ(ui.hints[0].controlName, u"CaleServer"_s);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Fixture, clearServerPath_confirmedClearsTheKeyAndEndsTheProgram) {
    settings->WriteMachineSetting(u"SERVER"_s, u"/mnt/primarie/date"_s);
    controller->load();
    ui.answers.enqueue(platform::Answer::Da);
    // A null control is enough here because there is a path to clear, so no hint has to be pointed
    // at anything.
    EXPECT_EQ(controller->clearServerPath(nullptr), app::Administration::Outcome::EndProgram);
    EXPECT_TRUE(settings->ReadMachineSetting(u"SERVER"_s).isEmpty());
    EXPECT_EQ(controller->serverPathText(), u"  -"_s);
}

TEST_F(Fixture, modifyBackupFolder_inNetworkModeIsRefused) {
    controller->load();
    // A data folder other than the local one is what puts the program in network mode. It is
    // changed after load(), so the refusal depends on the state at the time of the call.
    env.dataFolder = makeFolder(u"srv"_s, {});
    ui.pickedFiles.enqueue(root.filePath(u"home"_s));
    controller->modifyBackupFolder();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.lastText(), u"Numai Serverul poate salva automat!"_s);
    EXPECT_EQ(ui.pickedFiles.size(), 1); // no picker was shown
}

TEST_F(Fixture, modifyBackupFolder_unwritableFolderIsRefused) {
    controller->load();
    const QString before = admin.backupFolder;
    // The parent folders are missing too, so writing there fails. The folder chosen by load() must
    // survive the refusal.
    ui.pickedFiles.enqueue(root.filePath(u"does/not/exist"_s));
    controller->modifyBackupFolder();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.lastText().startsWith(u"Nu pot scrie in "_s));
    EXPECT_EQ(admin.backupFolder, before);
}

TEST_F(Fixture, clearBackupFolder_turnsAutomaticSavingOff) {
    controller->load();
    ui.answers.enqueue(platform::Answer::Da);
    controller->clearBackupFolder(nullptr);
    EXPECT_EQ(admin.backupFolder, u"-"_s);
    EXPECT_EQ(settings->ReadMachineSetting(u"CALESALVARI"_s), u"-"_s);
    // The second call finds the dash already there and only gives a hint. It asks nothing, which
    // is why a single answer was queued.
    controller->clearBackupFolder(nullptr);
    ASSERT_EQ(ui.hints.size(), 1);
    EXPECT_EQ(ui.hints[0].text, u"Salvarea automata este deja dezactivata."_s);
}

TEST_F(Fixture, restoreModel_heldOpenByAnotherProgramIsReported) {
    const app::EditableModel& model = app::Administration::editableModels().first();
    QFile file(QDir(env.dataFolder).filePath(model.fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("edited");
    file.close();
    int extracted = 0;
    controller->setExtractSupportFiles([&] { ++extracted; });
    // A removal that fails stands in for a file held open elsewhere, which could not be imitated
    // the same way on every system. Restoring must stop at that point: nothing is extracted and
    // nothing is opened.
    controller->setRemoveFile([](const QString&) { return false; });
    ui.answers.enqueue(platform::Answer::Da);
    controller->restoreModel(model);
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.lastText().contains(u"Modelul indicat este Deschis!"_s));
    EXPECT_EQ(extracted, 0);
    EXPECT_TRUE(ui.openedDocuments.isEmpty());
}

TEST_F(Fixture, restoreModel_officeLockFileMeansHeldOpen) {
    const app::EditableModel& model = app::Administration::editableModels().first();
    // Both the model and a LibreOffice-style lock file, named ".~lock.<model>#", are created. Some
    // systems allow an open file to be deleted, so a successful removal would not show that it is
    // in use. The lock alone must stop the restore and leave the model in place.
    for (const QString& name : {model.fileName, u".~lock."_s + model.fileName + u"#"_s}) {
        QFile f(QDir(env.dataFolder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ui.answers.enqueue(platform::Answer::Da);
    controller->restoreModel(model);
    EXPECT_TRUE(ui.lastText().contains(u"Modelul indicat este Deschis!"_s));
    EXPECT_TRUE(QFileInfo::exists(QDir(env.dataFolder).filePath(model.fileName)));
}

// After the confirmation the old file is deleted, the extractor runs once and the model's path is
// handed over for opening. The file is created first so that its absence afterwards proves the
// deletion.
TEST_F(Fixture, restoreModel_rewritesAndOpensTheModel) {
    const app::EditableModel& model = app::Administration::editableModels().first();
    const QString file = QDir(env.dataFolder).filePath(model.fileName);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    int extracted = 0;
    controller->setExtractSupportFiles([&] { ++extracted; });
    ui.answers.enqueue(platform::Answer::Da);
    controller->restoreModel(model);
    EXPECT_EQ(extracted, 1);
    EXPECT_FALSE(QFileInfo::exists(file)); // the stub extractor writes nothing
    EXPECT_EQ(ui.openedDocuments, QStringList{file});
}

} // namespace
