#pragma once
// Placing the navigator's own buttons and the controls a window drops onto it: rows from the
// left, the own buttons first (close excepted), then the extra controls, close last.

#include <array>
#include <optional>
#include <vector>

#include "components/navigator_types.h"

namespace zuli::components {

struct TNavRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TNavRect&, const TNavRect&) = default;
};

struct TNavSize {
    int width = 0;
    int height = 0;
};

struct TNavLayoutInput {
    int clientWidth = 0;
    int buttonWidth = 90;
    int buttonHeight = 25;
    bool controlSize = false;  // extra controls get the button size too
    bool autoSize = false;     // report the height that fits the rows
    TVisibleButtons visible = kDefaultVisibleButtons;
    std::vector<TNavSize> extras;  // in child order
};

struct TNavLayout {
    std::array<std::optional<TNavRect>, kButtonCount> buttons;  // none for a hidden button
    std::vector<TNavRect> extras;
    std::optional<int> height;  // with autoSize only
};

TNavLayout LayoutButtons(const TNavLayoutInput& input);

}  // namespace zuli::components
