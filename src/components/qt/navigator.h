#pragma once
// THCoreNavigator: the tool bar at the top of a window. Up to fourteen buttons that drive an
// attached data core (add, modify, delete, save, cancel, move, query-by-form), a database mode,
// hot keys, and the extra controls a window drops onto it, laid out in rows after its buttons.
//
// Without a core (the main window) only help and close can be reached.

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>

#include "components/navigator_core.h"
#include "components/navigator_rules.h"
#include "components/navigator_types.h"
#include "components/qt/nav_button.h"

class QKeyEvent;

namespace zuli::components {

class THCoreNavigator : public QWidget {
    Q_OBJECT
  public:
    explicit THCoreNavigator(QWidget* parent = nullptr);
    ~THCoreNavigator() override;

    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    bool ShowHotKey() const { return showHotKey_; }
    void setShowHotKey(bool value);
    bool ShowCaption() const { return showCaption_; }
    void setShowCaption(bool value);
    int ButtonWidth() const { return buttonWidth_; }
    void setButtonWidth(int value);
    int ButtonHeight() const { return buttonHeight_; }
    void setButtonHeight(int value);
    bool ControlSize() const { return controlSize_; }
    void setControlSize(bool value);
    bool ConfirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool value) { confirmDelete_ = value; }
    bool Flat() const { return flat_; }
    void setFlat(bool value);
    bool HotKeyUse() const { return hotKeyUse_; }
    void setHotKeyUse(bool value) { hotKeyUse_ = value; }
    // Changing a hot key takes effect at once; the captions follow on the next caption change.
    THNavHotKey& HotKey() { return hotKey_; }
    const THNavHotKey& HotKey() const { return hotKey_; }
    void setHotKey(const THNavHotKey& keys) { hotKey_ = keys; }
    ButtonLayout Layout() const { return layout_; }
    void setLayout(ButtonLayout layout);
    // One image per button, indexed by button ID; without images the own glyphs are shown.
    bool HasImages() const { return hasImages_; }
    const QList<QIcon>& Images() const { return images_; }
    void setImages(const QList<QIcon>& images);
    void clearImages();
    const QString& QueryParam() const { return queryParam_; }
    void setQueryParam(const QString& value) { queryParam_ = value; }
    TVisibleButtons VisibleButtons() const { return visible_; }
    void setVisibleButtons(TVisibleButtons buttons);

    TDBMode DBMode() const { return mode_; }
    void SetDBMode(TDBMode mode);

    INavCore* Core() const { return core_; }
    void setCore(INavCore* core);
    INavDataSource* DataSource() const { return dataSource_; }
    void setDataSource(INavDataSource* source);
    QWidget* ActiveControl() const { return activeControl_; }
    void setActiveControl(QWidget* control) { activeControl_ = control; }

    NavButton* Button(TButtonID id) const { return buttons_[id]; }
    // The buttons' own enabled flags (a hidden button keeps its flag).
    ButtonSet EnabledButtons() const;

    void LayoutButtons();
    void DataChanged();
    void EditingChanged();
    void ApplyRights();

    // Called by the window for every key; true when a button took it and the key is used up.
    // An error of the action goes to the error handler.
    bool HandleHotKey(int key, Qt::KeyboardModifiers shift);
    bool HandleHotKey(const QKeyEvent* event);
    // Runs one button's action as if it were clicked; an error of the action propagates.
    void ClickButton(TButtonID id);

    // Where errors of clicks by mouse, repeat or hot key go (by default an error box); a silent
    // abort never reaches it.
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Replaces the repeat timers of prior and next.
    void setRepeatTimerFactory(const NavRepeatTimerFactory& factory);

    QSize sizeHint() const override;

  signals:
    void BeforeActive(zuli::components::TButtonID id, bool& canActive);
    void AfterActive(zuli::components::TButtonID id);
    void OnDone(zuli::components::TButtonID id);
    void OnDBModeChange(zuli::components::TDBMode mode);
    void OnQueryParam(QString& param);
    // Before an action: the window's focused control, about to lose it to the action.
    void OnExit(QWidget* sender);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    class DataLink;
    class CoreLink;

    NavDataView dataView() const;
    bool ownEnabled() const;
    void applyUpdate(const ButtonUpdate& update);
    void rebuildCaptions();
    void reloadGlyphs();
    void scheduleLayout();
    void userClick(TButtonID id);
    void reportError(std::exception_ptr error);

    // The steps of an action.
    bool askFirst(TButtonID id);
    void finish(TButtonID id);
    void writePendingEdit(QWidget* control);
    void runAction(TButtonID id);
    bool actionDelete();  // false: refused, no finishing
    void actionCopyRecord();
    void actionEnterQuery();
    void actionExecQuery();
    bool actionCancel();

    bool autoSize_ = false;
    bool showHotKey_ = false;
    bool showCaption_ = true;
    int buttonWidth_ = 90;
    int buttonHeight_ = 25;
    bool controlSize_ = false;
    bool confirmDelete_ = true;
    bool flat_ = true;
    bool hotKeyUse_ = true;
    THNavHotKey hotKey_;
    ButtonLayout layout_ = blGlyphLeft;
    bool hasImages_ = false;
    QList<QIcon> images_;
    QString queryParam_;
    TVisibleButtons visible_ = kDefaultVisibleButtons;
    TDBMode mode_ = dmBrowse;
    INavCore* core_ = nullptr;
    INavDataSource* dataSource_ = nullptr;
    QPointer<QWidget> activeControl_;
    std::array<NavButton*, kButtonCount> buttons_{};
    std::unique_ptr<DataLink> dataLink_;
    std::unique_ptr<CoreLink> coreLink_;
    ErrorHandler errorHandler_;
    bool layoutPending_ = false;
    bool layingOut_ = false;
};

}  // namespace zuli::components
