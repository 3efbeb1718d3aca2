#pragma once
// ExtractSupportFiles: writes the editable models the data folder lacks, and the icon of the
// registered save-file type into the program folder, from the models the program carries
// (Qt resources ":/models/<file>"). A file that exists is left alone; one in use is skipped
// silently. A model the program does not carry is not written (no placeholder is made).
// The database engine files of older installations are not needed by our table engine.

#include "store/environment.h"

#include <QString>
#include <QStringList>

namespace store {

struct SupportFile {
    QString file;     // name in the data folder
    QString resource; // the model it is written from, under ":/models/"
};

// The editable models, in the order they are written.
const QList<SupportFile>& SupportModels();

// The resource a support file is written from: ":/models/<file>" when the program carries that,
// else ":/models/<resource>" with the file's extension (Expirate1.xls from Expirate.xls); empty
// when neither exists.
QString SupportResource(const SupportFile& model);

// Writes what is missing; returns the paths written.
QStringList ExtractSupportFiles(const Environment& env);

} // namespace store
