#include "window/accessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

#include "application/field_help.h"
#include "application/lists.h"
#include "components/qt/code_box.h"
#include "window/form_view.h"
#include "window/grid_model.h"

namespace zuli::window {

namespace {

constexpr application::Page kWalkedPages[] = {
    application::Page::TabSheet14, application::Page::TabSheet6, application::Page::TabSheet12,
    application::Page::TabSheet13};

// The fields of a page in the order the check looks at them: the applicant's 統一編號 first
// (its length is tested before the walk, and the memory fills the page from it), then the
// walk.
std::vector<application::Control> checkOrder(application::Page page) {
    std::vector<application::Control> order;
    if (page == application::Page::TabSheet14) order.push_back(application::Control::Edit41);
    for (application::Control c : formOrder(page))
        if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    return order;
}

bool canTakeFocus(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() & Qt::TabFocus;
}

}  // namespace

void applyAccessibleNames(FormView& view) {
    const FieldWidgets& fields = view.fields();
    for (const application::FieldInfo& f : application::fields()) {
        QWidget* w = fields.widget(f.control);
        if (!w) continue;  // named when its page is made
        const QString caption = qstr(fieldCaption(view.state(), f.control));
        w->setAccessibleName(caption);
        // The hint is what the check says when the field is missing; a field without one gets
        // its caption and limit.
        const QString tip =
            f.hint.empty() ? qstr(fieldHelp(view.state(), f.control)) : qstr(f.hint);
        if (w->toolTip() != tip) w->setToolTip(tip);
        w->setAccessibleDescription(tip);
        if (auto* box = qobject_cast<components::THCodeBox*>(w)) {
            box->EditPart()->setAccessibleName(caption);
            box->ListPart()->setAccessibleName(caption + QStringLiteral("（名稱）"));
        }
    }
    for (const application::ListInfo& info : application::lists()) {
        if (QTableView* grid = view.pages().grid(info.id))
            grid->setAccessibleName(qstr(pageCaption(info.page, view.state().scheme())) +
                                    QStringLiteral("清單"));
    }
}

std::vector<QWidget*> checkTabOrder(const FormView& view) {
    const FormPages& pages = view.pages();
    std::vector<QWidget*> order = pages.tabOrder;
    for (application::Page page : kWalkedPages) {
        // The places the walked fields take in the window's order, refilled in the walk's order.
        std::vector<QWidget*> walked;
        for (application::Control c : checkOrder(page)) {
            QWidget* w = view.fields().widget(c);
            if (std::find(order.begin(), order.end(), w) != order.end()) walked.push_back(w);
        }
        std::size_t next = 0;
        for (QWidget*& w : order)
            if (std::find(walked.begin(), walked.end(), w) != walked.end()) w = walked[next++];
    }
    return order;
}

void applyCheckTabOrder(FormView& view) {
    const std::vector<QWidget*> order = checkTabOrder(view);
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

namespace {

// Tab leaves a grid instead of walking its cells; Enter loads the current row, as a click on it
// does.
class GridKeys : public QObject {
  public:
    GridKeys(FormView& view, application::ListId id, QTableView& grid)
        : QObject(&grid), view_(view), id_(id), grid_(grid) {
        grid.setTabKeyNavigation(false);
        grid.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &grid_ || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        const QModelIndex at = grid_.currentIndex();
        if (!at.isValid()) return false;
        (void)view_.run([&] {
            return view_.state().AdvSG1ClickCell(id_, static_cast<std::size_t>(at.column()),
                                                 DetailGridModel::gridRow(at.row()));
        });
        return true;
    }

  private:
    FormView& view_;
    application::ListId id_;
    QTableView& grid_;
};

// A list key that no list page took, pressed in a field: it would type its letter there.
class ListKeyGuard : public QObject {
  public:
    explicit ListKeyGuard(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("ListKeyGuard"));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const ListButtonKey& k : kListButtonKeys)
            if (pressed == QKeySequence(QString::fromLatin1(k.key))) return true;
        return false;
    }
};

void guardListKeys(FormView& view, application::Page page) {
    // One guard for the view (it has no meta-object of its own, so it is found by name).
    QObject* guard =
        view.findChild<QObject*>(QStringLiteral("ListKeyGuard"), Qt::FindDirectChildrenOnly);
    if (!guard) guard = new ListKeyGuard(&view);
    for (const application::FieldInfo& f : application::fields()) {
        QWidget* w = f.page == page ? view.fields().widget(f.control) : nullptr;
        if (!w) continue;
        w->installEventFilter(guard);
        for (QWidget* part : w->findChildren<QWidget*>()) part->installEventFilter(guard);
    }
}

}  // namespace

