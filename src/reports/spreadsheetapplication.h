#pragma once
// SpreadsheetApplication: a spreadsheet program the dual engine could drive cell by cell. None is
// available on this platform, so start() gives nothing and the engine works on the file itself;
// a driver for one (an office suite's automation bridge) plugs in here.

#include <QString>
#include <QVariant>

#include <memory>

namespace reports {

class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;
    // Starts the application; nullptr when it cannot be started.
    static std::unique_ptr<SpreadsheetApplication> start();
};

} // namespace reports
