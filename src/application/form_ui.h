#pragma once
// What the model asks of the window: the status line, the four message boxes, the Yes/No
// question, turning to a page and moving the focus. The window implements it with real boxes;
// the command-line tool and the tests with their own.

#include <string_view>

#include "application/fields.h"
#include "application/pages.h"

namespace zuli::application {

// Whether the current user command goes on. Stop ends it silently after the message that was
// shown: the caller runs nothing further of it, and what was already changed stays changed.
// Every caller decides, so a Stop is never lost by accident.
enum class [[nodiscard]] Flow{Go, Stop};

class FormUi {
  public:
    virtual ~FormUi() = default;

    // Status line `panMsg`; an empty text clears it.
    virtual void showStatus(std::string_view text) = 0;
    // Beep, error symbol, OK.
    virtual void errorBox(std::string_view text) = 0;
    // Information symbol, OK, no beep.
    virtual void infoBox(std::string_view text) = 0;
    // Text and OK only: no symbol, no beep.
    virtual void plainBox(std::string_view text) = 0;
    // `ChineseMessageDlg`: warning symbol, title "警告", buttons "是" and "否"; true for "是".
    virtual bool askYesNo(std::string_view question) = 0;
    // The model made the page (and the pages holding it) the visible one.
    virtual void turnTo(Page page) = 0;
    // Put the focus into the control.
    virtual void focus(Control control) = 0;
};

// Shows nothing and answers No: for a state nobody watches (reading ahead, imports, tools).
class SilentUi final : public FormUi {
  public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override {}
    void infoBox(std::string_view) override {}
    void plainBox(std::string_view) override {}
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(Page) override {}
    void focus(Control) override {}
};

}  // namespace zuli::application
