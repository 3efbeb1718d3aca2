#include "contracts/tarlamove.h"

#include "dbf/error.h"
#include "dbf/tablecopy.h"
#include "sql/enginepath.h"
#include "store/fileerror.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

TarlaMove::TarlaMove(store::Database& db, const store::Environment& env, platform::Interaction& ui)
    : m_db(db)
    , m_env(env)
    , m_ui(ui) {}

QString TarlaMove::freeBackupName() const {
    const QDir old(QDir(m_env.programFolder).filePath(u"Old"_s));
    for (int n = 0; n < BackupNames; ++n) {
        const QString name = old.filePath(u"ParceleOld%1.dbf"_s.arg(n));
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

QString TarlaMove::MutaDenActClick() {
    // The move changes every parcel: in read-only mode it is not offered.
    if (m_env.readOnly) {
        m_ui.message(u"Mutare"_s, u"\nNu aveti dreptul sa modificati datele!"_s,
                     platform::Button::Ok, platform::MessageKind::Warning);
        return {};
    }
    if (!platform::askYesNo(m_ui, u"Mutare"_s,
                            u"\nDoriti sa mutati Denumirea Tarlalei la Act de proprietate?"_s,
                            platform::MessageKind::Warning))
        return {};
    const QString folder = QDir(m_env.programFolder).filePath(u"Old"_s);
    if (!QDir().mkpath(folder))
        throw store::FileError(u"Nu pot crea folderul "_s + QDir::toNativeSeparators(folder) +
                               u" !"_s);
    // Without a copy to go back to, nothing is moved.
    const QString backup = freeBackupName();
    if (backup.isEmpty()) {
        m_ui.message(u"Mutare"_s,
                     u"\nNu mai pot face o copie a tabelei de parcele in "_s +
                         QDir::toNativeSeparators(folder) +
                         u"!\nStergeti copiile vechi si incercati din nou."_s,
                     platform::Button::Ok, platform::MessageKind::Error);
        return {};
    }
    const QString table = m_db.tableFile(store::schema::Parcele);
    // The copy is one committed state of the table, taken under its read lock, so that another
    // installation writing at this moment cannot leave a half-written batch in it.
    const auto refused = [&backup] {
        return store::FileError(u"Nu pot copia tabela de parcele in "_s +
                                QDir::toNativeSeparators(backup) + u" !"_s);
    };
    if (table.isEmpty())
        throw refused();
    try {
        dbf::copyCommittedTable(store::EnginePath(table), store::EnginePath(backup));
    } catch (const dbf::DbError&) {
        QFile::remove(backup);
        throw refused();
    }
    if (addLogEntry)
        addLogEntry(u"Mutare Denumire Tarla la Act de proprietate"_s);
    // Both fields in one statement: it changes every row or none.
    m_db.execute(u"UPDATE "_s + store::schema::Parcele + u" SET "_s + f::ACT + u" = "_s +
                 f::TARLADEN + u", "_s + f::TARLADEN + u" = '' WHERE "_s + f::TARLADEN +
                 u" <> ''"_s);
    m_ui.message(u"Mutare"_s, u"\nMutarea s-a facut cu succes!"_s, platform::Button::Ok,
                 platform::MessageKind::Information);
    return backup;
}

} // namespace contracts
