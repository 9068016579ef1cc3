#include "window/form_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "application/field_help.h"
#include "application/lists.h"
#include "application/mask_fit.h"
#include "application/rules_fields.h"
#include "components/qt/code_box.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/edits.h"
#include "window/form_history.h"
#include "window/grid_model.h"
#include "window/memo_edit.h"

namespace zuli::window {

namespace {

// Guards a counter for the length of a scope.
class Count {
  public:
    explicit Count(int& n) : n_(n) { ++n_; }
    ~Count() { --n_; }
    Count(const Count&) = delete;
    Count& operator=(const Count&) = delete;

  private:
    int& n_;
};

// Exclusive buttons with none checked, or the one with the id.
void checkOnly(QButtonGroup* group, int id) {
    QAbstractButton* want = group->button(id);
    if (group->checkedButton() == want) return;
    if (want) {
        want->setChecked(true);
        return;
    }
    group->setExclusive(false);
    group->checkedButton()->setChecked(false);
    group->setExclusive(true);
}

void setShown(QWidget* w, bool shown) {
    if (w && w->isHidden() == shown) w->setVisible(shown);
}

// The characters a key would type into a field; keys that only move or edit give none.
std::optional<char32_t> typedCharacter(const QKeyEvent& key) {
    const QString t = key.text();
    if (t.isEmpty()) return std::nullopt;
    const char32_t c = t.toUcs4().front();
    // Enter, Tab and Escape move between fields or close; Delete edits without typing.
    if (c == U'\r' || c == U'\n' || c == U'\t' || c == 0x1B || c == 0x7F) return std::nullopt;
    if (key.modifiers() & Qt::ControlModifier) {
        // Ctrl with a letter types its control character.
        const int k = key.key();
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<char32_t>(k - Qt::Key_A + 1);
        return std::nullopt;
    }
    return c;
}

}  // namespace

FormView::FormView(application::Scheme scheme, FormHost& host, const calendar::Clock& clock,
                   const QFont& font, QWidget* parent)
    : QWidget(parent), scheme_(scheme), host_(host), clock_(clock), fields_(scheme) {
    setObjectName(QStringLiteral("FormView"));
    setFont(font);
    state_ =
        std::make_unique<application::FormState>(scheme, static_cast<application::FormUi&>(*this));
    state_->setChangeHook(application::fieldRulesHook(nullptr));
    buildFrame(pages_, *state_, this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pages_.PageControl1);
    // A sheet that comes on screen before its page was made (a page control showing its
    // current sheet) is made then.
    for (QWidget* sheet : pages_.sheets) sheet->installEventFilter(this);
    bindFrame();
    applyTabOrder();
    refresh();  // makes the pages on screen
    saved_ = std::make_unique<application::SavedPoint>(*state_);
    history_ = new FormHistory(*this);
}

FormView::~FormView() { disconnect(focusConnection_); }

// ---- Making pages -------------------------------------------------------------------------

QWidget* FormView::control(application::Control c) {
    buildPage(fieldInfo(c).page);
    return fields_.widget(c);
}

void FormView::buildPage(application::Page page) {
    if (pages_.isBuilt(page)) return;
    const bool onScreen = pages_.sheet(page)->isVisible();
    window::buildPage(pages_, fields_, *state_, page);
    QWidget* content = pages_.content(page);
    bindPage(page);
    applyTabOrder();
    emit pageMade(page);
    for (const application::FieldInfo& f : application::fields())
        if (f.page == page) fields_.fill(f.control);
    if (onScreen) {
        // Laid out into a visible page, the widgets would only show in the next round of the
        // event loop, after a paint of the empty page and too late for a focus moved now.
        for (QWidget* w : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
    }
    const Count writing(syncing_);
    refreshFields();
    if (page == application::Page::TabSheet1) refreshSelections();
    refreshGrids();
}

void FormView::buildOnScreenPages() {
    // The active page of each control that is itself on screen.
    const application::FormState& s = *state_;
    const application::Page top = s.activePage(application::PageControl::PageControl1);
    buildPage(top);
    if (top != application::Page::TabSheet2) return;
    const application::Page data = s.activePage(application::PageControl::PageControl2);
    buildPage(data);
    if (data == application::Page::TabSheet6)
        buildPage(s.activePage(application::PageControl::PageControl3));
}

void FormView::buildNextIdle() {
    for (const application::PageInfo& p : application::pages()) {
        if (pages_.isBuilt(p.page)) continue;
        buildPage(p.page);
        // One page a round, so that painting and the user's input come in between.
        QTimer::singleShot(0, this, &FormView::buildNextIdle);
        return;
    }
}

void FormView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The other pages once the window has been painted, so that it is not kept waiting.
    if (idleBuilding_) return;
    idleBuilding_ = true;
    QTimer::singleShot(0, this, &FormView::buildNextIdle);
}

void FormView::applyTabOrder() {
    pages_.tabOrder = pages_.walkOfBuiltPages();
    // A code box's own part takes the focus: ordering the box itself lets the platform put
    // other widgets (a tab bar) between its neighbours.
    for (QWidget*& w : pages_.tabOrder)
        if (w->focusProxy()) w = w->focusProxy();
    for (std::size_t i = 1; i < pages_.tabOrder.size(); ++i)
        setTabOrder(pages_.tabOrder[i - 1], pages_.tabOrder[i]);
}

// ---- Binding ------------------------------------------------------------------------------

void FormView::bindPage(application::Page page) {
    for (const application::FieldInfo& f : application::fields()) {
        if (f.page != page) continue;
        const application::Control c = f.control;
        QWidget* w = fields_.widget(c);
        if (auto* box = qobject_cast<components::THCodeBox*>(w)) {
            connect(box, &components::THCodeBox::OnChange, this, [this, c] {
                if (!syncing_) userEdited(c);
            });
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            connect(combo, &QComboBox::activated, this, [this, c] { userEdited(c); });
        } else if (auto* memo = qobject_cast<MemoEdit*>(w)) {
            connect(memo, &MemoEdit::edited, this, [this, c] {
                if (!syncing_) userEdited(c);
            });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textEdited, this, [this, c] { userEdited(c); });
        }
        if (f.keyFilter) fields_.keyTarget(c)->installEventFilter(this);
    }

