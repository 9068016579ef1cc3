#pragma once
// The completeness check before saving and printing. One walk over the form state finds the
// problems in the order the window reports them; checkData shows the first one that stops
// (after any warnings before it) and ends there, collectProblems returns them all.

#include <functional>
#include <optional>
#include <vector>

#include "application/check_failure.h"
#include "application/form_state.h"
#include "components/calendar.h"

namespace zuli::application {

struct CheckResult {
    std::optional<CheckFailure> failure;  // the problem that stopped the check
    bool passed() const { return !failure; }
    Flow flow() const { return failure ? Flow::Stop : Flow::Go; }
};

// Empties the status line, then shows the problems in order (message, page, focus) until
// the first one that stops. The state changes only in its status line, the page on screen
// and whatever the pages' show handlers do.
CheckResult checkData(FormState& state, const calendar::Clock& clock);

// Every problem in order, warnings included, without showing anything. Its first problem
// that stops is the one checkData stops at. A problem repeated for the same field (an empty
// number caught by the walk and by the length test) is listed once.
std::vector<CheckFailure> collectProblems(const FormState& state, const calendar::Clock& clock);
// The same problems handed over one at a time, so that many of them (a list of many empty
// rows) need no room all at once.
void forEachProblem(const FormState& state, const calendar::Clock& clock,
                    const std::function<void(CheckFailure&&)>& visit);

}  // namespace zuli::application
