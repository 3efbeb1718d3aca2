#include "store/settings.h"
#include "sql/text.h"

#include "sql/dberror.h"
#include "store/filelock.h"
#include "store/inifile.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace store {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString IndexSection = u"INDEX"_s;

// The file in `folder` named `name` in any letter case (a data folder copied from a case-blind
// file system may hold "TERRAGEST.SET"); the name as given when there is none.
QString findFile(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return {}; // no folder decided yet: reads give empty, writes fail
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList found =
        QDir(folder).entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : found)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + f;
    return exact;
}

QString lockFileOf(const QString& file) {
    return file + u".lock"_s;
}

void saveOrThrow(const IniFile& ini, const QString& file) {
    if (!ini.save(file))
        throw DbError(u"Nu pot scrie fisierul de setari "_s + QDir::toNativeSeparators(file) +
                      u" !"_s);
}

// A counter as the plain integer it holds: missing, zero, negative or not a number gives 1.
qint64 counterValue(const IniFile& ini, const QString& key) {
    const qint64 fixedPoint =
        Settings::parseNumber(ini.value(IndexSection, key).value_or(QString()));
    const qint64 n = fixedPoint / 10000;
    return n < 1 ? 1 : n;
}

} // namespace

QString Settings::machineSettingsFile() const {
    return findFile(m_env.windowsFolder, u"GMT.dII"_s);
}

QString Settings::settingsFile() const {
    return findFile(m_env.dataFolder, u"Terragest.set"_s);
}

QString Settings::ReadMachineSetting(const QString& key) const {
    return readFile(machineSettingsFile(), QString::number(ProductNumber), key);
}

void Settings::WriteMachineSetting(const QString& key, const QString& text) const {
    writeFile(machineSettingsFile(), QString::number(ProductNumber), key, text);
}

QString Settings::ReadSetting(const QString& section, const QString& key) const {
    return readFile(settingsFile(), section, key);
}

void Settings::WriteSetting(const QString& section, const QString& key, const QString& text) const {
    writeFile(settingsFile(), section, key, text);
}

qint64 Settings::ReadSettingNumber(const QString& section, const QString& key) const {
    return parseNumber(ReadSetting(section, key));
}

void Settings::WriteSettingNumber(const QString& section, const QString& key,
                                  qint64 fixedPoint) const {
    WriteSetting(section, key, formatNumber(fixedPoint));
}

QString Settings::NextId(const QString& key) const {
    const QString file = settingsFile();
    FileLock lock(lockFileOf(file));
    IniFile ini = IniFile::load(file);
    const qint64 id = counterValue(ini, key);
    ini.setValue(IndexSection, key, QString::number(id + 1));
    saveOrThrow(ini, file);
    return QString::number(id);
}

QString Settings::PeekId(const QString& key) const {
    return QString::number(counterValue(IniFile::load(settingsFile()), key));
}

void Settings::SetIdCounter(const QString& key, qint64 value) const {
    WriteSetting(IndexSection, key, QString::number(value));
}

QString Settings::readFile(const QString& file, const QString& section, const QString& key) {
    return CedillaLetters(IniFile::load(file).value(section, key).value_or(QString()));
}

void Settings::writeFile(const QString& file, const QString& section, const QString& key,
                         const QString& text) {
    // Every writer takes the lock: two installations changing different keys of a shared file
    // must not undo each other's change.
    FileLock lock(lockFileOf(file));
    IniFile ini = IniFile::load(file);
    ini.setValue(section, key, CedillaLetters(text));
    saveOrThrow(ini, file);
}

qint64 Settings::parseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 9.0e14)
        return 0;
    return std::llround(v * 10000.0);
}

QString Settings::formatNumber(qint64 fixedPoint) {
    // Exact decimal form of the fixed-point value, trailing zeros of the fraction dropped.
    const bool negative = fixedPoint < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(fixedPoint) : quint64(fixedPoint);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000; fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

} // namespace store
