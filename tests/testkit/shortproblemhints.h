#pragma once
// ShortProblemHints: while the guard lives, a "Problema !" balloon shown goes away after
// `milliseconds` instead of its five seconds; the full life comes back when the guard goes,
// however the test leaves its scope.

#include "ui/widgets/problemhint.h"

namespace testkit {

class ShortProblemHints {
public:
    explicit ShortProblemHints(int milliseconds) { ui::setProblemHintMilliseconds(milliseconds); }
    ~ShortProblemHints() { ui::setProblemHintMilliseconds(ui::ProblemHintMilliseconds); }
    ShortProblemHints(const ShortProblemHints&) = delete;
    ShortProblemHints& operator=(const ShortProblemHints&) = delete;
};

} // namespace testkit
