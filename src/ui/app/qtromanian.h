#pragma once
// QtRomanian: makes Qt's own texts Romanian (file dialogs, standard buttons, the edit menu of
// text fields). Qt's own catalogue is taken when the Qt installation has one, else the one the
// program carries. It translates nothing of the program's own, whose texts are written in
// Romanian already.

#include <QString>
#include <QTranslator>

namespace ui {

class QtRomanian {
public:
    // The catalogue the program carries, for Qt installations that have no Romanian of theirs.
    static inline const QString CarriedCatalogue = QStringLiteral(":/translations/qtbase_ro.qm");

    // Loads the first catalogue found among Qt's own (in `qtFolder`, Qt's translations folder
    // when empty) and the carried one, and installs it in the running application. False when
    // neither could be loaded; the program then goes on with Qt's English texts.
    bool install(const QString& qtFolder = QString());
    void uninstall();

    // The file the installed catalogue came from; empty before install() succeeded.
    const QString& source() const { return m_source; }

private:
    QTranslator m_translator;
    QString m_source;
};

} // namespace ui
