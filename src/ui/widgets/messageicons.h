#pragma once
// Pictures of the four kinds of message (warning, information, question, error), drawn with
// QPainter so that they look the same on every platform and at every scale. Pure drawing: no
// window, no state.

#include <QPixmap>

namespace ui {

enum class MessageIcon { Warning, Information, Question, Error };

// The picture for a kind of message box (0 warning, 2 information, 3 confirmation, else error).
MessageIcon iconForKind(int kind);
// A square picture of `size` logical pixels for the screen's device pixel ratio `dpr`.
QPixmap drawMessageIcon(MessageIcon icon, int size, qreal dpr = 1.0);

} // namespace ui