    for (const application::ListInfo& info : application::lists()) {
        if (info.page != page || !pages_.grid(info.id)) continue;
        const application::ListId id = info.id;
        const std::string list = "「" + std::string(pageCaption(info.page, scheme_)) + "」";
        connect(pages_.grid(id), &QTableView::clicked, this,
                [this, id, list](const QModelIndex& index) {
                    (void)perform({{}, "選取" + list + "資料列"}, [&] {
                        return state_->AdvSG1ClickCell(id, static_cast<std::size_t>(index.column()),
                                                       DetailGridModel::gridRow(index.row()));
                    });
                });
        const auto on = [&](ListButton b, auto command) {
            const StepInfo step{
                {}, std::string(kListButtonCaptions[static_cast<std::size_t>(b)]) + list};
            connect(pages_.button(id, b), &QAbstractButton::clicked, this,
                    [this, command, step] { (void)perform(step, command); });
        };
        application::FormState& s = *state_;
        on(ListButton::Add, [&s, id] { return s.addRow(id); });
        on(ListButton::Change, [&s, id] { return s.changeRow(id); });
        on(ListButton::Delete, [&s, id] { return s.deleteRow(id); });
        on(ListButton::First, [&s] { return s.moveFirst(); });
        on(ListButton::Previous, [&s] { return s.movePrevious(); });
        on(ListButton::Next, [&s] { return s.moveNext(); });
        on(ListButton::Last, [&s] { return s.moveLast(); });
        on(ListButton::DeleteAll, [&s] { return s.deleteAll(); });
    }

