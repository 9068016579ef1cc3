/*
 * Runs the record navigator: a row of buttons whose states follow a data source and whose
 * visibility follows the rights of a core. Two observer links pass their changes on to
 * DataChanged(), EditingChanged() and ApplyRights(), which ask rule functions for the outcome and
 * apply it to the buttons. Clicks, repeat steps and hot keys meet in userClick(), where exceptions
 * are caught. Positions come from LayoutButtons(), run at once after a property change and delayed
 * when a foreign child is added or removed. The navigator owns all its buttons, but only visible
 * ones are its children.
 */
#include "components/qt/navigator.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

#include "components/navigator_layout.h"
#include "components/qt/message_dlg.h"
#include "components/qt/nav_glyphs.h"
#include "components/qt/nav_hotkey.h"

namespace zuli::components {

namespace {

// The attribute marks a widget that was disabled itself, whereas isEnabled() is also false under a
// disabled parent. The buttons of a disabled navigator thus keep their own states.
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

}  // namespace

// Follows the data source: its data set's changes refresh the buttons.
class THCoreNavigator::DataLink : public INavDataObserver {
  public:
    explicit DataLink(THCoreNavigator& nav) : nav_(nav) {}
    void DataSetChanged() override { nav_.DataChanged(); }
    void EditingStateChanged() override { nav_.EditingChanged(); }
    void ActiveChanged() override {
        nav_.DataChanged();
        nav_.EditingChanged();
    }
    void DataSourceGone(INavDataSource* source) override {
        // Word from a source that has since been replaced must not clear the present one.
        if (source != nav_.dataSource_) return;
        nav_.dataSource_ = nullptr;
        nav_.DataChanged();
        nav_.EditingChanged();
    }

  private:
    THCoreNavigator& nav_;
};

// The navigator's registration with its core.
class THCoreNavigator::CoreLink : public INavCoreObserver {
  public:
    explicit CoreLink(THCoreNavigator& nav) : nav_(nav) {}
    void CoreDataSourceChanged(INavDataSource* source) override { nav_.setDataSource(source); }
    void CoreRoleChanged() override { nav_.ApplyRights(); }
    void CoreGone(INavCore* core) override {
        // Forgetting the core keeps the destructor and setCore() from calling RemoveObserver() on
        // a dead object. The data source has its own link and its own notice.
        if (core == nav_.core_) nav_.core_ = nullptr;
    }

  private:
    THCoreNavigator& nav_;
};

THCoreNavigator::THCoreNavigator(QWidget* parent)
    : QWidget(parent),
      dataLink_(std::make_unique<DataLink>(*this)),
      coreLink_(std::make_unique<CoreLink>(*this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(width(), 70);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        auto* button = new NavButton(id);
        // Stored before setParent() below, because that sends a ChildAdded event and event() tells
        // own buttons from foreign controls by looking in buttons_.
        buttons_[i] = button;
        button->setAutoRaise(flat_);
        button->resize(buttonWidth_, buttonHeight_);
        connect(button, &QToolButton::clicked, this, [this, id] { userClick(id); });
        if (id == tbbPrior || id == tbbNext) {
            button->setRepeating(true);
            connect(button, &NavButton::repeatStep, this,
                    [this](TButtonID step) { userClick(step); });
        }
        if (visible_.contains(id)) {
            button->setParent(this);
            button->show();
        }
    }
    reloadGlyphs();
    rebuildCaptions();
    // Built in code, the navigator is complete here: lay out and take the data's states.
    LayoutButtons();
    DataChanged();
    EditingChanged();
}

THCoreNavigator::~THCoreNavigator() {
    // The links die with this object, so both subjects must let go of them first or they would
    // call into freed memory.
    if (core_) core_->RemoveObserver(coreLink_.get());
    if (dataSource_) dataSource_->RemoveObserver(dataLink_.get());
    // Hidden buttons have no parent; the visible ones would go with us anyway.
    for (NavButton*& button : buttons_) {
        delete button;
        button = nullptr;
    }
}

// --- properties ------------------------------------------------------------------------------

void THCoreNavigator::setAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    if (autoSize_) LayoutButtons();
}

void THCoreNavigator::setShowHotKey(bool value) {
    if (value == showHotKey_) return;
    showHotKey_ = value;
    // The hot key is part of the caption, so without captions there is nothing to rebuild; the
    // flag is kept and counts when captions are shown again.
    if (showCaption_) rebuildCaptions();
}

void THCoreNavigator::setShowCaption(bool value) {
    if (value == showCaption_) return;
    showCaption_ = value;
    rebuildCaptions();
}

void THCoreNavigator::setButtonWidth(int value) {
    if (value == buttonWidth_) return;
    buttonWidth_ = value;
    LayoutButtons();
}

void THCoreNavigator::setButtonHeight(int value) {
    if (value == buttonHeight_) return;
    buttonHeight_ = value;
    LayoutButtons();
}

void THCoreNavigator::setControlSize(bool value) {
    if (value == controlSize_) return;
    controlSize_ = value;
    if (controlSize_) LayoutButtons();
}

