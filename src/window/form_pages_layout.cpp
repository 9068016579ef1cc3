#include "window/form_pages_layout.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

#include "application/codelists.h"
#include "application/form_state.h"
#include "application/lists.h"
#include "components/qt/code_box.h"
#include "window/field_widgets.h"
#include "window/grid_model.h"

namespace zuli::window::layout {

Builder::Builder(FormPages& p, FieldWidgets* f, const application::FormState& s, int charWidth)
    : pages(p), fields(f), state(s), scheme(s.scheme()), cw(charWidth) {}

QWidget* Builder::sheet(application::Page page, QTabWidget* control, bool scrolling, bool now) {
    QWidget* tab = new QWidget;
    tab->setObjectName(qstr(pageInfo(page).name));
    QWidget* inner = tab;
    if (scrolling) {
        auto* column = new QVBoxLayout(tab);
        column->setContentsMargins(0, 0, 0, 0);
        // A scroll area is a handful of widgets: one that nobody sees yet waits for its page.
        inner = now ? scrolledContent(tab) : nullptr;
    }
    // The tabs of a page control inside a page get their captions when that page is built
    // (captionTabs): nobody sees them before, and measuring them costs the start.
    control->addTab(tab, pageInfo(page).parent ? QString() : qstr(pageCaption(page, scheme)));
    pages.sheets[pageIndex(page)] = tab;
    return inner;
}

QWidget* Builder::scrolledContent(QWidget* sheet) {
    auto* area = new QScrollArea(sheet);
    area->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // A click on the page or on a list button must not take the focus from the field.
    area->setFocusPolicy(Qt::NoFocus);
    auto* inner = new QWidget;
    area->setWidget(inner);
    sheet->layout()->addWidget(area);
    // Made into a sheet on screen, it shows at once rather than after the next paint.
    if (sheet->isVisible()) area->show();
    return inner;
}

void Builder::size(application::Control c) {
    const application::FieldInfo& f = fieldInfo(c);
    QWidget* w = fields->widget(c);
    switch (f.kind) {
        case application::ControlKind::MaskEdit:
            // Wide separators ("年") take more room than digits.
            w->setFixedWidth(std::max(cw * (static_cast<int>(fields->mask(c)->positions()) + 3),
                                      QFontMetrics(pages.PageControl1->font())
                                              .horizontalAdvance(fields->mask(c)->placeholder()) +
                                          cw * 3));
            return;
        case application::ControlKind::Edit: {
            const int limit = static_cast<int>(fieldLimit(c, scheme));
            if (limit == 0)
                w->setMinimumWidth(cw * 24);
            else if (limit <= 30)
                w->setFixedWidth(cw * (limit + 2));
            else
                w->setMinimumWidth(cw * 30);  // wider with the window; two to a row fit 1024 pixels
            return;
        }
        case application::ControlKind::CodeBox: {
            auto* box = static_cast<components::THCodeBox*>(w);
            // From the code list: the box is filled once its page has its final font.
            int longest = 2;
            for (const application::CodeItem& item : codeList(*f.codeList).items)
                longest = std::max(longest, static_cast<int>(qstr(item.code).size()));
            if (box->EditVisible()) box->setEditWidth(cw * (std::min(longest, 10) + 2));
            // Two boxes and their captions fit a row of a 1024-pixel window; the list drops
            // down as wide as its longest name.
            w->setMinimumWidth(cw * 26);
            return;
        }
        case application::ControlKind::ComboBox:
            w->setMinimumWidth(cw * 36);
            return;
        case application::ControlKind::Memo:
            w->setMinimumSize(cw * 60, cw * 8);
            return;
    }
}

void Builder::field(QGridLayout* grid, application::Control c, int row, int col, int span,
                    bool noteBelow) {
    QWidget* parent = grid->parentWidget() ? grid->parentWidget() : content;
    fields->make(c, parent);
    QLabel* label = fields->label(c);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 2 * col,
                    fieldInfo(c).kind == application::ControlKind::Memo
                        ? Qt::AlignTop | Qt::AlignRight
                        : Qt::AlignRight | Qt::AlignVCenter);
    size(c);
    QWidget* w = fields->widget(c);
    const bool fixed = w->minimumWidth() == w->maximumWidth();
    QLabel* note = fields->note(c);
    if (note && fixed && !noteBelow) {
        // The note stands right after the field.
        auto* holder = new QWidget(parent);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w);
        h->addWidget(note);
        h->addStretch(1);
        grid->addWidget(holder, row, 2 * col + 1, 1, 2 * span - 1);
    } else {
        grid->addWidget(w, row, 2 * col + 1, 1, 2 * span - 1,
                        fixed ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment());
        if (note) grid->addWidget(note, row + 1, 2 * col + 1);
    }
    walk(w);
}

void Builder::list(QBoxLayout* into, application::ListId id, int visibleRows) {
    const application::ListInfo& info = listInfo(id);
    QWidget* parent = into->parentWidget() ? into->parentWidget() : content;
    auto* row = new QHBoxLayout;
    const std::array<std::string_view, kListButtonCount> names = {
        info.addButton,      info.changeButton,   info.deleteButton,   info.moveButtons[0],
        info.moveButtons[1], info.moveButtons[2], info.moveButtons[3], info.moveButtons[4]};
    for (std::size_t b = 0; b < kListButtonCount; ++b) {
        auto* button = new QPushButton(qstr(kListButtonCaptions[b]), parent);
        button->setObjectName(qstr(names[b]));
        // A click must not take the focus: the field being typed in stays where it is.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        pages.buttons[static_cast<std::size_t>(id)][b] = button;
        row->addWidget(button);
        if (b == 2 || b == 6) row->addSpacing(cw * 2);
    }
    row->addStretch(1);
    into->addLayout(row);

    auto* view = new QTableView(parent);
    view->setObjectName(qstr(info.grid));
    auto* model = new DetailGridModel(state.list(id), view);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setProperty("visibleRows", visibleRows);  // the view sizes it for its font
    pages.grids[static_cast<std::size_t>(id)] = view;
    pages.gridModels[static_cast<std::size_t>(id)] = model;
    into->addWidget(view, 1);
    walk(view);
}

QGridLayout* fieldGrid(int columns) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Only odd columns stretch: two pairs give columns 1 and 3, leaving the captions at their
    // natural width.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(2 * c + 1, 1);
    return grid;
}

}  // namespace zuli::window::layout
