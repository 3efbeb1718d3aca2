#pragma once
// ModelCopy: a stored model written to a numbered file of the program folder (prefix + N +
// ".xls") for a report to open, and removed again when the object goes unless the report keeps
// it. Also where the editable models of the data folder are found (written anew when missing).

#include "store/environment.h"

#include <QString>

namespace reports {

class ModelCopy {
public:
    // resource: the model's file name among the delivered models, e.g. "D112.xls".
    // Throws ReportError naming the model when it cannot be written.
    ModelCopy(const store::Environment& env, const QString& resource, const QString& prefix);
    ~ModelCopy();
    ModelCopy(const ModelCopy&) = delete;
    ModelCopy& operator=(const ModelCopy&) = delete;

    const QString& path() const { return m_path; }
    void keep() { m_keep = true; }

private:
    QString m_path;
    bool m_keep = false;
};

// The editable model `file` of the data folder; the delivered one is written there first when it
// is missing.
QString dataFolderModel(const store::Environment& env, const QString& file);

// The error of a model the engine could not open.
[[noreturn]] void modelNotOpened(const QString& model);

} // namespace reports
