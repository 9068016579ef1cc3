#pragma once
// The pages of the main window as a view of the form state: every widget shows the model, every
// user input goes to the model, and what the model reports (status line, boxes, questions,
// page turns, focus) is shown here through the window that hosts the view. No rule lives here.
//
// A page's widgets are made when it first comes on screen, when the model turns the focus to
// one of its fields, or, once the view was first painted, one page at a time while the window
// is idle.
// Until then the model alone holds the page's values; a page shows them as it is made.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "application/form_state.h"
#include "application/form_ui.h"
#include "application/rules_memory.h"
#include "application/saved_point.h"
#include "components/calendar.h"
#include "window/field_widgets.h"
#include "window/form_pages.h"

namespace zuli::window {

class FormHistory;

// The window around the view: its status line and message boxes.
class FormHost {
  public:
    virtual ~FormHost() = default;
    virtual void showStatus(const QString& text) = 0;
    virtual void errorBox(const QString& text) = 0;  // beep, error symbol, OK
    virtual void infoBox(const QString& text) = 0;   // information symbol, OK
    virtual void plainBox(const QString& text) = 0;  // text and OK only
    virtual bool askYesNo(const QString& text) = 0;  // "警告", "是" / "否"
};

class FormView : public QWidget, private application::FormUi {
    Q_OBJECT
  public:
    // The font sizes the fields; the clock dates the validity check.
    FormView(application::Scheme scheme, FormHost& host, const calendar::Clock& clock,
             const QFont& font, QWidget* parent = nullptr);
    ~FormView() override;

    application::FormState& state() { return *state_; }
    const application::FormState& state() const { return *state_; }
    // What was last saved, read or cleared; the window marks it after each of those.
    application::SavedPoint& saved() { return *saved_; }
    const application::SavedPoint& saved() const { return *saved_; }
    const FieldWidgets& fields() const { return fields_; }
    const FormPages& pages() const { return pages_; }
    // The control's widget, its page made first.
    QWidget* control(application::Control c);

    // Makes the page's widgets (not those of the pages inside it), once.
    void buildPage(application::Page page);

    // Runs a command of the model and shows the state it leaves. What it changes is one step
    // of the undo history.
    application::Flow run(const std::function<application::Flow()>& command);
    // The same for the commands that replace the whole application (clear, read, recovery),
    // whose history is the caller's to reset.
    application::Flow runUnrecorded(const std::function<application::Flow()>& command);
    bool inCommand() const { return depth_ > 0; }
    // The undo history of the user's work.
    FormHistory& history() const { return *history_; }
    // The next typing, even in the same field, is a step of its own.
    void endTyping() { typing_.reset(); }
    // Shows the model's state on every widget.
    void refresh();

  signals:
    // "列印申請書 F6" and "列印相關附件 F3" as the kind rules left them.
    void printButtonsChanged(bool form, bool attachments);
    // A page's widgets were just made, before they show the model: the window links them to
    // its styles and keys.
    void pageMade(application::Page page);
    // The model's state was shown on the widgets (after a command, an undo): it may have
    // changed.
    void modelShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // FormUi
    void showStatus(std::string_view text) override;
    void errorBox(std::string_view text) override;
    void infoBox(std::string_view text) override;
    void plainBox(std::string_view text) override;
    bool askYesNo(std::string_view question) override;
    void turnTo(application::Page page) override;
    void focus(application::Control control) override;

    void bindFrame();
    void bindPage(application::Page page);
    void applyTabOrder();
    void buildOnScreenPages();
    void buildNextIdle();
    // A command of the user; typing into `typed` goes on as one step until the field is left.
    struct StepInfo {
        std::optional<application::Control> typed;
        std::string label;  // what the undo buttons call it; a default from what it changed
    };
    application::Flow perform(const StepInfo& info,
                              const std::function<application::Flow()>& command);
    application::Flow typedInto(application::Control c,
                                const std::function<application::Flow()>& command);
    void userEdited(application::Control c);
    void userPickedTab(application::PageControl control, int index);
    void focusMoved(QWidget* old, QWidget* now);
    void leave(std::optional<application::Control> field, bool leftApplicantPage);

    void refreshFields();
    void refreshSelections();
    void refreshPages();
    void refreshGrids();
    void fitGrid(application::ListId id);

    application::Scheme scheme_;
    FormHost& host_;
    const calendar::Clock& clock_;
    std::unique_ptr<application::FormState> state_;
    std::unique_ptr<application::SavedPoint> saved_;
    FieldWidgets fields_;
    FormPages pages_;
    std::array<std::string, application::kControlCount>
        shown_{};                                            // the model's text each widget shows
    std::array<bool, application::kControlCount> synced_{};  // shown_ holds what the widget shows
    std::array<bool, application::kListCount> fitted_{};     // the grid was sized once
    bool shownOnce_ = false;
    bool idleBuilding_ = false;
    int syncing_ = 0;            // the view is writing the widgets: no change is the user's
    int programmaticFocus_ = 0;  // the model moves the focus: no field is being left
    int depth_ = 0;              // a command of the model runs
    int unrecorded_ = 0;         // ... and its changes are no step of the history
    std::optional<application::Control> typing_;
    unsigned typingSession_ = 0;
    FormHistory* history_ = nullptr;
    bool printForm_ = true;
    bool printAttachments_ = true;
    QMetaObject::Connection focusConnection_;
};

}  // namespace zuli::window
