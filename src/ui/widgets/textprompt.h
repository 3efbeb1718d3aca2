#pragma once
// A question for one line of text (a remark, a name): Qt's input dialog with the program's
// limit on the text and a field wide enough to show a good part of it. Asks only: what the text
// means is the caller's.

#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The typed text (at most `maxLength` characters), or nothing when the user cancelled.
std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& label,
                               int maxLength);

} // namespace ui