    if (page != application::Page::TabSheet1) return;
    // A selection's step is named after what was chosen.
    const auto chosen = [](QButtonGroup* group, int id) {
        const QAbstractButton* b = group->button(id);
        return StepInfo{{}, "選擇「" + (b ? b->text().toStdString() : std::string()) + "」"};
    };
    connect(pages_.kindButtons, &QButtonGroup::idClicked, this, [this, chosen](int id) {
        (void)perform(chosen(pages_.kindButtons, id), [&] {
            state_->clickKindButton(static_cast<application::KindButton>(id));
            return application::Flow::Go;
        });
    });
    connect(pages_.subKinds, &QButtonGroup::idClicked, this, [this, chosen](int id) {
        (void)perform(chosen(pages_.subKinds, id), [&] {
            state_->clickSubKind(id);
            return application::Flow::Go;
        });
    });
    connect(pages_.modes, &QButtonGroup::idClicked, this, [this, chosen](int id) {
        (void)perform(chosen(pages_.modes, id), [&] {
            state_->clickMode(id);
            return application::Flow::Go;
        });
    });
}

void FormView::bindFrame() {
    for (application::PageControl pc :
         {application::PageControl::PageControl1, application::PageControl::PageControl2,
          application::PageControl::PageControl3}) {
        connect(pages_.pageControl(pc), &QTabWidget::currentChanged, this,
                [this, pc](int index) { userPickedTab(pc, index); });
    }
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &FormView::focusMoved);
}

application::Flow FormView::run(const std::function<application::Flow()>& command) {
    return perform({}, command);
}

application::Flow FormView::runUnrecorded(const std::function<application::Flow()>& command) {
    const Count unrecorded(unrecorded_);
    return perform({}, command);
}

application::Flow FormView::perform(const StepInfo& info,
                                    const std::function<application::Flow()>& command) {
    // Commands run inside another (from a box it shows) belong to its step.
    const bool record = depth_ == 0 && unrecorded_ == 0;
    if (record) state_->beginChange();
    application::Flow result = application::Flow::Go;
    try {
        const Count inside(depth_);
        result = command();
        refresh();
    } catch (...) {
        if (record) (void)state_->endChange();  // a failed command makes no step
        throw;
    }
    if (!record) return result;
    application::FormChange change = state_->endChange();
    unsigned session = 0;
    if (info.typed) {
        if (typing_ != info.typed) {
            typing_ = info.typed;
            ++typingSession_;
        }
        session = typingSession_;
        change.typed = info.typed;
    } else {
        typing_.reset();
    }
    if (change.empty()) return result;
    change.label = info.label;
    if (change.label.empty()) {
        const application::ChangePlace place = placeOf(change);
        const std::string verb = info.typed ? "輸入" : "變更";
        change.label = place.field ? verb + "「" + fieldCaption(*state_, *place.field) + "」"
                       : place.page
                           ? verb + "「" + std::string(pageCaption(*place.page, scheme_)) + "」"
                           : verb;
    }
    history_->record(std::move(change), session);
    return result;
}

application::Flow FormView::typedInto(application::Control c,
                                      const std::function<application::Flow()>& command) {
    return perform({c, {}}, command);
}

void FormView::userEdited(application::Control c) {
    const std::string typed = fields_.value(c);
    shown_[controlIndex(c)] = typed;
    (void)typedInto(c, [&] { return state_->edit(c, typed); });
    // Typed into shape, a value shown without its mask takes the mask again.
    if (fields_.unmasked(c) && !maskMisfit(c, scheme_, state_->text(c))) {
        const Count writing(syncing_);
        fields_.show(c, state_->text(c));
    }
}

void FormView::userPickedTab(application::PageControl control, int index) {
    if (syncing_ || index < 0) return;
    QWidget* sheet = pages_.pageControl(control)->widget(index);
    for (const application::PageInfo& p : application::pages()) {
        if (pages_.sheet(p.page) != sheet) continue;
        (void)run([&] {
            state_->showPage(p.page);
            return application::Flow::Go;
        });
        return;
    }
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        for (const application::PageInfo& p : application::pages())
            if (pages_.sheet(p.page) == watched) buildPage(p.page);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* w = qobject_cast<QWidget*>(watched);
        const auto c = w ? fields_.controlOf(w) : std::nullopt;
        const auto ch = typedCharacter(*static_cast<QKeyEvent*>(event));
        if (c && ch && fieldInfo(*c).keyFilter) {
            // A refused key never reaches the field.
            if (typedInto(*c, [&] { return keyPress(*state_, *c, *ch); }) ==
                application::Flow::Stop)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        for (const application::ListInfo& info : application::lists()) fitGrid(info.id);
    }
}