void addListButtonKeys(FormView& view, application::Page page) {
    for (const application::ListInfo& info : application::lists()) {
        if (info.page != page) continue;
        if (QTableView* grid = view.pages().grid(info.id)) new GridKeys(view, info.id, *grid);
        // The innermost page holding the list: its keys work wherever the focus is on it.
        QWidget* page = view.pages().sheet(info.page);
        for (const ListButtonKey& k : kListButtonKeys) {
            QAbstractButton* button = view.pages().button(info.id, k.button);
            if (!button || !page) continue;
            const QKeySequence key(QString::fromLatin1(k.key));
            auto* shortcut = new QShortcut(key, page);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            shortcut->setObjectName(button->objectName() + QStringLiteral("Key"));
            // The button itself: a disabled one does nothing, and the focus stays in the field.
            QObject::connect(shortcut, &QShortcut::activated, button, [button] {
                if (button->isVisible()) button->click();
            });
            button->setToolTip(qstr(kListButtonCaptions[static_cast<std::size_t>(k.button)]) +
                               QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                               QLatin1Char(')'));
        }
    }
}

void addPageKeys(FormView& view, QWidget& window) {
    const auto turn = [&view](int step) {
        QTabWidget* tabs = view.pages().PageControl1;
        const int n = tabs->count();
        int i = tabs->currentIndex();
        for (int k = 0; k < n; ++k) {
            i = (i + step + n) % n;
            if (tabs->isTabVisible(i)) break;
        }
        if (i == tabs->currentIndex()) return;
        tabs->setCurrentIndex(i);  // the view hands the pick to the model
        // Into the page's first field, as Tab would go.
        QWidget* sheet = tabs->widget(i);
        for (QWidget* w : checkTabOrder(view))
            if (sheet->isAncestorOf(w) && canTakeFocus(w) && !qobject_cast<QTabBar*>(w)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    };
    for (const auto& [key, step] : {std::pair{kNextPageKey, 1}, std::pair{kPreviousPageKey, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), &window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &view,
                         [turn, step = step] { turn(step); });
    }
}

StatusHelp::StatusHelp(FormView& view, QLabel& statusLine)
    : QObject(&view), view_(view), statusLine_(statusLine), help_(new QLabel(&statusLine)) {
    help_->setObjectName(QStringLiteral("FieldHelp"));
    help_->setContentsMargins(0, 0, 24, 0);  // clear of the version
    help_->hide();
    auto* row = qobject_cast<QBoxLayout*>(statusLine.layout());
    if (!row) {
        row = new QHBoxLayout(&statusLine);
        row->setContentsMargins(0, 0, 6, 0);
        row->addStretch(1);
    }
    // Right of the messages, left of whatever the window keeps at the end (the version).
    row->insertWidget(std::max(0, row->count() - 1), help_);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focusMoved(now); });
    statusLine.installEventFilter(this);
}

void StatusHelp::focusMoved(QWidget* now) {
    if (!now || now->window() != view_.window()) return;
    applyAccessibleNames(view_);  // the issuer labels follow the mode
    const auto c = view_.isAncestorOf(now) ? view_.fields().controlOf(now) : std::nullopt;
    help_->setText(c ? qstr(fieldHelp(view_.state(), *c)) : QString());
    sync();
}

void StatusHelp::sync() {
    help_->setVisible(!help_->text().isEmpty() && statusLine_.text().isEmpty());
}

bool StatusHelp::eventFilter(QObject* watched, QEvent* event) {
    // The status line repaints whenever a message is written or taken away.
    if (watched == &statusLine_ && event->type() == QEvent::Paint)
        QMetaObject::invokeMethod(this, &StatusHelp::sync, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void makeAccessible(FormView& view, QWidget& window, QLabel& statusLine) {
    applyAccessibleNames(view);
    applyCheckTabOrder(view);
    for (const application::PageInfo& p : application::pages()) {
        if (!view.pages().isBuilt(p.page)) continue;
        addListButtonKeys(view, p.page);
        guardListKeys(view, p.page);
    }
    // Pages made later get the same.
    QObject::connect(&view, &FormView::pageMade, &view, [&view](application::Page page) {
        applyAccessibleNames(view);
        applyCheckTabOrder(view);
        addListButtonKeys(view, page);
        guardListKeys(view, page);
    });
    addPageKeys(view, window);
    new StatusHelp(view, statusLine);
}

}  // namespace zuli::window
