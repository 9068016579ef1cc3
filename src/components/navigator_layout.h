#pragma once
// Placing the navigator's own buttons and the controls a window drops onto it: rows from the
// left, the own buttons first (close excepted), then the extra controls, close last.

#include <array>
#include <optional>
#include <vector>

#include "components/navigator_types.h"

namespace zuli::components {

struct NavRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const NavRect&, const NavRect&) = default;
};

struct NavSize {
    int width = 0;
    int height = 0;
};

struct NavLayoutInput {
    int clientWidth = 0;
    int buttonWidth = 90;
    int buttonHeight = 25;
    bool controlSize = false;  // extra controls get the button size too
    bool autoSize = false;     // report the height that fits the rows
    TVisibleButtons visible = kDefaultVisibleButtons;
    std::vector<NavSize> extras;  // in child order
};

struct NavLayout {
    std::array<std::optional<NavRect>, kButtonCount> buttons;  // none for a hidden button
    std::vector<NavRect> extras;
    std::optional<int> height;  // with autoSize only
};

NavLayout LayoutButtons(const NavLayoutInput& input);

}  // namespace zuli::components
