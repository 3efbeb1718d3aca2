#include "app/administration.h"

#include "platform/folders.h"
#include "sql/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr auto Const = "CONST"_L1;
const QString Eol = u"\n"_s;

// Drops all trailing separators but leaves a lone "/" whole: "/srv/date//" becomes "/srv/date".
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

// Compares the cleaned texts without looking at the disk: "/a/./B" equals "/a/b", while a link to
// the same folder counts as another path.
bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// A file is held open by another program when deleting it fails, or when an office suite's lock
// file stands beside it.
bool defaultRemove(const QString& path) {
    const QFileInfo info(path);
    // For Aviz.xls the lock file is ".~lock.Aviz.xls#" in the same folder.
    if (QFileInfo::exists(info.dir().filePath(u".~lock."_s + info.fileName() + u"#"_s)))
        return false;
    QFile::remove(path);
    // Success is judged by the file being gone, so a file that was not there also counts as
    // removed.
    return !QFileInfo::exists(path);
}

} // namespace

Administration::Administration(store::Environment& env, const store::Settings& settings,
                               store::AdminSettings& admin, platform::Interaction& ui)
    : m_env(env)
    , m_settings(settings)
    , m_admin(admin)
    , m_ui(ui)
    , m_backupRoots(platform::DefaultBackupRoots())
    , m_removeFile(defaultRemove) {}

// The fallback is used when the stored text yields no fixed-point value.
qint64 Administration::readConstant(const QString& key, qint64 fallback) const {
    return store::AdminSettings::fixedValue(m_settings.ReadSetting(Const, key)).value_or(fallback);
}

void Administration::load() {
    m_admin.commune =
        store::AdminSettings::cleanCommune(m_settings.ReadSetting(Const, u"COMUNA"_s));
    const int county = int(m_settings.ReadSettingNumber(Const, u"JUDET"_s) /
                           store::AdminSettings::FixedPointScale);
    m_admin.countyIndex =
        county >= 0 && county < store::AdminSettings::counties().size() ? county : 0;
    const int type = int(m_settings.ReadSettingNumber(Const, u"TIPLOC"_s) /
                         store::AdminSettings::FixedPointScale);
    m_admin.localityTypeIndex =
        type >= 0 && type < store::AdminSettings::localityTypes().size() ? type : 0;
    m_admin.cassPercent = readConstant(u"CASSP"_s, store::AdminSettings::DefaultCassPercent);
    m_admin.basePercent = readConstant(u"BAZAC"_s, store::AdminSettings::DefaultBasePercent);
    m_admin.taxPercent = readConstant(u"IMPOZIT"_s, store::AdminSettings::DefaultTaxPercent);
    m_admin.minimumWage = readConstant(u"SALARMIN"_s, store::AdminSettings::DefaultMinimumWage);
    m_admin.wheatPrice = readConstant(u"PRETGRAU"_s, store::AdminSettings::DefaultWheatPrice);
    m_admin.expiringDays = store::AdminSettings::expiringDaysFrom(
        m_settings.ReadSetting(Const, QLatin1StringView(store::AdminSettings::ExpiringDaysKey)));

    m_admin.serverPath = m_settings.ReadMachineSetting(u"SERVER"_s);
    m_serverLabel = m_admin.serverPath.isEmpty() ? u"-"_s : m_admin.serverPath;

    QString backup = m_settings.ReadMachineSetting(u"CALESALVARI"_s);
    if (backup.isEmpty()) {
        backup = chooseDefaultBackupFolder();
        if (!backup.isEmpty())
            m_settings.WriteMachineSetting(u"CALESALVARI"_s, backup);
    }
    m_admin.backupFolder = backup.isEmpty() ? u"-"_s : backup;
}

QString Administration::chooseDefaultBackupFolder() const {
    for (const QString& root : m_backupRoots) {
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        const QString folder = QDir(root).filePath(u"Salvari_Terragest"_s);
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir() && QFileInfo(folder).isWritable())
            return QDir::toNativeSeparators(folder);
    }
    return {};
}

void Administration::save() {
    m_settings.WriteSettingNumber(Const, u"TIPLOC"_s,
                                  qint64(m_admin.localityTypeIndex) *
                                      store::AdminSettings::FixedPointScale);
    m_settings.WriteSettingNumber(
        Const, u"JUDET"_s, qint64(m_admin.countyIndex) * store::AdminSettings::FixedPointScale);
    // Stored as every typed text is: trimmed, single blanks, no double quotes.
    m_admin.commune = store::AdminSettings::cleanCommune(m_admin.commune);
    m_settings.WriteSetting(Const, u"COMUNA"_s, m_admin.commune);
    m_settings.WriteSettingNumber(Const, u"CASSP"_s, m_admin.cassPercent);
    m_settings.WriteSettingNumber(Const, u"BAZAC"_s, m_admin.basePercent);
    m_settings.WriteSettingNumber(Const, u"IMPOZIT"_s, m_admin.taxPercent);
    m_settings.WriteSettingNumber(Const, u"SALARMIN"_s, m_admin.minimumWage);
    m_settings.WriteSettingNumber(Const, u"PRETGRAU"_s, m_admin.wheatPrice);
    m_settings.WriteSetting(Const, QLatin1StringView(store::AdminSettings::ExpiringDaysKey),
                            QString::number(m_admin.expiringDays));
}

