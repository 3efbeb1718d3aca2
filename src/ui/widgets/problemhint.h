#pragma once
// ShowProblemHint: the balloon "Problema !" with the error picture that points at a control whose
// value failed a check. It appears 10 pixels right and down from the control's top-left corner,
// is 300 pixels wide and disappears after 5 seconds (or when the next hint appears).
// It only points: the editor that calls it stays open and keeps the focus where it wants.

#include <QString>

class QWidget;

namespace ui {

inline constexpr int ProblemHintMilliseconds = 5000;
inline constexpr int ProblemHintWidth = 300;

void ShowProblemHint(const QString& message, QWidget* control);

// How long the balloons shown from now on stay (ProblemHintMilliseconds unless changed); tests
// shorten it so that they need not wait five seconds.
void setProblemHintMilliseconds(int milliseconds);

// The balloon now shown, or null (tests look at it).
QWidget* currentProblemHint();

} // namespace ui
