#pragma once
// The pages of the main window: three nested page controls, the tab captions, and which page
// is visible (tab shown) and which is on screen (active in its control, its parents too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "application/scheme.h"

namespace zuli::application {

enum class PageControl : std::uint8_t { PageControl1, PageControl2, PageControl3 };

// In tab order within each control.
enum class Page : std::uint8_t {
    // PageControl1
    TabSheet1,   // "一、申請類別"
    TabSheet14,  // "二、申請人"
    TabSheet2,   // "三、申請資料"
    TabSheet3,   // "四、證書資料變更"
    TabSheet11,  // "四、核備申請資料"
    TabSheet12,  // "四、被授權人資料"
    TabSheet13,  // "三、證書轉換資料"
    // PageControl2, inside TabSheet2
    TabSheet5,  // "生產廠場"
    TabSheet6,  // "產品資料"
    // PageControl3, inside TabSheet6
    TabSheet7,   // "商品號列"
    TabSheet4,   // "產品類別" ("產品名稱" in QMR1122)
    TabSheet8,   // "系列型號"
    TabSheet9,   // "試驗報告"
    TabSheet10,  // "相關證書"
};
inline constexpr std::size_t kPageCount = 14;

struct PageInfo {
    Page page;
    std::string_view name;     // object name, "TabSheet14"
    std::string_view caption;  // QMR1121 caption; see pageCaption
    PageControl control;
    std::optional<Page> parent;  // the page holding the control
};

std::span<const PageInfo> pages();
const PageInfo& pageInfo(Page page);
std::string_view pageCaption(Page page, Scheme scheme);
std::optional<Page> pageByName(std::string_view name);
std::size_t pageIndex(Page page);

// Tab visibility and the active page of each control. Hiding the active page makes the tab
// at the same place among the remaining visible ones active (the last one when it was last),
// as the window's page control does; a page whose tab is hidden can still be made active.
class PageSet {
  public:
    PageSet();

    bool shown(Page page) const { return shown_[pageIndex(page)]; }
    void setShown(Page page, bool shown);

    Page active(PageControl control) const { return active_[static_cast<std::size_t>(control)]; }
    void activate(Page page);  // in its own control only

    // Active in its control and every control above it.
    bool onScreen(Page page) const;
    // Its tab and the tabs of the pages holding it are shown: the user can get there.
    bool reachable(Page page) const;

  private:
    std::array<bool, kPageCount> shown_{};
    std::array<Page, 3> active_{};
};

}  // namespace zuli::application
