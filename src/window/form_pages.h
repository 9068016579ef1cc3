#pragma once
// The pages of the main window, laid out around the entry controls of FieldWidgets: the three
// page controls with their tab sheets, the kind and mode selections, the eight list grids and
// the buttons of each list page. Layout only; the form view binds them to the model.
//
// The frame (page controls and empty tab sheets) is made at once; a page's content only when
// buildPage asks for it, so that starting the window costs what its first page costs.

#include <QString>
#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "application/fields.h"
#include "application/pages.h"
#include "application/scheme.h"

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace zuli::application {
class FormState;
}  // namespace zuli::application

namespace zuli::window {

class DetailGridModel;
class FieldWidgets;

// The buttons of one list page, and their captions in the same order.
enum class ListButton { Add, Change, Delete, First, Previous, Next, Last, DeleteAll };
inline constexpr std::size_t kListButtonCount = 8;
inline constexpr std::array<std::string_view, kListButtonCount> kListButtonCaptions = {
    "新增", "修改", "刪除", "首筆", "上筆", "下筆", "末筆", "刪除全部"};

struct FormPages {
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    std::array<QWidget*, application::kPageCount> sheets{};  // the tab pages, by Page
    std::array<QWidget*, application::kPageCount>
        contents{};  // what holds a page's layout (in its scroll area)
    std::array<bool, application::kPageCount> built{};

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QButtonGroup* kindButtons = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* subKinds = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QButtonGroup* modes = nullptr;

    std::array<QTableView*, application::kListCount> grids{};
    std::array<DetailGridModel*, application::kListCount> gridModels{};
    std::array<std::array<QAbstractButton*, kListButtonCount>, application::kListCount> buttons{};

    // The window's Tab walk: a tab bar, or the controls of a page in the order they were laid
    // out (in `walks`, once the page is built).
    std::vector<std::variant<QWidget*, application::Page>> walkPlan;
    std::array<std::vector<QWidget*>, application::kPageCount> walks{};
    // Every control of the built pages that takes the focus, in the order Tab walks them (the
    // form view keeps it).
    std::vector<QWidget*> tabOrder;
    // The walk plan over the built pages.
    std::vector<QWidget*> walkOfBuiltPages() const;

    bool isBuilt(application::Page p) const { return built[pageIndex(p)]; }
    QWidget* content(application::Page p) const { return contents[pageIndex(p)]; }

    QWidget* sheet(application::Page p) const { return sheets[pageIndex(p)]; }
    QTableView* grid(application::ListId id) const { return grids[static_cast<std::size_t>(id)]; }
    DetailGridModel* gridModel(application::ListId id) const {
        return gridModels[static_cast<std::size_t>(id)];
    }
    QAbstractButton* button(application::ListId id, ListButton b) const {
        return buttons[static_cast<std::size_t>(id)][static_cast<std::size_t>(b)];
    }
    QTabWidget* pageControl(application::PageControl c) const;
};

// The three page controls and every tab sheet, without content; PageControl1 is parented to
// `parent`, whose font the fields will be sized by.
void buildFrame(FormPages& pages, const application::FormState& state, QWidget* parent);
// The content of one page (not of the pages inside it): its fields, selections, lists and
// buttons. The grids show the lists of `state`. Once per page.
void buildPage(FormPages& pages, FieldWidgets& fields, const application::FormState& state,
               application::Page page);

}  // namespace zuli::window
