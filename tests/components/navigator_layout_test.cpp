#include "components/navigator_layout.h"

#include <gtest/gtest.h>

namespace zuli::components {
namespace {

NavLayoutInput mainWindow() {
    NavLayoutInput in;
    in.clientWidth = 792;
    in.buttonWidth = 112;
    in.buttonHeight = 25;
    in.autoSize = true;
    in.visible = TVisibleButtons{tbbClose};
    for (int w : {112, 130, 129, 134, 149, 179}) in.extras.push_back({w, 25});
    return in;
}

TEST(NavigatorLayout, MainWindowCommandButtonsAndClose) {
    const NavLayout out = LayoutButtons(mainWindow());
    const std::vector<NavRect> extras{{0, 0, 112, 25},   {112, 0, 130, 25}, {242, 0, 129, 25},
                                      {371, 0, 134, 25}, {505, 0, 149, 25}, {0, 25, 179, 25}};
    EXPECT_EQ(out.extras, extras);
    EXPECT_EQ(out.buttons[tbbClose], (NavRect{179, 25, 179, 25}));
    EXPECT_EQ(out.height, 51);
    for (std::size_t i = 0; i < tbbClose; ++i) EXPECT_FALSE(out.buttons[i]) << i;
}

TEST(NavigatorLayout, OwnButtonsWrapWhenTheNextWouldNotFit) {
    NavLayoutInput in;
    in.clientWidth = 300;  // room for three 90-wide buttons, not four
    in.autoSize = true;
    const NavLayout out = LayoutButtons(in);
    // Visible by default: add, modify, delete | OK, prior, next | first, last, cancel | close.
    EXPECT_EQ(out.buttons[tbbAdd], (NavRect{0, 0, 90, 25}));
    EXPECT_EQ(out.buttons[tbbDelete], (NavRect{180, 0, 90, 25}));
    EXPECT_EQ(out.buttons[tbbOK], (NavRect{0, 25, 90, 25}));
    EXPECT_EQ(out.buttons[tbbCancel], (NavRect{180, 50, 90, 25}));
    EXPECT_EQ(out.buttons[tbbClose], (NavRect{0, 75, 90, 25}));
    EXPECT_EQ(out.height, 101);
    EXPECT_FALSE(out.buttons[tbbHelp]);
    EXPECT_FALSE(out.buttons[tbbEnterQuery]);
}

TEST(NavigatorLayout, ExtraControlSizesCarryOverToClose) {
    NavLayoutInput in;
    in.clientWidth = 240;
    in.autoSize = true;
    in.visible = TVisibleButtons{tbbHelp, tbbClose};
    in.extras = {{60, 40}, {50, 30}};
    const NavLayout out = LayoutButtons(in);
    EXPECT_EQ(out.buttons[tbbHelp], (NavRect{0, 0, 90, 25}));
    EXPECT_EQ(out.extras[0], (NavRect{90, 0, 60, 40}));
    // After the second control the row is full; the row height taken is that control's own,
    // not the tallest of the row.
    EXPECT_EQ(out.extras[1], (NavRect{150, 0, 50, 30}));
    EXPECT_EQ(out.buttons[tbbClose], (NavRect{0, 30, 50, 30}));
    EXPECT_EQ(out.height, 61);
}

TEST(NavigatorLayout, ControlSizeGivesExtrasTheButtonSize) {
    NavLayoutInput in = mainWindow();
    in.controlSize = true;
    const NavLayout out = LayoutButtons(in);
    // 112-wide slots: six fit in 792 (x reaches 672; 784 still fits), so all in one row.
    for (std::size_t i = 0; i < out.extras.size(); ++i) {
        EXPECT_EQ(out.extras[i], (NavRect{static_cast<int>(112 * i), 0, 112, 25})) << i;
    }
    EXPECT_EQ(out.buttons[tbbClose], (NavRect{672, 0, 112, 25}));
    EXPECT_EQ(out.height, 26);
}

TEST(NavigatorLayout, HeightOnlyWithAutoSize) {
    NavLayoutInput in = mainWindow();
    in.autoSize = false;
    EXPECT_FALSE(LayoutButtons(in).height);

    NavLayoutInput bare;
    bare.clientWidth = 500;
    bare.autoSize = true;
    bare.visible = TVisibleButtons{};
    const NavLayout out = LayoutButtons(bare);
    EXPECT_EQ(out.height, 26);
    for (const auto& b : out.buttons) EXPECT_FALSE(b);
}

}  // namespace
}  // namespace zuli::components
