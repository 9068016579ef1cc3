#include "components/navigator_layout.h"

#include <algorithm>

namespace zuli::components {

NavLayout LayoutButtons(const NavLayoutInput& in) {
    NavLayout out;
    int w = in.buttonWidth;
    int h = in.buttonHeight;
    int x = 0;
    int y = 0;
    int rowH = h;

    for (int i = 0; i < static_cast<int>(tbbClose); ++i) {
        const auto id = static_cast<TButtonID>(i);
        if (!in.visible.contains(id)) continue;
        out.buttons[id] = NavRect{x, y, w, h};
        x += w;
        if (in.clientWidth < x + w) {
            x = 0;
            y += h;
        }
    }

    // An extra control's own size stays in force for the controls after it and for close,
    // and only extra controls raise the row height.
    out.extras.reserve(in.extras.size());
    for (const NavSize& size : in.extras) {
        if (!in.controlSize) {
            w = size.width;
            h = size.height;
        }
        out.extras.push_back(NavRect{x, y, w, h});
        x += w;
        if (in.clientWidth < x + w) {
            x = 0;
            rowH = std::max(rowH, h);
            y += rowH;
        }
    }

    if (in.visible.contains(tbbClose)) out.buttons[tbbClose] = NavRect{x, y, w, h};
    if (in.autoSize) out.height = y + rowH + 1;
    return out;
}

}  // namespace zuli::components
