#pragma once
// What the user has entered, as it stood when the application was last saved, read or
// cleared. Work entered since then is lost by clearing, opening another file or closing the
// window, so those commands ask first.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/fields.h"
#include "application/form_state.h"
#include "application/lists.h"

namespace zuli::application {

class SavedPoint {
  public:
    // A new window: what it shows now counts as saved.
    explicit SavedPoint(const FormState& state) { mark(state); }

    void mark(const FormState& state);
    // The selections, a control's text, a list's rows or its entry row differ from the mark.
    // Pages, current rows and the status line are where the user is, not what he entered.
    bool changedSince(const FormState& state) const;

  private:
    struct Entered {
        KindSelection selection;
        std::array<std::string, kControlCount> texts;
        // Data rows as held, then the entry row.
        std::array<std::vector<DetailList::Row>, kListCount> rows;
        friend bool operator==(const Entered&, const Entered&) = default;
    };
    static Entered enteredIn(const FormState& state);

    Entered saved_;
};

// The commands that throw away what the window holds, besides closing it (the base window
// asks its own close question).
enum class Discard { Clear, Open };

// "資料尚未儲存,確定清畫面？", "資料尚未儲存,確定讀取檔案？": the form of the close question.
std::string_view discardQuestion(Discard what);

// True when the command may go on: nothing entered since the mark, or `ask` answered yes.
bool mayDiscard(const FormState& state, const SavedPoint& saved, Discard what,
                const std::function<bool(std::string_view question)>& ask);

}  // namespace zuli::application
