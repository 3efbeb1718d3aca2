#pragma once
// The save of the data folder an import of contracts makes before it writes anything, named so
// that the clerk finds it among the saves: "InainteDeImport_" + yyyyMMdd_HHmmss + ".tgs" (a
// second number when that name is taken). Packs and reports only; the import decides.

#include "platform/interaction.h"
#include "store/adminsettings.h"
#include "store/environment.h"

#include <QDateTime>
#include <QString>

namespace app {

QString importSaveName(const QDateTime& when, int attempt = 0);

// Where the program's window puts that save: where the automatic saves go, else the folder
// "Salvari" beside the program's own files.
QString importSaveFolder(const store::Environment& env, const store::AdminSettings& admin);

// Packs env.dataFolder into `folder` (created when missing) under the first free import name of
// `when`. Returns the save file, or an empty text after the message of what failed.
QString saveBeforeImport(const store::Environment& env, platform::Interaction& ui,
                         const QString& folder,
                         const QDateTime& when = QDateTime::currentDateTime());

} // namespace app