void THCoreNavigator::setFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    for (NavButton* button : buttons_) button->setAutoRaise(flat_);
    LayoutButtons();
}

void THCoreNavigator::setLayout(ButtonLayout layout) {
    layout_ = layout;
    for (NavButton* button : buttons_) button->setGlyphLayout(layout);
}

void THCoreNavigator::setImages(const QList<QIcon>& images) {
    hasImages_ = true;
    images_ = images;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        // Images go by the number of the button id. value() gives an empty icon past the end, so a
        // list of three leaves the buttons from id 3 on without a glyph.
        buttons_[i]->setIcon(images_.value(static_cast<qsizetype>(i)));
    }
}

void THCoreNavigator::clearImages() {
    hasImages_ = false;
    images_.clear();
    reloadGlyphs();
}

void THCoreNavigator::reloadGlyphs() {
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        buttons_[i]->setIcon(NavGlyph(static_cast<TButtonID>(i)));
    }
}

void THCoreNavigator::rebuildCaptions() {
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        QString caption;
        if (showCaption_) {
            const std::string_view text = navButtonInfo(id).caption;
            caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            if (showHotKey_) caption += ShortcutText(hotKey_.Key(id));
        }
        buttons_[i]->setText(caption);
    }
}

void THCoreNavigator::setVisibleButtons(TVisibleButtons buttons) {
    if (buttons == visible_) return;
    visible_ = buttons;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        NavButton* button = buttons_[i];
        const bool shown = visible_.contains(static_cast<TButtonID>(i));
        // The parent tells whether a button is shown now. Setting a parent hides a widget, hence
        // the show() after it.
        if (shown && button->parentWidget() != this) {
            button->setParent(this);
            button->show();
        } else if (!shown && button->parentWidget() == this) {
            button->setParent(nullptr);  // out of layout, sight and hot keys
        }
    }
    LayoutButtons();
}

void THCoreNavigator::setRepeatTimerFactory(const NavRepeatTimerFactory& factory) {
    for (TButtonID id : {tbbPrior, tbbNext}) {
        // An empty factory brings the Qt timer back. setRepeatTimer() stops the old timer, so a
        // repeat in progress ends here.
        buttons_[id]->setRepeatTimer(factory ? factory() : MakeQtRepeatTimer());
    }
}

// --- data source and core ------------------------------------------------------------------

void THCoreNavigator::setDataSource(INavDataSource* source) {
    // The same source is not registered twice, but the buttons are refreshed in any case. Null is
    // allowed and leaves the navigator with an inactive link.
    if (source != dataSource_) {
        if (dataSource_) dataSource_->RemoveObserver(dataLink_.get());
        dataSource_ = source;
        if (dataSource_) dataSource_->AddObserver(dataLink_.get());
    }
    DataChanged();
    EditingChanged();
}

void THCoreNavigator::setCore(INavCore* core) {
    if (core == core_) return;
    if (core_) core_->RemoveObserver(coreLink_.get());
    // Set before setDataSource(), whose EditingChanged() asks core_ for pending updates. A null
    // core also takes the data source away.
    core_ = core;
    if (core_) core_->AddObserver(coreLink_.get());
    setDataSource(core_ ? core_->DataSource() : nullptr);
    ApplyRights();
}

void THCoreNavigator::ApplyRights() {
    // The rule starts from the buttons visible now and its answer replaces them, so a later role
    // change builds on this result.
    setVisibleButtons(ApplyRightsRule(visible_, core_ ? core_->Rights() : std::nullopt));
}

// --- button states -------------------------------------------------------------------------

bool THCoreNavigator::ownEnabled() const { return components::ownEnabled(this); }

ButtonSet THCoreNavigator::EnabledButtons() const {
    ButtonSet set;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        set.set(static_cast<TButtonID>(i), components::ownEnabled(buttons_[i]));
    }
    return set;
}

NavDataView THCoreNavigator::dataView() const {
    NavDataView v;
    v.navigatorEnabled = ownEnabled();
    v.linkActive = dataSource_ && dataSource_->Active();
    // The source is asked for its state only while active; otherwise the view keeps its default
    // values.
    if (v.linkActive) {
        v.state = dataSource_->State();
        v.bof = dataSource_->Bof();
        v.eof = dataSource_->Eof();
        v.canModify = dataSource_->CanModify();
    }
    return v;
}

void THCoreNavigator::applyUpdate(const ButtonUpdate& update) {
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        // A button in neither set keeps its state, and one in both ends up disabled. Disabling
        // also stops a repeat in progress, through the button's changeEvent().
        if (update.enable.contains(id)) buttons_[i]->setEnabled(true);
        if (update.disable.contains(id)) buttons_[i]->setEnabled(false);
    }
}

void THCoreNavigator::DataChanged() { applyUpdate(DataChangedRule(dataView())); }

void THCoreNavigator::EditingChanged() {
    const NavDataView view = dataView();
    const bool pending = core_ && core_->UpdatesPending();
    // The rule is applied before the mode is followed, so on a change into dmModify the buttons
    // set by ModifyModeRule() have the last word.
    applyUpdate(EditingChangedRule(view, core_ != nullptr, pending));
    if (const auto mode = ModeFollowingDataSet(view, mode_)) SetDBMode(*mode);
}

