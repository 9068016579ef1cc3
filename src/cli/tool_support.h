#pragma once
// What every qmrtool command shares: the window stand-in that keeps the boxes shown on the way,
// the scheme of a file, the --today date and reading a file as the open command does.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "application/check_data.h"
#include "application/form_state.h"
#include "application/form_ui.h"
#include "application/scheme.h"
#include "components/calendar.h"

namespace zuli::cli {

// What the window would show, kept in order for the command to print.
class ToolUi final : public application::FormUi {
  public:
    void showStatus(std::string_view text) override { status = std::string(text); }
    void errorBox(std::string_view text) override { boxes.emplace_back(text); }
    void infoBox(std::string_view text) override { boxes.emplace_back(text); }
    void plainBox(std::string_view text) override { boxes.emplace_back(text); }
    bool askYesNo(std::string_view question) override {
        boxes.emplace_back(question);
        return false;
    }
    void turnTo(application::Page) override {}
    void focus(application::Control) override {}

    // The boxes so far, one per line, then forgotten.
    void flushTo(std::ostream& err);

    std::vector<std::string> boxes;
    std::string status;
};

// A file name as one line shows it: a backslash, a control character (newline, carriage return,
// tab as \n, \r, \t, others as \xHH) and each byte that is not part of valid UTF-8 (\xHH)
// escaped; the rest as it is.
std::string escapedName(std::string_view name);
// A message as one line: each line break a space, other control characters and bytes that are
// not UTF-8 as \xHH.
std::string oneLine(std::string_view message);

// Whether the file name ends in the extension, letters compared in upper case (".WLD").
bool hasExtension(std::string_view file, std::string_view upperExtension);

// The given scheme, else the file's extension: ".WLD" in any case means QMR1122.
application::Scheme schemeOf(std::optional<application::Scheme> given, std::string_view file);

// YYYYMMDD as a real calendar day.
std::optional<calendar::Date> parseDate(std::string_view s);

// The options that more than one command takes.
struct SharedOptions {
    std::optional<application::Scheme> scheme;
    std::optional<calendar::Date> today;
};

enum class OptionRead { NotShared, Read, Bad };

// Reads args[i] when it is --scheme, or --today for a command that takes it (`takesToday`),
// with its value (i then stands on the value). Bad: `problem` says what the option takes.
OptionRead readSharedOption(const std::vector<std::string>& args, std::size_t& i, bool takesToday,
                            SharedOptions& options, std::string& problem);

// Today as --today fixes it, else the system's.
class ToolClock {
  public:
    explicit ToolClock(std::optional<calendar::Date> today);
    const calendar::Clock& get() const;

  private:
    calendar::SystemClock system_;
    std::optional<calendar::FixedClock> fixed_;
};

// A command's application. A program that ends right after its command (keepStatesUntilExit)
// leaves it to the system, which takes it back at once, where freeing a large application row
// by row would cost a good part of reading it; otherwise (a caller of run()) it is freed.
class ToolState {
  public:
    ToolState(application::Scheme scheme, application::FormUi& ui)
        : state_(std::make_unique<application::FormState>(scheme, ui)) {}
    ~ToolState();
    ToolState(const ToolState&) = delete;
    ToolState& operator=(const ToolState&) = delete;
    application::FormState& operator*() const { return *state_; }

  private:
    std::unique_ptr<application::FormState> state_;
};
void keepStatesUntilExit();

// Reads the file as the open command does; the boxes shown on the way go to err. False (after
// the status-line text on err) when the file cannot be read. A missing file, a UTF-8 file and a
// file with NUL bytes are refused first, each with its own message.
bool loadApplication(application::FormState& state, ToolUi& ui, const std::string& file,
                     std::ostream& err);

// The outcome of a completeness check as the tool reports it: the stopping failure's message on
// out (exit 1), the boxes shown before it, warnings, on err; 0 when it passed.
int reportCheck(ToolUi& ui, const application::CheckResult& result, std::ostream& out,
                std::ostream& err);

}  // namespace zuli::cli
