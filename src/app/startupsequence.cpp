/*
 * Brings the program from its first formats and folders to an open database, then runs the main
 * window and clears the temp folder. The steps pass their results on through the shared
 * environment: setFolders fills in the local folders, a save file or a server may then redirect
 * dataFolder, and prepareTables opens the database wherever dataFolder points by then. The order
 * therefore matters. An exception in any step of run ends in one handler that reports it, hides
 * the splash and cleans up. The system-dependent work sits in replaceable function members, which
 * the constructor fills with defaults.
 */
#include "app/startupsequence.h"

#include "app/startuptexts.h"
#include "dbf/error.h"
#include "platform/filetype.h"
#include "platform/folders.h"
#include "platform/system.h"
#include "safety/backup.h"
#include "sql/tableerrortext.h"
#include "sql/usererror.h"
#include "store/changelog.h"
#include "store/fileerror.h"
#include "store/files.h"
#include "store/schemaupgrade.h"
#include "store/supportfiles.h"
#include "store/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {

// The second test confirms that the path really is a folder. A failure throws, which ends the
// start through the handler in run.
void makeFolder(const QString& folder) {
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw store::FileError(u"Nu pot crea dosarul "_s + QDir::toNativeSeparators(folder));
}

// True when `folder` holds a file named `name` in any letter case.
bool hasFile(const QString& folder, const QString& name) {
    if (QFileInfo(folder + u'/' + name).isFile())
        return true;
    // QDir name filters ignore letter case unless told otherwise, so on a case-sensitive file
    // system "CONTRACT.DBF" still answers to "Contract.dbf".
    const QStringList found = QDir(folder).entryList({name}, QDir::Files);
    return !found.isEmpty();
}

// "/srv/date//" becomes "/srv/date", while a lone "/" is kept, because cutting it would leave an
// empty path, which connectServer takes as no server set.
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

} // namespace

StartupSequence::StartupSequence(store::Environment& env, platform::Interaction& ui,
                                 StartupObserver* observer)
    : m_env(env)
    , m_ui(ui)
    , m_observer(observer)
    , m_settings(env) {
    programFolderFor = platform::ProgramFolderFor;
    clock = [] { return QDateTime::currentDateTime(); };
    updaterResource = QString(startup::UpdaterResource);
    openSaveFileInto = [this](const QString& saveFile, const QString& folder) {
        safety::Backup(m_env, m_ui).OpenSaveFileInto(saveFile, folder);
    };
    startProgram = [](const QString& program, const QStringList& args, const QString& folder) {
        return QProcess::startDetached(program, args, folder);
    };
    registerSaveFileType = platform::RegisterSaveFileType;
    upgradeSchema = [this](store::Database& db) {
        store::UpgradeProgress progress;
        // Without an observer the three display callbacks stay unset, while pump is set either way
        // so that events are handled during the upgrade. On restart the position returns to 0
        // before the maximum changes, so an old position is never set against a new, smaller
        // range.
        if (m_observer) {
            progress.status = [this](const QString& text) { m_observer->setStatusText(text); };
            progress.restart = [this](int maximum) {
                m_observer->setProgressPosition(0);
                m_observer->setProgressMaximum(maximum);
            };
            progress.step = [this] { m_observer->stepProgress(); };
        }
        progress.pump = [this] { m_ui.processEvents(); };
        store::UpgradeSchema(db, m_env, progress);
    };
}

StartupSequence::~StartupSequence() = default;

void StartupSequence::FixFormats() {
    QLocale::setDefault(QLocale::c());
}

// Handling events after each piece of work lets the splash repaint between steps. If the work
// throws, the event call is skipped and the exception goes straight to the caller.
void StartupSequence::step(const std::function<void()>& work) {
    work();
    m_ui.processEvents();
}

