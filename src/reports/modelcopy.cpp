/*
 * Supplies reports with model files, either a working copy that lives as long as its ModelCopy or
 * an editable one that stays in the data folder.
 */
#include "reports/modelcopy.h"

#include "reports/reporterror.h"
#include "store/files.h"
#include "store/supportfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports {

using namespace Qt::Literals::StringLiterals;

ModelCopy::ModelCopy(const store::Environment& env, const QString& resource,
                     const QString& prefix) {
    m_path = store::MakeTempFileName(env, prefix, u".xls"_s);
    if (m_path.isEmpty() || !store::ExtractResourceToFile(u":/models/"_s + resource, m_path)) {
        // A constructor that throws gets no destructor call, so a partly written file has to be
        // removed here.
        if (!m_path.isEmpty())
            QFile::remove(m_path);
        throw ReportError(u"Nu se poate crea fisierul de lucru al modelului %1 in %2."_s.arg(
            resource, env.programFolder));
    }
}

ModelCopy::~ModelCopy() {
    if (!m_keep)
        QFile::remove(m_path);
}

QString dataFolderModel(const store::Environment& env, const QString& file) {
    const QString path = QDir(env.dataFolder).filePath(file);
    if (!QFileInfo::exists(path))
        store::ExtractSupportFiles(env);
    // The path is returned even if the file could not be written; callers find out when they open
    // it.
    return path;
}

void modelNotOpened(const QString& model) {
    throw ReportError(u"Modelul %1 nu poate fi deschis."_s.arg(model));
}

} // namespace reports
