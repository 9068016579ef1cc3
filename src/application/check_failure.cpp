/*
 * Shows one problem through the form state and turns its stops flag into the Flow that the caller
 * acts on.
 */
#include "application/check_failure.h"

namespace zuli::application {

Flow showFailure(FormState& state, const CheckFailure& failure) {
    switch (failure.box) {
        case BoxKind::Status:
            // Only the status line is also told which field the message concerns.
            state.showStatus(failure.message, failure.focus);
            break;
        case BoxKind::Error:
            state.errorBox(failure.message);
            break;
        case BoxKind::Info:
            state.infoBox(failure.message);
            break;
        case BoxKind::Plain:
            state.plainBox(failure.message);
            break;
    }
    // Either may be absent; a problem about a list row has neither.
    if (failure.page) state.turnTo(*failure.page);
    if (failure.focus) state.focus(*failure.focus);
    return failure.stops ? Flow::Stop : Flow::Go;
}

}  // namespace zuli::application
