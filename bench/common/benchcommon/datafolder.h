// A temporary installation whose data folder tools/datagen fills, for benchmarks that need a
// realistic register. It only makes the folders and the rows; it opens no database.
#pragma once

#include "datagen/generator.h"
#include "store/environment.h"

#include <QTemporaryDir>

namespace bench {

class DataFolder {
public:
    explicit DataFolder(const datagen::Options& options);

    QTemporaryDir dir;
    store::Environment env; // Data/ and Win/ inside dir, program folder dir itself
    datagen::Counts counts;
};

} // namespace bench
