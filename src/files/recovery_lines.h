#pragma once
// The pieces of the recovery file's text form that its parts share: escaped values, lines
// read one by one with their numbers, and the lines of selections, page sets, control sets and
// list rows. A damaged line throws RecoveryDamage, which the parser turns into its answer.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/detail_list.h"
#include "application/fields.h"
#include "application/form_change.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::files::recovery_lines {

struct RecoveryDamage {
    std::size_t line;
    std::string problem;
};
[[noreturn]] void damaged(std::size_t line, std::string problem);

// Line breaks, tabs, backslashes, other control bytes and bytes that are not UTF-8 are escaped,
// so the value stays on its line and comes back byte for byte.
void escapeInto(std::string& out, std::string_view value);
std::string unescape(std::string_view s, std::size_t line);

std::vector<std::string_view> split(std::string_view s, char sep);

// The lines of the body, before the closing one.
class Lines {
  public:
    explicit Lines(std::string_view body) : rest_(body) {}

    std::size_t number() const { return number_; }
    bool atEnd() const { return rest_.empty(); }
    std::size_t bytesLeft() const { return rest_.size(); }
    // The next line starts with the tag and a blank (or is the tag alone).
    bool nextIs(std::string_view tag) const;

    std::string_view next();
    // The line "<tag> <rest>" (or just "<tag>" when rest may be missing); returns the rest.
    std::string_view tagged(std::string_view tag, bool restMayBeMissing = false);
    // "<tag> <escaped value>", the value unescaped.
    std::string value(std::string_view tag);

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

long parseInt(std::string_view s, long min, long max, std::size_t line);
bool parseFlag(std::string_view s, std::size_t line);
application::Control parseControl(std::string_view name, std::size_t line);
application::Page parsePage(std::string_view name, std::size_t line);

void appendValue(std::string& out, std::string_view tag, std::string_view value);

// "<tag> <control> <control> ...": the controls whose flag is set.
using ControlSet = std::array<bool, application::kControlCount>;
void appendControlSet(std::string& out, std::string_view tag, const ControlSet& set);
ControlSet parseControlSet(Lines& in, std::string_view tag);

// "selection RadioButton2 2 3": the button, the RadioGroup1 item, the RadioGroup2 item.
void appendSelection(std::string& out, const application::KindSelection& selection);
application::KindSelection parseSelection(Lines& in, application::Scheme scheme);

// "shown TabSheet1 TabSheet14 ...": the pages whose tabs are shown.
using PageFlags = std::array<bool, application::kPageCount>;
void appendShown(std::string& out, const PageFlags& shown);
PageFlags parseShown(Lines& in);

// The cells of a row, tab-separated; a blank row (held empty) as the empty cells it reads as.
std::string joinCells(const application::DetailList::Row& cells, std::size_t columns);
application::DetailList::Row parseCells(std::string_view s, std::size_t columns, std::size_t line);

// The undo history's section, after the lists; a text without it has no history.
void appendHistory(std::string& out, const application::ChangeHistory& history);
application::ChangeHistory parseHistory(Lines& in, application::Scheme scheme);

}  // namespace zuli::files::recovery_lines
