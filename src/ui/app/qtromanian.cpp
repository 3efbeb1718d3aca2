/*
 * Tries the catalogues in turn and keeps a single translator registered with the application; the
 * remembered file name doubles as the sign that it is registered.
 */
#include "ui/app/qtromanian.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace ui {

bool QtRomanian::install(const QString& qtFolder) {
    // Withdraws the earlier catalogue first, because load() replaces the contents of the same
    // translator.
    uninstall();
    const QString folder =
        qtFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : qtFolder;
    const QString qtOwn = folder + QStringLiteral("/qtbase_ro.qm");
    for (const QString& file : {qtOwn, CarriedCatalogue}) {
        if (m_translator.load(file) && QCoreApplication::installTranslator(&m_translator)) {
            m_source = file;
            return true;
        }
    }
    return false;
}

void QtRomanian::uninstall() {
    if (m_source.isEmpty())
        return;
    QCoreApplication::removeTranslator(&m_translator);
    m_source.clear();
}

} // namespace ui
