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

namespace zuli::application {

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

class FormView : public QWidget, private FormUi {
    Q_OBJECT
  public:
    // The font sizes the fields; the clock dates the validity check.
    FormView(Scheme scheme, FormHost& host, const calendar::Clock& clock, const QFont& font,
             QWidget* parent = nullptr);
    ~FormView() override;

    FormState& state() { return *state_; }
    const FormState& state() const { return *state_; }
    // What was last saved, read or cleared; the window marks it after each of those.
    SavedPoint& saved() { return *saved_; }
    const SavedPoint& saved() const { return *saved_; }
    const FieldWidgets& fields() const { return fields_; }
    const FormPages& pages() const { return pages_; }
    // The control's widget, its page made first.
    QWidget* control(Control c);

    // Makes the page's widgets (not those of the pages inside it), once.
    void buildPage(Page page);

    // The applicant memory that typing a known number recalls from; may be null. It must
    // outlive the view.
    void setApplicantMemory(ApplicantMemory* memory);

    // Runs a command of the model and shows the state it leaves. What it changes is one step
    // of the undo history.
    Flow run(const std::function<Flow()>& command);
    // The same for the commands that replace the whole application (clear, read, recovery),
    // whose history is the caller's to reset.
    Flow runUnrecorded(const std::function<Flow()>& command);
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
    void pageMade(Page page);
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
    void turnTo(Page page) override;
    void focus(Control control) override;

    void bindFrame();
    void bindPage(Page page);
    void applyTabOrder();
    void buildOnScreenPages();
    void buildNextIdle();
    // A command of the user; typing into `typed` goes on as one step until the field is left.
    struct StepInfo {
        std::optional<Control> typed;
        std::string label;  // what the undo buttons call it; a default from what it changed
    };
    Flow perform(const StepInfo& info, const std::function<Flow()>& command);
    Flow typedInto(Control c, const std::function<Flow()>& command);
    void userEdited(Control c);
    void userPickedTab(PageControl control, int index);
    void focusMoved(QWidget* old, QWidget* now);
    void leave(std::optional<Control> field, bool leftApplicantPage);

    void refreshFields();
    void refreshSelections();
    void refreshPages();
    void refreshGrids();
    void fitGrid(ListId id);

    Scheme scheme_;
    FormHost& host_;
    const calendar::Clock& clock_;
    std::unique_ptr<FormState> state_;
    std::unique_ptr<SavedPoint> saved_;
    FieldWidgets fields_;
    FormPages pages_;
    std::array<std::string, kControlCount> shown_{};  // the model's text each widget shows
    std::array<bool, kControlCount> synced_{};        // shown_ holds what the widget shows
    std::array<bool, kListCount> fitted_{};           // the grid was sized once
    bool shownOnce_ = false;
    bool idleBuilding_ = false;
    int syncing_ = 0;            // the view is writing the widgets: no change is the user's
    int programmaticFocus_ = 0;  // the model moves the focus: no field is being left
    int depth_ = 0;              // a command of the model runs
    int unrecorded_ = 0;         // ... and its changes are no step of the history
    std::optional<Control> typing_;
    unsigned typingSession_ = 0;
    FormHistory* history_ = nullptr;
    bool printForm_ = true;
    bool printAttachments_ = true;
    QMetaObject::Connection focusConnection_;
};

}  // namespace zuli::application
