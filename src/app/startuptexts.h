#pragma once
// The fixed texts, file names and formats of the start-up.

#include <QLatin1StringView>

namespace app::startup {

using namespace Qt::Literals::StringLiterals;

inline constexpr auto DateFormat = "dd.MM.yyyy"_L1; // dates written as text
inline constexpr auto AmountFormat = "0.00"_L1;
inline constexpr auto VersionText = "1.0134"_L1; // store::ProgramVersion as text

inline constexpr auto StatusLoading = "Incarcare date"_L1;
inline constexpr auto StatusChecking = "Verific baza de date ..."_L1;
inline constexpr auto PanelLocal = "Lucru local."_L1;
inline constexpr auto PanelInSave = "Lucru in Salvare: "_L1;    // + save file path
inline constexpr auto PanelNetwork = "Lucru in retea: "_L1;     // + data folder
inline constexpr auto PanelSaveName = "Lucru in salvarea: "_L1; // + NAME + "."

inline constexpr auto ServerCaption = "Conectare server"_L1;
inline constexpr auto ServerLine1 = "Baza de date "_L1; // + server path
inline constexpr auto ServerLine2 = "NU este accesibila sau este incompleta!"_L1;
inline constexpr auto ServerLine3 = "Verificati conexiunea si baza si reporniti programul!"_L1;

inline constexpr auto SaveFolderBase = "DIR"_L1;
inline constexpr auto CountyUnknown = "nespecificata"_L1;

// The handover program an update leaves in the program folder, and the updater the program
// writes out and starts. On Windows they carry ".exe"; on Linux executables have no extension.
#ifdef _WIN32
inline constexpr auto HandoverProgram = "UpTerragest.exe"_L1;
inline constexpr auto UpdaterProgram = "UpGrade.exe"_L1;
#else
inline constexpr auto HandoverProgram = "UpTerragest"_L1;
inline constexpr auto UpdaterProgram = "UpGrade"_L1;
#endif
// Where the program carries its updater; no updater is carried yet, so none is started.
inline constexpr auto UpdaterResource = ":/updater/UpGrade"_L1;

} // namespace app::startup
