#pragma once
// Settings: the two INI-style settings files: the machine settings file "GMT.dII" in the
// Windows folder (one section named after the product number, "47") and "Terragest.set" in the
// data folder. Files are read and written on every call; nothing is cached. Section and key names
// are compared without regard to case; a missing file or key reads as empty (or 0). A write
// replaces the file atomically and never lets a value create another key or section.
// Numbers are fixed point with four decimals (5.5 is 55000).

#include "store/environment.h"

#include <QString>

namespace store {

class Settings {
public:
    explicit Settings(const Environment& env)
        : m_env(env) {}

    QString machineSettingsFile() const; // windowsFolder + "/GMT.dII"
    QString settingsFile() const;        // dataFolder + "/Terragest.set"

    QString ReadMachineSetting(const QString& key) const;
    void WriteMachineSetting(const QString& key, const QString& text) const;

    QString ReadSetting(const QString& section, const QString& key) const;
    void WriteSetting(const QString& section, const QString& key, const QString& text) const;
    qint64 ReadSettingNumber(const QString& section, const QString& key) const;
    void WriteSettingNumber(const QString& section, const QString& key, qint64 fixedPoint) const;

    // ID counters of section INDEX (IDCON, IDPARC, IDPLATA, IDLOG, and the document counters).
    // NextId is safe when several installations share the data folder.
    QString NextId(const QString& key) const;
    QString PeekId(const QString& key) const;
    void SetIdCounter(const QString& key, qint64 value) const; // value: the next id, an integer

    // The same operations on an explicit file (the local data folder's settings file, say).
    static QString readFile(const QString& file, const QString& section, const QString& key);
    static void writeFile(const QString& file, const QString& section, const QString& key,
                          const QString& text);

    // Number text to fixed point: 0 when it is not a number. Fixed point to the shortest
    // decimal text with "." ("2300", "5.5", "1.0134").
    static qint64 parseNumber(const QString& text);
    static QString formatNumber(qint64 fixedPoint);

private:
    const Environment& m_env;
};

} // namespace store
