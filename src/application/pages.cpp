/*
 * Holds the table of window pages and keeps track of which tabs are visible and which page is
 * active in each of the three page controls. Visibility and activity are separate states: hiding
 * the active tab moves the activity to a neighbour, but activating a page does not show its tab.
 * The parent links in the table let a nested page be judged together with the pages that hold it.
 */
#include "application/pages.h"

namespace zuli::application {

namespace {

using enum Page;
using enum PageControl;

// Rows must follow the order of Page, because pageInfo indexes the table by enum value.
constexpr PageInfo kPages[] = {
    {TabSheet1, "TabSheet1", "一、申請類別", PageControl1, std::nullopt},
    {TabSheet14, "TabSheet14", "二、申請人", PageControl1, std::nullopt},
    {TabSheet2, "TabSheet2", "三、申請資料", PageControl1, std::nullopt},
    {TabSheet3, "TabSheet3", "四、證書資料變更", PageControl1, std::nullopt},
    {TabSheet11, "TabSheet11", "四、核備申請資料", PageControl1, std::nullopt},
    {TabSheet12, "TabSheet12", "四、被授權人資料", PageControl1, std::nullopt},
    {TabSheet13, "TabSheet13", "三、證書轉換資料", PageControl1, std::nullopt},
    {TabSheet5, "TabSheet5", "生產廠場", PageControl2, TabSheet2},
    {TabSheet6, "TabSheet6", "產品資料", PageControl2, TabSheet2},
    {TabSheet7, "TabSheet7", "商品號列", PageControl3, TabSheet6},
    {TabSheet4, "TabSheet4", "產品類別", PageControl3, TabSheet6},
    {TabSheet8, "TabSheet8", "系列型號", PageControl3, TabSheet6},
    {TabSheet9, "TabSheet9", "試驗報告", PageControl3, TabSheet6},
    {TabSheet10, "TabSheet10", "相關證書", PageControl3, TabSheet6},
};
static_assert(std::size(kPages) == kPageCount);

}  // namespace

std::span<const PageInfo> pages() { return kPages; }

std::size_t pageIndex(Page page) { return static_cast<std::size_t>(page); }

const PageInfo& pageInfo(Page page) { return kPages[pageIndex(page)]; }

std::string_view pageCaption(Page page, Scheme scheme) {
    if (page == TabSheet4 && scheme == Scheme::QMR1122) return "產品名稱";
    return pageInfo(page).caption;
}

std::optional<Page> pageByName(std::string_view name) {
    for (const auto& p : kPages)
        if (p.name == name) return p.page;
    return std::nullopt;
}

PageSet::PageSet() {
    shown_.fill(true);
    // One entry per PageControl, in enum order: the first tab of each.
    active_ = {TabSheet1, TabSheet5, TabSheet7};
}

void PageSet::setShown(Page page, bool shown) {
    const std::size_t i = pageIndex(page);
    if (shown_[i] == shown) return;
    const PageControl control = pageInfo(page).control;
    // Showing a tab never changes the active page, and hiding an inactive one only clears its
    // flag.
    if (shown || active(control) != page) {
        shown_[i] = shown;
        return;
    }
    // Hiding the active tab: the tab that takes its place among the visible ones becomes
    // active, or the last visible one when it was last.
    std::size_t place = 0;
    // Counts the visible tabs before the page; comparing enum values works because Page is in tab
    // order within a control.
    for (const auto& p : kPages)
        if (p.control == control && p.page != page && shown_[pageIndex(p.page)] && p.page < page)
            ++place;
    shown_[i] = false;
    std::optional<Page> last;
    std::size_t n = 0;
    for (const auto& p : kPages) {
        if (p.control != control || !shown_[pageIndex(p.page)]) continue;
        // With all tabs of PageControl3 visible, hiding the active TabSheet4 gives place 1, which
        // is now TabSheet8. Hiding TabSheet10 gives place 4, which no remaining tab has, so the
        // last one, TabSheet9, is taken.
        if (n++ == place) {
            active_[static_cast<std::size_t>(control)] = p.page;
            return;
        }
        last = p.page;
    }
    if (last) active_[static_cast<std::size_t>(control)] = *last;
    // With no visible tab left the hidden page stays active.
}

void PageSet::activate(Page page) {
    active_[static_cast<std::size_t>(pageInfo(page).control)] = page;
}

bool PageSet::reachable(Page page) const {
    // Climbs from the page through its parents, for example TabSheet7, TabSheet6, TabSheet2, until
    // a page has none.
    for (std::optional<Page> p = page; p; p = pageInfo(*p).parent)
        if (!shown(*p)) return false;
    return true;
}

bool PageSet::onScreen(Page page) const {
    std::optional<Page> p = page;
    while (p) {
        const PageInfo& info = pageInfo(*p);
        // Tests activity and not visibility, so an active page with a hidden tab still counts.
        if (active(info.control) != *p) return false;
        p = info.parent;
    }
    return true;
}

}  // namespace zuli::application
