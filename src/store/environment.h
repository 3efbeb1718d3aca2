#pragma once
// Environment: the process-wide folders and flags decided at start-up and read by every
// subsystem. Built by the start-up sequence (or directly by tests); passed by reference, never
// reached through a global.

#include <QString>

namespace store {

inline constexpr int ProductNumber = 47;
inline constexpr int ProgramVersion = 10134; // fixed point, four decimals: 1.0134
inline constexpr auto ProgramTitle = "Terragest";
inline constexpr auto SaveFileExtension = ".tgs";

struct Environment {
    QString programFolder;   // holds Data, Temp and result files; the work folder inside a save
    QString dataFolder;      // where the tables are: local, the server path, or the save's copy
    QString localDataFolder; // programFolder + "/Data"
    QString tempFolder;      // programFolder + "/Temp" (work folder + "/Tmp" inside a save)
    QString windowsFolder;   // holds the machine settings file "GMT.dII"
    QString saveFile;        // the save file worked in; empty normally
    QString logUser;         // computer name + " - " + user name
    QString amountFormat = QStringLiteral("0.00");
    bool adminUnlocked = false;
    bool readOnly = false;
    // Why this installation must not write to the data folder at all (its locks are not proven to
    // reach the others); set at start-up, it keeps read-only mode on for the whole run.
    QString writesRefused;

    bool networkMode() const { return dataFolder != localDataFolder; }
};

} // namespace store
