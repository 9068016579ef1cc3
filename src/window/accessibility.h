#pragma once
// Keyboard and screen-reader access to the window's pages: accessible names from the labels,
// tool tips for the fields that have no hint, the tab order of the completeness check, keys
// for the list buttons (which take no focus) and for the pages, and the focused field's help
// on the status line.

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <array>
#include <vector>

#include "window/form_pages.h"

class QLabel;
class QWidget;

namespace zuli::window {

class FormView;

struct ListButtonKey {
    ListButton button;
    const char* key;  // portable text of the key sequence
};

// Active while the focus is on the list's page.
inline constexpr std::array<ListButtonKey, kListButtonCount> kListButtonKeys = {{
    {ListButton::Add, "Alt+A"},
    {ListButton::Change, "Alt+M"},
    {ListButton::Delete, "Alt+D"},
    {ListButton::First, "Alt+Home"},
    {ListButton::Previous, "Alt+PgUp"},
    {ListButton::Next, "Alt+PgDown"},
    {ListButton::Last, "Alt+End"},
    {ListButton::DeleteAll, "Alt+Shift+D"},
}};

// The next and previous page of the outer page control; the inner ones take Ctrl+Tab and
// Ctrl+Shift+Tab of their own.
inline constexpr char kNextPageKey[] = "Alt+Right";
inline constexpr char kPreviousPageKey[] = "Alt+Left";

// The label of each control as its accessible name (the code box's parts too); the tool tip of
// a field without a hint says its caption and limit. Labels that the mode changes are read
// again on every call.
void applyAccessibleNames(FormView& view);

// The controls in the order Tab walks them: the window's order, with the fields of each page
// that the completeness check walks put in the order it walks them.
std::vector<QWidget*> checkTabOrder(const FormView& view);
void applyCheckTabOrder(FormView& view);

// Alt+A, Alt+M, Alt+D and the moves on the lists of a page; the page keys on the window.
// Outside a list page the list keys do nothing (makeAccessible keeps them out of the fields).
void addListButtonKeys(FormView& view, application::Page page);
void addPageKeys(FormView& view, QWidget& window);

// The focused field's caption and limit on the status line, beside the messages: shown while
// no rule's message is there, taken away when one is written.
class StatusHelp : public QObject {
    Q_OBJECT
  public:
    // `statusLine` is the window's message panel; the help goes into its layout.
    StatusHelp(FormView& view, QLabel& statusLine);

    QLabel* label() const { return help_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void focusMoved(QWidget* now);
    void sync();

    FormView& view_;
    QLabel& statusLine_;
    QLabel* help_;
};

// All of the above, for the pages made now and those made later.
void makeAccessible(FormView& view, QWidget& window, QLabel& statusLine);

}  // namespace zuli::window