void THCoreNavigator::SetDBMode(TDBMode mode) {
    if (mode == mode_) return;
    // Stored before the signal goes out: a slot that sets the same mode again returns at the first
    // test instead of looping.
    mode_ = mode;
    if (mode_ == dmModify) applyUpdate(ModifyModeRule());
    emit OnDBModeChange(mode_);
}

// --- layout ----------------------------------------------------------------------------------

void THCoreNavigator::LayoutButtons() {
    // Clearing the flag also cancels a queued layout, since its timer callback checks it and finds
    // the work done.
    layoutPending_ = false;
    // Moving children and resizing below can lead back here; the inner call returns, and the guard
    // resets the flag on every way out.
    if (layingOut_) return;
    const QScopedValueRollback<bool> guard(layingOut_, true);

    NavLayoutInput in;
    in.clientWidth = width();
    in.buttonWidth = buttonWidth_;
    in.buttonHeight = buttonHeight_;
    in.controlSize = controlSize_;
    in.autoSize = autoSize_;
    in.visible = visible_;
    std::vector<QWidget*> extras;
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Whatever other widget was dropped on the navigator is laid out along with the buttons;
        // separate windows, such as dialogs with this parent, are not.
        if (!w || w->isWindow() || qobject_cast<NavButton*>(w)) continue;
        extras.push_back(w);
        in.extras.push_back({w->width(), w->height()});
    }

    const NavLayout out = components::LayoutButtons(in);
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        // A button without a rectangle in the result keeps its geometry.
        if (const auto& r = out.buttons[i])
            buttons_[i]->setGeometry(r->x, r->y, r->width, r->height);
    }
    for (std::size_t i = 0; i < extras.size(); ++i) {
        // The extras were pushed to both lists in the same order, so one index fits the widget and
        // its rectangle.
        const NavRect& r = out.extras[i];
        extras[i]->setGeometry(r.x, r.y, r.width, r.height);
    }
    // The height is optional and is taken over only when it differs. Going from 70 to 40 leaves
    // the width alone, so resizeEvent() asks for no second layout; updateGeometry() makes a
    // surrounding layout read sizeHint() again.
    if (out.height && *out.height != height()) {
        resize(width(), *out.height);
        updateGeometry();
    }
}

void THCoreNavigator::scheduleLayout() {
    // A dropped control gets its size after it is parented; lay out once the window is built.
    if (layoutPending_) return;
    // Several children added in one go share a single layout, run when control is back in the
    // event loop.
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (layoutPending_) LayoutButtons();
    });
}

QSize THCoreNavigator::sizeHint() const { return QSize(width(), height()); }

void THCoreNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout starts from the width, and LayoutButtons() changes the height itself, so a change
    // of height alone needs nothing.
    if (event->size().width() != event->oldSize().width()) LayoutButtons();
}

void THCoreNavigator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LayoutButtons();
}

bool THCoreNavigator::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        const bool ownButton = std::find(buttons_.begin(), buttons_.end(), child) != buttons_.end();
        // At ChildAdded the child may still be under construction, so only its widget flag is
        // read, with no cast to its class. Own buttons are left out because setVisibleButtons()
        // does the layout for them.
        if (child->isWidgetType() && !ownButton) scheduleLayout();
    }
    return QWidget::event(event);
}

// --- keys and clicks -------------------------------------------------------------------------

bool THCoreNavigator::HandleHotKey(int key, Qt::KeyboardModifiers shift) {
    if (!hotKeyUse_) return false;
    const auto shortcut = ShortcutFromKey(key, shift);
    if (!shortcut) return false;
    // Hidden and disabled buttons are passed in so that their keys can be told apart; without a
    // match the key goes back to the caller as unused.
    const auto id = FindHotKeyButton(hotKey_, *shortcut, visible_, EnabledButtons());
    if (!id) return false;
    // userClick() catches what the action throws, so the key counts as used even when the action
    // failed.
    userClick(*id);
    return true;
}

bool THCoreNavigator::HandleHotKey(const QKeyEvent* event) {
    return event && HandleHotKey(event->key(), event->modifiers());
}

void THCoreNavigator::userClick(TButtonID id) {
    // Qt does not support exceptions passing through its event loop, so they end here. SilentAbort
    // stops the action without a message; anything else is reported.
    try {
        ClickButton(id);
    } catch (const SilentAbort&) {
    } catch (...) {
        reportError(std::current_exception());
    }
}

void THCoreNavigator::reportError(std::exception_ptr error) {
    if (errorHandler_) {
        errorHandler_(error);
        return;
    }
    QString text;
    // Rethrowing is the way to look inside an exception_ptr. Something not derived from
    // std::exception has no text to give, so the box then appears with an empty one.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    ChineseMessageDlg(text, MessageType::mtError, {MessageButton::mbOK}, window());
}

}  // namespace zuli::components