// ---- Leaving fields -----------------------------------------------------------------------

void FormView::focusMoved(QWidget* old, QWidget* now) {
    if (syncing_ || programmaticFocus_ || !old || !now) return;
    // Only a move to another control of this window leaves a field; a message box or another
    // window taking the focus does not.
    if (!isAncestorOf(old) || now->window() != window()) return;
    const auto from = fields_.controlOf(old);
    const auto to = fields_.controlOf(now);
    if (from && from == to) return;  // between the parts of a code box
    QWidget* applicant = pages_.sheet(application::Page::TabSheet14);
    const bool leftApplicant = applicant->isAncestorOf(old) && !applicant->isAncestorOf(now);
    if (!from && !leftApplicant) return;
    // After the move is complete: the checks may show boxes and put the focus back.
    QMetaObject::invokeMethod(
        this, [this, from, leftApplicant] { leave(from, leftApplicant); }, Qt::QueuedConnection);
}

void FormView::leave(std::optional<application::Control> field, bool leftApplicantPage) {
    // What leaving the field makes of its value belongs to the typing there.
    if (field && typedInto(*field, [&] { return leaveField(*state_, *field, clock_); }) ==
                     application::Flow::Stop)
        return;
    endTyping();
    if (leftApplicantPage)
        (void)perform(
            {{}, "新增「" + std::string(pageCaption(application::Page::TabSheet5, scheme_)) + "」"},
            [&] { return state_->TabSheet14Exit(); });
}

// ---- FormUi -------------------------------------------------------------------------------

void FormView::showStatus(std::string_view text) { host_.showStatus(qstr(text)); }

void FormView::errorBox(std::string_view text) {
    refresh();
    host_.errorBox(qstr(text));
}

void FormView::infoBox(std::string_view text) {
    refresh();
    host_.infoBox(qstr(text));
}

void FormView::plainBox(std::string_view text) {
    refresh();
    host_.plainBox(qstr(text));
}

bool FormView::askYesNo(std::string_view question) {
    refresh();
    return host_.askYesNo(qstr(question));
}

void FormView::turnTo(application::Page) {
    if (!pages_.PageControl1) return;  // still being made
    refresh();
}

void FormView::focus(application::Control control) {
    if (!pages_.PageControl1) return;
    buildPage(fieldInfo(control).page);
    refresh();
    QWidget* w = fields_.widget(control);
    if (!w->isEnabled()) return;
    const Count moving(programmaticFocus_);
    w->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.keyTarget(control))) edit->selectAll();
}

// ---- Showing the model --------------------------------------------------------------------

void FormView::refresh() {
    if (!pages_.PageControl1) return;
    const Count writing(syncing_);
    refreshFields();
    refreshSelections();
    refreshPages();
    refreshGrids();
    if (printForm_ != state_->printFormEnabled() ||
        printAttachments_ != state_->printAttachmentsEnabled() || !shownOnce_) {
        printForm_ = state_->printFormEnabled();
        printAttachments_ = state_->printAttachmentsEnabled();
        emit printButtonsChanged(printForm_, printAttachments_);
    }
    shownOnce_ = true;
    emit modelShown();
}

void FormView::refreshFields() {
    const application::FormState& s = *state_;
    for (const application::FieldInfo& f : application::fields()) {
        const application::Control c = f.control;
        const std::size_t i = controlIndex(c);
        QWidget* w = fields_.widget(c);
        if (!w) continue;  // its page is not made yet
        const std::string& text = s.text(c);
        if (!synced_[i] || shown_[i] != text) {
            fields_.show(c, text);
            shown_[i] = text;
            synced_[i] = true;
        }
        const QColor colour = s.required(c)                 ? kRequiredColor
                              : s.readOnly(c) && f.readOnly ? kReadOnlyColor
                                                            : kOptionalColor;
        if (fields_.color(c) != colour) fields_.setColor(c, colour);
        if (w->isEnabled() != s.enabled(c)) w->setEnabled(s.enabled(c));
        fields_.setReadOnly(c, s.readOnly(c));
        setShown(w, s.visible(c));
        setShown(fields_.label(c), s.visible(c));
    }
    if (QLabel* l = fields_.label(application::Control::HCodeBox2)) l->setText(qstr(s.label15()));
    if (QLabel* l = fields_.label(application::Control::Edit10)) l->setText(qstr(s.label16()));
}

