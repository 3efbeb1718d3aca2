#include "app/importsave.h"

#include "safety/backup.h"

#include <QDir>
#include <QFileInfo>

namespace app {

using namespace Qt::Literals::StringLiterals;

QString importSaveFolder(const store::Environment& env, const store::AdminSettings& admin) {
    return admin.automaticSaveEnabled()
               ? admin.backupFolder
               : QDir(env.programFolder).filePath(QStringLiteral("Salvari"));
}

QString importSaveName(const QDateTime& when, int attempt) {
    QString name = u"InainteDeImport_"_s + when.toString(u"yyyyMMdd_HHmmss"_s);
    if (attempt > 0)
        name += u'_' + QString::number(attempt);
    return name + u".tgs"_s;
}

QString saveBeforeImport(const store::Environment& env, platform::Interaction& ui,
                         const QString& folder, const QDateTime& when) {
    if (!QDir().mkpath(folder)) {
        ui.message(u"Import contracte"_s,
                   u"Nu pot crea dosarul salvarilor %1."_s.arg(QDir::toNativeSeparators(folder)),
                   platform::Button::Ok, platform::MessageKind::Error);
        return {};
    }
    QString target;
    for (int attempt = 0; target.isEmpty() || QFileInfo::exists(target); ++attempt)
        target = QDir(folder).filePath(importSaveName(when, attempt));
    safety::Backup backup(env, ui);
    return backup.SaveDataToFile(target) ? target : QString();
}

} // namespace app