StartupSequence::Outcome StartupSequence::run() {
    try {
        // Step 2.
        step(FixFormats);
        // Step 3.
        step([this] {
            m_env.logUser = logUser.isNull() ? platform::LogUser() : logUser;
            m_env.adminUnlocked = false;
            m_env.amountFormat = QString(startup::AmountFormat);
        });
        // Step 4.
        step([this] {
            if (m_observer)
                m_observer->setProgressMaximum(100);
        });
        // Step 5.
        step([this] { setFolders(); });
        // Step 6.
        step([this] {
            m_settings.WriteMachineSetting(u"CALE"_s,
                                           QDir::toNativeSeparators(m_env.programFolder));
            m_settings.WriteMachineSetting(u"VER"_s, QString(startup::VersionText));
            m_settings.WriteSettingNumber(QString::number(store::ProductNumber), u"VER"_s,
                                          store::ProgramVersion);
        });
        // Step 7.
        if (handOverUpdate())
            return Outcome::EndNow;
        // Step 8.
        step([this] { takeCommandLine(); });
        // Step 9.
        step([this] { m_statusPanel = QString(startup::PanelLocal); });
        // Step 10 (a save file), else step 11.
        step([this] {
            // Only a .tgs file, in any letter case, is opened as a save. Another existing file
            // given on the command line goes to connectServer, which clears saveFile and carries
            // on with the server or local data.
            if (!m_env.saveFile.isEmpty() &&
                QFileInfo(m_env.saveFile).suffix().compare(u"tgs"_s, Qt::CaseInsensitive) == 0)
                openSaveFile();
            else
                connectServer();
        });
        // Step 12.
        step([this] {
            if (loadAdministration)
                loadAdministration();
        });
        // Step 13.
        step([this] {
            // An opened save file has already changed the panel text, so the comparison with
            // PanelLocal keeps this step from overwriting it with the network text.
            if (m_env.networkMode() && m_statusPanel == startup::PanelLocal) {
                if (showServerPath)
                    showServerPath(m_env.dataFolder);
                m_statusPanel = startup::PanelNetwork + m_env.dataFolder;
            }
        });
        // Steps 14 to 21.
        prepareTables();
        // Step 22.
        step([this] {
            // Dividing by 10000.0 rather than an integer keeps the decimals: 10134 gives "1.0134",
            // and the fixed four places keep trailing zeros.
            m_caption = QLatin1String(store::ProgramTitle) + u"  ver."_s +
                        QString::number(store::ProgramVersion / 10000.0, 'f', 4);
        });
        // Step 23.
        step([this] {
            // The splash goes before the updater starts. Should startUpdater throw, the handler
            // below calls hideSplash a second time, so an observer must accept repeated calls.
            if (m_observer)
                m_observer->hideSplash();
            startUpdater();
        });
        return Outcome::Ready;
    } catch (...) {
        // Nothing the user could do in a half-started program: the error is told, the splash
        // goes and the program ends without leaving its temp folder behind.
        report();
        if (m_observer)
            m_observer->hideSplash();
        finish();
        return Outcome::Failed;
    }
}

int StartupSequence::execute() {
    switch (run()) {
    case Outcome::EndNow:
        return 0;
    case Outcome::Failed:
        return 1;
    case Outcome::Ready:
        break;
    }
    return openMainWindow();
}

// showMainWindow returns only when the window has closed, so finish cannot delete the temp folder
// under a running window. An error gives exit code 1, yet finish still runs.
int StartupSequence::openMainWindow() {
    int code = 0;
    try {
        // Step 24.
        if (showMainWindow)
            showMainWindow();
    } catch (...) {
        report();
        code = 1;
    }
    // Step 25.
    finish();
    return code;
}

void StartupSequence::finish() {
    // The path can still be empty when a step fails before setFolders has set it, and then there
    // is nothing to delete.
    if (!m_env.tempFolder.isEmpty())
        store::DeleteFolderTree(m_env.tempFolder);
}