bool Administration::takeExpiringDays(const QString& typed, QObject* field) {
    const std::optional<int> days = store::AdminSettings::typedExpiringDays(typed);
    if (!days) {
        m_ui.problemHint(u"Numarul de zile trebuie sa fie intre 1 si %1!"_s.arg(
                             store::AdminSettings::MostExpiringDays),
                         field);
        return false;
    }
    m_admin.expiringDays = *days;
    return true;
}

// Changes only what is held in memory; the SERVER setting is not written.
void Administration::showServerPath(const QString& folder) {
    m_admin.serverPath = folder;
    m_serverLabel = folder;
}

QString Administration::serverPathText() const {
    return m_serverLabel;
}

QString Administration::backupFolderText() const {
    return m_admin.backupFolder;
}

QString Administration::localDataFolderText() const {
    return QDir::toNativeSeparators(m_env.localDataFolder);
}

Administration::Outcome Administration::modifyServerPath() {
    QString folder = m_ui.folderName(u"Indicati baza de date din retea"_s, m_admin.serverPath);
    // No folder chosen: nothing has been changed yet.
    if (folder.isEmpty())
        return Outcome::Stay;
    folder = withoutTrailingSeparator(folder);
    // Both the data folder in use and the local one are refused as a server.
    if (samePath(folder, m_env.dataFolder) || samePath(folder, m_env.localDataFolder)) {
        m_ui.message(u"Selectare Cale salvari"_s, u"Baza de date nu poate fi cea locala!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return Outcome::Stay;
    }
    const QDir dir(folder);
    // Name filters of entryList ignore case by default, so CONTRACT.DBF is found too, even where
    // file names are case-sensitive.
    const auto has = [&dir](const QString& name) {
        const QStringList found = dir.entryList({name}, QDir::Files);
        return !found.isEmpty();
    };
    // The folder counts as a database only when all three tables are there; nothing is stored
    // before this test passes.
    if (has(u"Contract.dbf"_s) && has(u"Parcele.dbf"_s) && has(u"Plati2.dbf"_s)) {
        m_admin.serverPath = folder;
        m_serverLabel = folder;
        m_settings.WriteMachineSetting(u"SERVER"_s, folder);
        m_ui.message(u"Conectat la server"_s,
                     u"Conectarea la server a reusit!"_s + Eol + u"Porniti programul din nou !"_s,
                     platform::Button::Ok, platform::MessageKind::Information);
        return Outcome::EndProgram;
    }
    m_ui.message(u"Conectare server"_s,
                 u"Baza de date "_s + folder + Eol + u"NU este corecta!"_s + Eol +
                     u"Verificati ce-ati ales!"_s,
                 platform::Button::Ok, platform::MessageKind::Error);
    return Outcome::Stay;
}

Administration::Outcome Administration::clearServerPath(QObject* serverLabel) {
    // The label decides here, not the stored path. Both placeholders, "-" from load and "  -" from
    // below, are shorter than seven characters.
    if (m_serverLabel.size() < 7) {
        m_ui.problemHint(u"Nu aveti ce sterge."_s, serverLabel);
        return Outcome::Stay;
    }
    if (!platform::askYesNo(m_ui, u"Stergere cale server"_s,
                            u"Doriti sa va deconectati de la server?"_s))
        return Outcome::Stay;
    m_serverLabel = u"  -"_s;
    m_admin.serverPath.clear();
    // load shows an empty SERVER value as "-" at the next start.
    m_settings.WriteMachineSetting(u"SERVER"_s, QString());
    m_ui.message(u"Deconectat de la server"_s,
                 u"Sunteti deconectat de la server!"_s + Eol + u"Porniti programul din nou !"_s,
                 platform::Button::Ok, platform::MessageKind::Information);
    return Outcome::EndProgram;
}

void Administration::modifyBackupFolder() {
    if (m_env.networkMode()) {
        m_ui.message(u"Salvare Automata"_s, u"Numai Serverul poate salva automat!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    // The dialog starts from the present folder only while automatic saving is on; otherwise it
    // gets an empty start, not the "-" placeholder.
    const QString start = m_admin.automaticSaveEnabled() ? m_admin.backupFolder : QString();
    QString folder = m_ui.folderName(u"Indicati calea salvarilor automate"_s, start);
    if (folder.isEmpty())
        return;
    folder = withoutTrailingSeparator(folder);
    QFile test(QDir(folder).filePath(u"test.txt"_s));
    // Creating a file is the real test of write access, and it comes before anything is stored, so
    // a refused folder leaves the old setting in force.
    if (!test.open(QIODevice::WriteOnly)) {
        m_ui.message(u"Stabilire cale salvari"_s,
                     u"Nu pot scrie in "_s + folder + u" !"_s + Eol +
                         u"Alegeti alta cale, unde sa pot scrie!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    test.close();
    test.remove();
    m_admin.backupFolder = folder;
    m_settings.WriteMachineSetting(u"CALESALVARI"_s, folder);
    m_ui.message(u"Salvari automate"_s,
                 u"Calea pentru Salvari Automate este acum "_s + Eol + folder + u"."_s,
                 platform::Button::Ok, platform::MessageKind::Information);
}

void Administration::clearBackupFolder(QObject* backupLabel) {
    // Covers an empty text as well as the "-" placeholder.
    if (m_admin.backupFolder.trimmed().size() < 2) {
        m_ui.problemHint(u"Salvarea automata este deja dezactivata."_s, backupLabel);
        return;
    }
    if (!platform::askYesNo(m_ui, u"Stergere cale salvari"_s,
                            u"Doriti sa dezactivati salvarea automata?"_s))
        return;
    m_admin.backupFolder = u"-"_s;
    // Stored as "-" and not as an empty value, because load would answer an empty one by choosing
    // a default folder and switching saving on again.
    m_settings.WriteMachineSetting(u"CALESALVARI"_s, u"-"_s);
    m_ui.message(u"Salvare Automata"_s, u"Salvarea automata a fost dezactivata!"_s,
                 platform::Button::Ok, platform::MessageKind::Information);
}

// The list is built at the first call and lives until the program ends, so references to its
// entries stay valid. Each entry holds a title, the file name in the data folder and the path of
// the built-in copy.
const QList<EditableModel>& Administration::editableModels() {
    static const QList<EditableModel> models{
        {u"Contract de Arenda"_s, u"ModCon3.rtf"_s, u":/models/ModCon3.rtf"_s},
        {u"Alt fel de Contract"_s, u"ModCon4.rtf"_s, u":/models/ModCon4.rtf"_s},
        {u"Tabel nominal de la Contracte"_s, u"TabNom.xls"_s, u":/models/TabNom.xls"_s},
        {u"Borderou Plati Arenda"_s, u"BordPLC.xls"_s, u":/models/BordPLC.xls"_s},
        {u"Dispozitie de plata"_s, u"DispPlata.rtf"_s, u":/models/DispPlata.rtf"_s},
        {u"Aviz de insotire a marfii"_s, u"Aviz.xls"_s, u":/models/Aviz.xls"_s},
        {u"Cerere si Oferta de vanzare"_s, u"COf.rtf"_s, u":/models/COf.rtf"_s},
    };
    return models;
}

bool Administration::modelAvailable(const EditableModel& model) {
    // A path beginning with ":/" is looked up in the resources built into the program, not on the
    // disk.
    return QFileInfo::exists(model.resource);
}

void Administration::editModel(const EditableModel& model) {
    const QString file = QDir(m_env.dataFolder).filePath(model.fileName);
    // Files are extracted only when the model is missing, so opening an existing one does not
    // touch the user's changes.
    if (!QFileInfo::exists(file) && m_extractSupportFiles)
        m_extractSupportFiles();
    m_ui.openDocument(file);
}

void Administration::restoreModel(const EditableModel& model) {
    if (!platform::askYesNo(m_ui, u"Refacere model listare"_s,
                            Eol + u"Doriti sa punem inapoi Modelul initial?"_s,
                            platform::MessageKind::Warning))
        return;
    const QString file = QDir(m_env.dataFolder).filePath(model.fileName);
    // The edited file must be gone before the originals are extracted. A missing file needs no
    // removal, and one that cannot be removed ends the action before extraction.
    if (QFileInfo::exists(file) && !m_removeFile(file)) {
        m_ui.message(u"Refacere model initial"_s,
                     Eol + u"Modelul indicat este Deschis!"_s + Eol +
                         u"Inchideti-l si reincercati!"_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return;
    }
    if (m_extractSupportFiles)
        m_extractSupportFiles();
    // Opens the document at once, so the user sees the restored model.
    m_ui.openDocument(file);
}

} // namespace app
