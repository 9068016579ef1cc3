#pragma once
// The pages of the main window, laid out around the entry controls of FieldWidgets: the three
// page controls with their tab sheets, the kind and mode selections, the eight list grids and
// the buttons of each list page. Layout only; the form view binds them to the model.

#include <QString>
#include <array>
#include <string_view>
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

class DetailGridModel;
class FieldWidgets;
class FormState;

// The buttons of one list page, and their captions in the same order.
enum class ListButton { Add, Change, Delete, First, Previous, Next, Last, DeleteAll };
inline constexpr std::size_t kListButtonCount = 8;
inline constexpr std::array<std::string_view, kListButtonCount> kListButtonCaptions = {
    "新增", "修改", "刪除", "首筆", "上筆", "下筆", "末筆", "刪除全部"};

struct FormPages {
    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    std::array<QWidget*, kPageCount> sheets{};  // the tab pages, by Page

    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QButtonGroup* kindButtons = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* subKinds = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QButtonGroup* modes = nullptr;

    std::array<QTableView*, kListCount> grids{};
    std::array<DetailGridModel*, kListCount> gridModels{};
    std::array<std::array<QAbstractButton*, kListButtonCount>, kListCount> buttons{};

    // Every control that takes the focus, in the order Tab walks them.
    std::vector<QWidget*> tabOrder;

    QWidget* sheet(Page p) const { return sheets[pageIndex(p)]; }
    QTableView* grid(ListId id) const { return grids[static_cast<std::size_t>(id)]; }
    DetailGridModel* gridModel(ListId id) const { return gridModels[static_cast<std::size_t>(id)]; }
    QAbstractButton* button(ListId id, ListButton b) const {
        return buttons[static_cast<std::size_t>(id)][static_cast<std::size_t>(b)];
    }
    QTabWidget* pageControl(PageControl c) const;
};

// Builds every page into PageControl1, which it returns in pages.PageControl1 (parented to
// `parent`). The grids show the lists of `state`.
void buildPages(FormPages& pages, FieldWidgets& fields, const FormState& state, QWidget* parent);

}  // namespace zuli::application