// The local data folder starts out equal to dataFolder; connectServer later moves only dataFolder,
// so localDataFolder keeps naming the local one. Both data and temp folders must exist before a
// save file is unpacked or tables are created.
void StartupSequence::setFolders() {
    m_env.windowsFolder =
        windowsFolder.isEmpty() ? platform::MachineSettingsFolder() : windowsFolder;
    makeFolder(m_env.windowsFolder);
    m_env.programFolder = programFolderFor(QFileInfo(programFile).absolutePath());
    m_env.dataFolder = m_env.localDataFolder = m_env.programFolder + u"/Data"_s;
    m_env.tempFolder = m_env.programFolder + u"/Temp"_s;
    makeFolder(m_env.dataFolder);
    makeFolder(m_env.tempFolder);
}

// An update takes two starts, told apart by the UpGradeOn value in the local settings file. On the
// first, the value is not "1": it is set to "1", the handover program is started with this
// executable's path, and true makes run end at once. On the next start the value is "1": it goes
// back to "0", the handover program is deleted and the start continues. It must run before
// openSaveFile, which points programFolder and localDataFolder elsewhere.
bool StartupSequence::handOverUpdate() {
    const QString handover = m_env.programFolder + u'/' + startup::HandoverProgram;
    QFile file(handover);
    if (!QFileInfo(handover).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    const QString localSettings = m_env.localDataFolder + u"/Terragest.set"_s;
    // The value is written before the program is started, so a restart made by the handover
    // program already finds "1" and does not hand over again.
    if (store::Settings::readFile(localSettings, u"Server"_s, u"UpGradeOn"_s) != u"1"_s) {
        store::Settings::writeFile(localSettings, u"Server"_s, u"UpGradeOn"_s, u"1"_s);
        startProgram(handover, {programFile}, m_env.programFolder);
        return true;
    }
    store::Settings::writeFile(localSettings, u"Server"_s, u"UpGradeOn"_s, u"0"_s);
    QFile::remove(handover);
    return false;
}

void StartupSequence::takeCommandLine() {
    m_env.saveFile.clear();
    // Only the first argument is considered, and it must be an existing file. The path is made
    // absolute because openSaveFile later changes the current folder. With a save file given, the
    // file type is not registered in this run.
    if (!arguments.isEmpty() && QFileInfo(arguments.first()).isFile()) {
        m_env.saveFile = QFileInfo(arguments.first()).absoluteFilePath();
        return;
    }
    try {
        if (registerSaveFileType)
            registerSaveFileType(QLatin1String(store::SaveFileExtension).mid(1), programFile,
                                 m_env.programFolder + u"/ico1.ico"_s);
    } catch (...) {
        // The registration is a convenience: a failure of it never stops the start.
    }
}

// Works on an unpacked copy in a fresh folder, so that the tables opened later are not those of
// the local data folder.
void StartupSequence::openSaveFile() {
    const QString work = store::MakeTempFolder(m_env, QString(startup::SaveFolderBase));
    if (work.isEmpty())
        throw store::FileError(u"Nu pot crea dosarul de lucru in "_s +
                               QDir::toNativeSeparators(m_env.tempFolder));
    // From here on the environment describes the working copy: later steps that read
    // programFolder, dataFolder or tempFolder use it without knowing about the save file. The work
    // folder has to be made first, while tempFolder still names the program's own.
    m_env.programFolder = work;
    m_env.dataFolder = m_env.localDataFolder = work + u"/Data"_s;
    m_env.tempFolder = work + u"/Tmp"_s;
    makeFolder(m_env.dataFolder);
    makeFolder(m_env.tempFolder);
    if (openSaveFileInto)
        openSaveFileInto(m_env.saveFile, m_env.dataFolder);
    QDir::setCurrent(work);
    m_statusPanel = startup::PanelInSave + QDir::toNativeSeparators(m_env.saveFile);
}

void StartupSequence::connectServer() {
    m_env.saveFile.clear();
    const QString server = withoutTrailingSeparator(m_settings.ReadMachineSetting(u"SERVER"_s));
    // No server set means local work: dataFolder keeps the value from setFolders and no message is
    // shown.
    if (server.isEmpty())
        return;
    // All three tables must be present before the server is accepted. A partly filled or
    // unreachable folder is never made dataFolder, so step 15 does not create tables in it; the
    // user sees the message and the start goes on with local data.
    if (hasFile(server, u"Contract.dbf"_s) && hasFile(server, u"Parcele.dbf"_s) &&
        hasFile(server, u"Plati2.dbf"_s)) {
        m_env.dataFolder = server;
        return;
    }
    m_ui.message(QString(startup::ServerCaption),
                 startup::ServerLine1 + server + u'\n' + startup::ServerLine2 + u'\n' +
                     startup::ServerLine3,
                 platform::Button::Ok, platform::MessageKind::Error);
}

void StartupSequence::prepareTables() {
    // Step 14.
    step([this] {
        if (m_observer) {
            m_observer->setStatusText(QString(startup::StatusChecking));
            m_observer->setProgressPosition(0);
        }
    });
    // Step 15.
    step([this] {
        // The database is bound to dataFolder here, so the choice between save file, server and
        // local data must be settled by now. The steps below all work through this object, and
        // missing tables are created before the log is trimmed or the schema upgraded.
        m_db = std::make_unique<store::Database>(m_env.dataFolder);
        store::CreateMissingTables(*m_db);
    });
    // Step 16.
    step([this] { store::TrimChangeLog(*m_db); });
    // Step 17.
    step([this] { store::ExtractSupportFiles(m_env); });
    // Step 18.
    step([this] {
        if (upgradeSchema)
            upgradeSchema(*m_db);
    });
    // Step 19.
    step([this] {
        if (m_observer)
            m_observer->setProgressMaximum(24);
        // The time comes from the replaceable clock, so a chosen date can be supplied instead of
        // today's. The callback moves the bar within the 24 steps set just above.
        store::WeeklyPack(*m_db, m_settings, clock(), [this] {
            if (m_observer)
                m_observer->stepProgress();
        });
    });
    // Step 20.
    step([this] {
        // Replaces the full path shown since openSaveFile with the bare name in capitals: date.tgs
        // gives "Lucru in salvarea: DATE.TGS.".
        if (!m_env.saveFile.isEmpty())
            m_statusPanel =
                startup::PanelSaveName + QFileInfo(m_env.saveFile).fileName().toUpper() + u'.';
    });
    // Step 21.
    step([this] { store::ResyncIdCounters(*m_db, m_settings); });
}

// Giving up here is silent: if the old copy cannot be removed or the resource cannot be written
// out, the program starts without an updater.
void StartupSequence::startUpdater() {
    const QString updater = m_env.programFolder + u'/' + startup::UpdaterProgram;
    if (QFileInfo::exists(updater) && !QFile::remove(updater))
        return; // an updater still runs
    if (!store::ExtractResourceToFile(updaterResource, updater))
        return;
    // A file written from a resource need not be executable, and on Linux it could not be started
    // without these bits; the permissions it already has are kept.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeUser);
    const QString county = m_settings.ReadSetting(u"CONST"_s, u"JUDET"_s);
    QString commune = m_settings.ReadSetting(u"CONST"_s, u"COMUNA"_s);
    // The updater receives its arguments by position, so an empty commune is replaced by
    // "nespecificata"; the county is passed on as read.
    if (commune.isEmpty())
        commune = QString(startup::CountyUnknown);
    // Each value is one argument of its own: a commune name with blanks stays whole.
    startProgram(
        updater,
        {QString::number(store::ProductNumber), QString(startup::VersionText), county, commune},
        m_env.programFolder);
}

// The bare throw raises the current exception again so that its type selects the text; called with
// no exception in flight, it would end the program. The order of the handlers matters: bad_alloc
// is itself a std::exception, so it must be caught before the general case to get its own message.
void StartupSequence::report() {
    QString text;
    try {
        throw;
    } catch (const store::UserError& e) {
        text = e.message();
    } catch (const dbf::DbError& e) {
        text = store::TableErrorText(e);
    } catch (const std::bad_alloc&) {
        text = u"Memorie insuficienta pentru pornirea programului."_s;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = u"Eroare necunoscuta la pornirea programului."_s;
    }
    m_ui.message(QLatin1String(store::ProgramTitle), text, platform::Button::Ok,
                 platform::MessageKind::Error);
}

} // namespace app
