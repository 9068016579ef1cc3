/*
 * Turns single items of the recovery file into text and back, with an append function for writing
 * and a parse function for reading. Reading goes through Lines, which hands out views into the
 * body and counts lines, so the body must outlive those views. Callers take a line first and then
 * ask for its number to report problems. Anything unexpected ends in damaged(), whose exception
 * leaves the whole parse, so no parse function returns a partial result. Escaping keeps line ends
 * and tabs out of values, which lets them serve as separators.
 */
#include "files/recovery_lines.h"

#include <charconv>

#include "components/utf8.h"

namespace zuli::files::recovery_lines {

using namespace application;

namespace {
// A name's place here is the numeric value of its KindButton: appendSelection indexes with it and
// parseSelection casts the index back. Reordering the names would change what existing files mean.
constexpr std::string_view kButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3"};

// Only capitals are taken, as escapeInto writes them; a lower-case digit gives -1 and unescape
// refuses it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Does not return, so callers go on as if their check had held; parseControl, for one, reads its
// optional right after it.
void damaged(std::size_t line, std::string problem) {
    throw RecoveryDamage{line, std::move(problem)};
}

void escapeInto(std::string& out, std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // The length of the UTF-8 sequence starting here, or 0 when the bytes are not valid.
        // Longer sequences are copied whole; single and invalid bytes go on to the switch.
        const std::size_t n = text::utf8::sequenceLength(value, i);
        if (n > 1) {
            out.append(value.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // An invalid byte has n equal to 0 and is escaped here along with the control
                // bytes: 0x1F becomes \x1F and a stray 0xFF becomes \xFF. Only that one byte is
                // passed over, so the next may start a valid sequence.
                if (n == 1 && c >= 0x20 && c != 0x7F) {
                    out.push_back(static_cast<char>(c));
                } else {
                    out += "\\x";
                    out.push_back(digits[c >> 4]);
                    out.push_back(digits[c & 0xF]);
                }
        }
        ++i;
    }
}

std::string unescape(std::string_view s, std::size_t line) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is refused.
        if (++i >= s.size()) damaged(line, "跳脫字元不完整");
        switch (s[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'x': {
                // Both digits are checked against the end before they are read. For \x1F they are
                // 1 and 15, giving 31; the index then moves to the last digit and the loop steps
                // past it.
                const int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
                const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) damaged(line, "跳脫字元不完整");
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default:
                damaged(line, "未知的跳脫字元");
        }
    }
    return out;
}

// Empty parts are kept: "a", two blanks and "b" give three parts, and an empty text gives one
// empty part. Callers that check the number of parts therefore also refuse doubled blanks.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// ---- Lines --------------------------------------------------------------------------------

bool Lines::nextIs(std::string_view tag) const {
    // Looks without consuming. The character after the tag is tested too, so a longer word that
    // merely begins with the tag does not match.
    if (rest_.substr(0, tag.size()) != tag) return false;
    return rest_.size() > tag.size() && (rest_[tag.size()] == ' ' || rest_[tag.size()] == '\n');
}

std::string_view Lines::next() {
    // The line that should have come is the one after the last read, hence the added 1.
    if (rest_.empty()) damaged(number_ + 1, "檔案不完整");
    const std::size_t at = rest_.find('\n');  // the body ends with a line end
    std::string_view line = rest_.substr(0, at);
    // Needs the line end to be there: without one, at + 1 would wrap to 0 and the same text would
    // be read again.
    rest_.remove_prefix(at + 1);
    ++number_;
    return line;
}

std::string_view Lines::tagged(std::string_view tag, bool restMayBeMissing) {
    const std::string_view line = next();
    // A bare tag passes only where the rest may be missing. Elsewhere the blank is required, even
    // before an empty value.
    if (line == tag && restMayBeMissing) return {};
    if (line.size() <= tag.size() || line.substr(0, tag.size()) != tag || line[tag.size()] != ' ')
        damaged(number_, "應為「" + std::string(tag) + "」");
    return line.substr(tag.size() + 1);
}

std::string Lines::value(std::string_view tag) {
    const std::string_view rest = tagged(tag);
    return unescape(rest, number_);
}

// ---- Items --------------------------------------------------------------------------------

long parseInt(std::string_view s, long min, long max, std::size_t line) {
    long v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    // Reading stops at the first character that is no digit, so "12x" fails because the end was
    // not reached. A number too large for long fails through ec, and both limits are included.
    if (s.empty() || ec != std::errc{} || ptr != end || v < min || v > max)
        damaged(line, "數值不正確");
    return v;
}

bool parseFlag(std::string_view s, std::size_t line) {
    if (s == "1") return true;
    if (s == "0") return false;
    damaged(line, "數值不正確");
}

Control parseControl(std::string_view name, std::size_t line) {
    const auto c = controlByName(name);
    if (!c) damaged(line, "未知的欄位 " + std::string(name));
    return *c;
}

Page parsePage(std::string_view name, std::size_t line) {
    const auto p = pageByName(name);
    if (!p) damaged(line, "未知的頁面 " + std::string(name));
    return *p;
}

void appendValue(std::string& out, std::string_view tag, std::string_view value) {
    out += tag;
    // Written for an empty value too, since tagged() refuses the line without it.
    out.push_back(' ');
    escapeInto(out, value);
    out.push_back('\n');
}

void appendControlSet(std::string& out, std::string_view tag, const ControlSet& set) {
    out += tag;
    // Names go out in table order, so equal sets give equal lines. An empty set leaves the tag
    // alone, which is why parseControlSet lets the rest be missing.
    for (const auto& f : fields())
        if (set[controlIndex(f.control)]) {
            out.push_back(' ');
            out += f.name;
        }
    out.push_back('\n');
}

ControlSet parseControlSet(Lines& in, std::string_view tag) {
    const std::string_view names = in.tagged(tag, true);
    const std::size_t line = in.number();
    ControlSet set{};
    // Needed before split, which would give one empty name instead of none.
    if (names.empty()) return set;
    for (std::string_view name : split(names, ' ')) {
        const Control c = parseControl(name, line);
        // Names may come in any order, but a repeated one is taken as damage.
        if (set[controlIndex(c)]) damaged(line, "欄位重複 " + std::string(name));
        set[controlIndex(c)] = true;
    }
    return set;
}

void appendSelection(std::string& out, const KindSelection& s) {
    out += "selection ";
    out += kButtons[static_cast<std::size_t>(s.button)];
    out += ' ' + std::to_string(s.subKind) + ' ' + std::to_string(s.modeIndex) + '\n';
}

KindSelection parseSelection(Lines& in, Scheme scheme) {
    const auto parts = split(in.tagged("selection"), ' ');
    const std::size_t line = in.number();
    if (parts.size() != 3) damaged(line, "申請類別格式不正確");
    KindSelection s;
    bool found = false;
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (parts[0] == kButtons[i]) {
            s.button = static_cast<KindButton>(i);
            found = true;
        }
    if (!found) damaged(line, "申請類別格式不正確");
    const auto& texts = schemeTexts(scheme);
    // The limits come from the scheme's own item lists, with -1 allowed besides the valid indexes:
    // four items permit -1 to 3.
    s.subKind = static_cast<int>(
        parseInt(parts[1], -1, static_cast<long>(texts.subKindItems.size()) - 1, line));
    s.modeIndex = static_cast<int>(
        parseInt(parts[2], -1, static_cast<long>(texts.modeItems.size()) - 1, line));
    return s;
}

void appendShown(std::string& out, const PageFlags& shown) {
    out += "shown";
    // Pages go out in table order; with none shown the line is just the tag, as parseShown
    // accepts.
    for (const auto& p : pages())
        if (shown[pageIndex(p.page)]) {
            out.push_back(' ');
            out += p.name;
        }
    out.push_back('\n');
}

PageFlags parseShown(Lines& in) {
    const std::string_view names = in.tagged("shown", true);
    const std::size_t line = in.number();
    PageFlags shown{};
    if (names.empty()) return shown;
    for (std::string_view name : split(names, ' ')) {
        const std::size_t i = pageIndex(parsePage(name, line));
        if (shown[i]) damaged(line, "頁面重複 " + std::string(name));
        shown[i] = true;
    }
    return shown;
}

std::string joinCells(const DetailList::Row& cells, std::size_t columns) {
    std::string out;
    // With five columns this is four tabs, which split back into five empty cells. The test keeps
    // columns - 1 from wrapping when there are no columns.
    if (cells.empty()) return std::string(columns > 0 ? columns - 1 : 0, '\t');
    // A row that is not empty is written with the cells it has, so it must hold exactly one per
    // column for parseCells to accept it.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out.push_back('\t');
        escapeInto(out, cells[i]);
    }
    return out;
}

DetailList::Row parseCells(std::string_view s, std::size_t columns, std::size_t line) {
    std::vector<std::string> cells;
    // Split first and unescape after: a tab inside a value is still written as \t at this point
    // and cannot be taken for a separator.
    for (std::string_view cell : split(s, '\t')) cells.push_back(unescape(cell, line));
    if (cells.size() != columns) damaged(line, "資料列欄數不符");
    return DetailList::Row(cells);
}

}  // namespace zuli::files::recovery_lines
