#pragma once
// render: a picture of a window as <TERRAGEST_RENDER_DIR>/<name>.png when that variable names a
// folder, for a person to look at; without it nothing is written anywhere. No assertion rests on
// a picture: it depends on the fonts and the style of the machine.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testkit {

// True when the picture was written.
inline bool render(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("TERRAGEST_RENDER_DIR");
    if (dir.isEmpty())
        return false;
    return window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace testkit
