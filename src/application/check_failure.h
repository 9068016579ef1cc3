#pragma once
// One problem that a field rule or the completeness check found: the message, the form it is
// shown in, the page turned to and the control focused. The window shows it, the command-line
// tool prints it, a problem list offers "go there".

#include <cstddef>
#include <optional>
#include <string>

#include "application/fields.h"
#include "application/form_state.h"
#include "application/pages.h"

namespace zuli::application {

enum class BoxKind { Status, Error, Info, Plain };

struct CheckFailure {
    std::string message;
    BoxKind box = BoxKind::Info;
    std::optional<Page> page = {};      // turned to
    std::optional<Control> focus = {};  // focused
    // A row of a list that the problem is about (the production sites' quality columns); no
    // page turn or focus goes with it.
    std::optional<ListId> list = {};
    std::size_t row = 0;
    // False for a warning: shown, and the command goes on.
    bool stops = true;

    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// Shows the message, turns to the page, moves the focus, in that order; Stop when it stops.
Flow showFailure(FormState& state, const CheckFailure& failure);

}  // namespace zuli::application
