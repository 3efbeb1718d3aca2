#include "reports/worktable.h"

#include "reports/reporterror.h"
#include "store/files.h"

#include <QFile>
#include <QFileInfo>

namespace reports {

using namespace Qt::Literals::StringLiterals;

WorkTable::WorkTable(store::Database& db, const store::Environment& env, const QString& prefix,
                     const QString& extension, const QString& columns)
    : m_db(db) {
    m_file = store::MakeTempFileName(env, prefix, extension);
    if (m_file.isEmpty())
        throw ReportError(
            u"Nu se poate crea tabelul de lucru %1 in %2."_s.arg(prefix, env.programFolder));
    const QString base = QFileInfo(m_file).completeBaseName();
    m_alias = u"lucru_"_s + base.toLower();
    m_name = m_alias + u'.' + base;
    db.attach(m_alias, QFileInfo(m_file).absolutePath());
    try {
        db.execute(u"CREATE TABLE "_s + m_name + u" ("_s + columns + u')');
    } catch (...) {
        try {
            db.detach(m_alias);
        } catch (const std::exception&) {
        }
        QFile::remove(m_file);
        throw;
    }
}

WorkTable::~WorkTable() {
    QString created;
    try {
        created = m_db.tableFile(m_name);
        if (!created.isEmpty() && !m_keep)
            m_db.execute(u"DROP TABLE "_s + m_name);
    } catch (const std::exception&) {
    }
    if (!m_keep) {
        if (!created.isEmpty())
            QFile::remove(created);
        QFile::remove(m_file);
    }
    try {
        m_db.detach(m_alias);
    } catch (const std::exception&) {
    }
}

} // namespace reports