void FormView::refreshSelections() {
    const application::FormState& s = *state_;
    if (!pages_.kindButtons) return;  // the kind page is not made yet
    checkOnly(pages_.kindButtons, static_cast<int>(s.selection().button));
    checkOnly(pages_.subKinds, s.selection().subKind);
    checkOnly(pages_.modes, s.selection().modeIndex);
    pages_.RadioGroup1->setEnabled(s.radioGroup1Enabled());
    setShown(pages_.RadioGroup2, s.modeGroupShown());
}

void FormView::refreshPages() {
    const application::FormState& s = *state_;
    // Made before they come on screen, so that they show complete.
    buildOnScreenPages();
    for (const application::PageInfo& p : application::pages()) {
        QTabWidget* tabs = pages_.pageControl(p.control);
        const int index = tabs->indexOf(pages_.sheet(p.page));
        if (tabs->isTabVisible(index) != s.pageShown(p.page))
            tabs->setTabVisible(index, s.pageShown(p.page));
        // Ctrl+Tab of the page control skips disabled tabs only, not hidden ones; the bar's own
        // flag leaves the page's fields as they are.
        if (tabs->tabBar()->isTabEnabled(index) != s.pageShown(p.page))
            tabs->tabBar()->setTabEnabled(index, s.pageShown(p.page));
    }
    // Outer controls first, so that the inner pages are laid out when they come on screen.
    for (application::PageControl pc :
         {application::PageControl::PageControl1, application::PageControl::PageControl2,
          application::PageControl::PageControl3}) {
        QTabWidget* tabs = pages_.pageControl(pc);
        QWidget* want = pages_.sheet(s.activePage(pc));
        if (tabs->currentWidget() != want) tabs->setCurrentWidget(want);
    }
}

void FormView::refreshGrids() {
    for (const application::ListInfo& info : application::lists()) {
        DetailGridModel* model = pages_.gridModel(info.id);
        if (!model) continue;  // its page is not made yet
        const bool changed = model->refresh();
        bool& fitted = fitted_[static_cast<std::size_t>(info.id)];
        if (changed || !fitted) {
            fitGrid(info.id);
            fitted = true;
        }
        const application::DetailList& l = model->list();
        QTableView* view = pages_.grid(info.id);
        const QModelIndex want = model->index(DetailGridModel::modelRow(l.currentRow()),
                                              static_cast<int>(l.currentColumn()));
        if (view->currentIndex() != want) {
            // Down to the row; sideways the grid stays where it was, a new one at its count.
            QScrollBar* across = view->horizontalScrollBar();
            const int x = across->value();
            view->setCurrentIndex(want);
            view->scrollTo(want);
            across->setValue(x);
        }
    }
}

void FormView::fitGrid(application::ListId id) {
    QTableView* view = pages_.grid(id);
    if (!view) return;
    // The headings in the cells' face, not the desktop's small one.
    if (view->horizontalHeader()->font() != view->font())
        view->horizontalHeader()->setFont(view->font());
    const QFontMetrics fm(view->font());
    const int rowHeight = fm.height() + 8;
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int rows = view->property("visibleRows").toInt();
    view->setMinimumHeight(rowHeight * (rows + 1) +
                           view->horizontalScrollBar()->sizeHint().height() + 4);
    // Every column wide enough for its heading and its data, within reason.
    view->resizeColumnsToContents();
    // The count cell holds six digits (a list of 100,000 rows) within the heading's margins.
    const int margin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    view->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("000000")) + 2 * margin + 4);
    const int widest = fm.horizontalAdvance(QLatin1Char('0')) * 48;
    for (int c = 1; c < view->model()->columnCount(); ++c) {
        const int w = view->columnWidth(c) + 12;
        view->setColumnWidth(c, std::min(w, widest));
    }
}

}  // namespace zuli::window
