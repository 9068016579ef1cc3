// The text form of the recovery file. One item per line, values escaped so that a line holds
// exactly one item; the last line carries a checksum of everything before it, so a file cut
// short or changed on the disk is recognised as damaged.
//
//   ZULI-RECOVERY 1
//   owner <token>
//   scheme QMR1121
//   selection RadioButton2 2 3          button, RadioGroup1 item, RadioGroup2 item
//   active TabSheet2 TabSheet5 TabSheet7
//   shown TabSheet1 TabSheet14 ...
//   flags 1 1 1                         mode group shown, print form, print attachments
//   label15 <value>  label16 <value>  status <value>
//   required <controls>  readonly <controls>
//   text <control> <value>             every control once, in table order
//   list <grid> <rows> <current row> <current column>, then "row <cells>" per row, "entry <cells>"
//   end <checksum>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <set>

#include "application/lists.h"
#include "components/utf8.h"
#include "files/recovery.h"

namespace zuli::files {

using namespace application;

namespace {

// parseBody compares the whole first line with this text, so changing the trailing number makes it
// refuse files written with the old one.
constexpr std::string_view kHeader = "ZULI-RECOVERY 1";
// The position in this array is the numeric value of KindButton: recoveryText indexes with the
// enum and parseBody casts the found index back. The order must follow the enum.
constexpr std::string_view kButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3"};

// FNV-1a, 64 bits: enough to tell a damaged file from a whole one.
std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // The bytes are taken as unsigned, so one above 0x7F is not sign-extended into the upper bits
    // of the sum.
    for (unsigned char c : bytes) {
        h ^= c;
        // The product wraps modulo 2^64, as unsigned arithmetic does. Both the wrap and the XOR
        // before it are part of the stored format.
        h *= 1099511628211ull;
    }
    return h;
}

// Fills the digits from the right, lowest four bits first, and keeps leading zeros: 0x2F becomes
// "000000000000002f". The fixed width and lower case matter because parseRecovery compares the
// checksum as text.
std::string hex16(std::uint64_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 0xF];
    return s;
}

// Line breaks, tabs, backslashes, other control bytes and bytes that are not UTF-8 are escaped,
// so the value stays on its line and comes back byte for byte.
void escapeInto(std::string& out, std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        const std::size_t n = text::utf8::sequenceLength(value, i);
        // A multi-byte character is copied whole, so what reaches the switch is either a
        // single-byte character (n is 1) or a byte that starts no valid sequence (n is 0).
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
                // The test on n keeps stray bytes out of the plain branch: a lone 0xFF is written
                // as "\xFF" and the control byte 0x1B as "\x1B". A space passes unchanged, so
                // values may contain spaces.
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

// Thrown by the parsing helpers and caught in parseRecovery, which copies both fields into its
// result. Lines count from 1; 0 means that no particular line is named.
struct Damage {
    std::size_t line;
    std::string problem;
};

// Being noreturn, it lets callers such as parseFlag end on it without a return value.
[[noreturn]] void damaged(std::size_t line, std::string problem) {
    throw Damage{line, std::move(problem)};
}

// Takes upper-case digits only, the form escapeInto writes; anything else gives -1, which unescape
// reports as damage.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses escapeInto and refuses any escape that function does not write. The line number serves
// only the error report.
std::string unescape(std::string_view s, std::size_t line) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out.push_back(s[i]);
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the value has none
        // and is damage.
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
                // A digit beyond the end of the value counts as -1, so a cut escape such as "\x1"
                // is refused without reading past the view.
                const int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
                const int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) damaged(line, "跳脫字元不完整");
                out.push_back(static_cast<char>(hi * 16 + lo));
                // The index stands on the 'x': two steps reach the second digit and the loop's own
                // step passes it. For "\x1B" the byte pushed is 1 * 16 + 11 = 27.
                i += 2;
                break;
            }
            default:
                damaged(line, "未知的跳脫字元");
        }
    }
    return out;
}

// A blank row (held empty) is written as the empty cells it reads as.
std::string joinCells(const DetailList::Row& cells, std::size_t columns) {
    std::string out;
    // For 3 columns this gives two tabs, which split reads back as three empty cells. The test on
    // columns keeps 0 - 1 from wrapping to a huge length.
    if (cells.empty()) return std::string(columns > 0 ? columns - 1 : 0, '\t');
    // A row that is not empty must hold exactly as many cells as the list has columns, since
    // parseCells refuses any other number.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out.push_back('\t');
        escapeInto(out, cells[i]);
    }
    return out;
}

// Gives one part more than there are separators, so "2  3" with two spaces yields "2", "" and "3",
// and an empty text yields one empty part. The parts are views into the caller's text and must not
// outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// Walks the lines before the closing one.
class Lines {
  public:
    // Keeps only a view; the body must stay alive as long as the lines taken from it. It must be
    // empty or end with a line end, which parseRecovery ensures by cutting it right after one.
    explicit Lines(std::string_view body) : rest_(body) {}

    // The number of the line last returned by next(), 0 before the first. It must be asked for
    // after the read it belongs to.
    std::size_t number() const { return number_; }
    bool atEnd() const { return rest_.empty(); }
    std::size_t bytesLeft() const { return rest_.size(); }

    std::string_view next() {
        if (rest_.empty()) damaged(number_ + 1, "檔案不完整");
        const std::size_t at = rest_.find('\n');  // the body ends with a line end
        std::string_view line = rest_.substr(0, at);
        rest_.remove_prefix(at + 1);
        ++number_;
        return line;
    }

    // The line "<tag> <rest>" (or just "<tag>" when rest may be empty); returns the rest.
    std::string_view tagged(std::string_view tag, bool restMayBeMissing = false) {
        const std::string_view line = next();
        if (line == tag && restMayBeMissing) return {};
        // The length test comes first so that the character after the tag can be read. That
        // character must be a space, which keeps "label155 x" from passing as "label15". "owner "
        // with nothing behind the space is accepted and gives an empty rest.
        if (line.size() <= tag.size() || line.substr(0, tag.size()) != tag ||
            line[tag.size()] != ' ')
            damaged(number_, "應為「" + std::string(tag) + "」");
        return line.substr(tag.size() + 1);
    }

  private:
    std::string_view rest_;
    std::size_t number_ = 0;
};

// The whole text must be one number within min and max, both included. std::from_chars takes no
// leading space or plus sign and reports overflow, so " 5", "+5", "5x" and an oversized number are
// all damage.
long parseInt(std::string_view s, long min, long max, std::size_t line) {
    long v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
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

// The names may come in any order, but a repeated one is damage. Empty text must return early,
// because split would turn it into one empty name and the lookup would be given that.
std::array<bool, kControlCount> parseControlSet(std::string_view names, std::size_t line) {
    std::array<bool, kControlCount> set{};
    if (names.empty()) return set;
    for (std::string_view name : split(names, ' ')) {
        const Control c = parseControl(name, line);
        if (set[controlIndex(c)]) damaged(line, "欄位重複 " + std::string(name));
        set[controlIndex(c)] = true;
    }
    return set;
}

DetailList::Row parseCells(std::string_view s, std::size_t columns, std::size_t line) {
    DetailList::Row cells;
    // Splitting comes before unescaping: a tab inside a cell is still the two characters "\t" at
    // this point and cannot divide the cell.
    for (std::string_view cell : split(s, '\t')) cells.push_back(unescape(cell, line));
    if (cells.size() != columns) damaged(line, "資料列欄數不符");
    return cells;
}

// Each name brings its own leading space, so an empty set leaves the bare tag, which parseBody
// allows for these lines.
void appendControlSet(std::string& out, std::string_view tag,
                      const std::array<bool, kControlCount>& set) {
    out += tag;
    for (const auto& f : fields())
        if (set[controlIndex(f.control)]) {
            out.push_back(' ');
            out += f.name;
        }
    out.push_back('\n');
}

// The space is written even for an empty value, because tagged() refuses a bare tag unless told
// otherwise.
void appendValue(std::string& out, std::string_view tag, std::string_view value) {
    out += tag;
    out.push_back(' ');
    escapeInto(out, value);
    out.push_back('\n');
}

// Reads the lines in exactly the order recoveryText writes them, so a line added or moved there
// must change here too. The owner is filled in early and stays set for the caller when a later
// line turns out damaged.
RecoverySnapshot parseBody(std::string_view body, Scheme scheme, std::string& owner) {
    Lines in(body);
    if (in.next() != kHeader) damaged(1, "不是復原檔");
    // Taken in a separate statement because the evaluation order of function arguments is
    // unspecified; in.number() could otherwise still give the previous line.
    const std::string_view ownerText = in.tagged("owner");
    owner = unescape(ownerText, in.number());
    if (in.tagged("scheme") != ProgID(scheme)) damaged(in.number(), "系統別不符");

    RecoverySnapshot s;
    s.scheme = scheme;
    {
        const auto parts = split(in.tagged("selection"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 3) damaged(line, "申請類別格式不正確");
        bool found = false;
        for (std::size_t i = 0; i < std::size(kButtons); ++i)
            if (parts[0] == kButtons[i]) {
                s.selection.button = static_cast<KindButton>(i);
                found = true;
            }
        if (!found) damaged(line, "申請類別格式不正確");
        const auto& texts = schemeTexts(scheme);
        // Both indexes may be -1 or any item of this scheme's group: with 3 items the accepted
        // range is -1 to 2.
        s.selection.subKind = static_cast<int>(
            parseInt(parts[1], -1, static_cast<long>(texts.subKindItems.size()) - 1, line));
        s.selection.modeIndex = static_cast<int>(
            parseInt(parts[2], -1, static_cast<long>(texts.modeItems.size()) - 1, line));
    }
    {
        const auto parts = split(in.tagged("active"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 3) damaged(line, "頁面格式不正確");
        for (std::size_t i = 0; i < 3; ++i) {
            const Page p = parsePage(parts[i], line);
            // The position on the line decides the page control, so a known page that belongs to
            // another control is damage.
            if (pageInfo(p).control != static_cast<PageControl>(i)) damaged(line, "頁面格式不正確");
            s.active[i] = p;
        }
    }
    {
        const std::string_view names = in.tagged("shown", true);
        const std::size_t line = in.number();
        if (!names.empty())
            for (std::string_view name : split(names, ' ')) {
                const std::size_t i = pageIndex(parsePage(name, line));
                if (s.shown[i]) damaged(line, "頁面重複 " + std::string(name));
                s.shown[i] = true;
            }
    }
    {
        const auto parts = split(in.tagged("flags"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 3) damaged(line, "旗標格式不正確");
        s.modeGroupShown = parseFlag(parts[0], line);
        s.printFormEnabled = parseFlag(parts[1], line);
        s.printAttachmentsEnabled = parseFlag(parts[2], line);
    }
    // Each line is read before its number is taken.
    const auto value = [&in](std::string_view tag) {
        const std::string_view rest = in.tagged(tag);
        return unescape(rest, in.number());
    };
    const auto controls = [&in](std::string_view tag) {
        const std::string_view rest = in.tagged(tag, true);
        return parseControlSet(rest, in.number());
    };
    s.label15 = value("label15");
    s.label16 = value("label16");
    s.status = value("status");
    s.required = controls("required");
    s.readOnly = controls("readonly");

    for (const auto& f : fields()) {
        const std::string_view rest = in.tagged("text");
        // Cuts at the first space only; the value behind it may contain more. An empty value still
        // has this space, so its absence is damage.
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos || rest.substr(0, space) != f.name)
            damaged(in.number(), "應為欄位 " + std::string(f.name));
        s.texts[controlIndex(f.control)] = unescape(rest.substr(space + 1), in.number());
    }

    for (const auto& info : lists()) {
        const auto parts = split(in.tagged("list"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 4 || parts[0] != info.grid)
            damaged(line, "應為清單 " + std::string(info.grid));
        const std::size_t columns = info.columns.size();
        RecoveryList& l = s.lists[static_cast<std::size_t>(info.id)];
        const auto count = static_cast<std::size_t>(parseInt(parts[1], 0, 100'000'000, line));
        // One row past the data is allowed, for the entry row below it: with 2 rows the range is 1
        // to 3, and an empty list accepts just 1.
        l.currentRow =
            static_cast<std::size_t>(parseInt(parts[2], 1, static_cast<long>(count) + 1, line));
        l.currentColumn =
            static_cast<std::size_t>(parseInt(parts[3], 1, static_cast<long>(columns), line));
        // A damaged count must not reserve more rows than the lines left could hold.
        l.rows.reserve(std::min(count, in.bytesLeft() / 4));
        for (std::size_t r = 0; r < count; ++r) {
            const std::string_view cells = in.tagged("row");
            l.rows.push_back(parseCells(cells, columns, in.number()));
            if (DetailList::blank(l.rows.back())) l.rows.back() = {};  // as the list holds it
        }
        const std::string_view entry = in.tagged("entry");
        // The entry row keeps its cells even when they are all empty, unlike the data rows above.
        l.entry = parseCells(entry, columns, in.number());
    }
    if (!in.atEnd()) damaged(in.number() + 1, "檔尾有多餘的資料");
    return s;
}

}  // namespace

// Builds the text in the order parseBody expects and adds the checksum last, when all the bytes it
// covers are in place.
std::string recoveryText(const RecoverySnapshot& s, std::string_view owner) {
    std::string out;
    out += kHeader;
    out.push_back('\n');
    appendValue(out, "owner", owner);
    out += "scheme ";
    out += ProgID(s.scheme);
    out.push_back('\n');
    out += "selection ";
    out += kButtons[static_cast<std::size_t>(s.selection.button)];
    out += ' ' + std::to_string(s.selection.subKind) + ' ' + std::to_string(s.selection.modeIndex) +
           '\n';
    out += "active";
    for (Page p : s.active) {
        out.push_back(' ');
        out += pageInfo(p).name;
    }
    out += "\nshown";
    for (const auto& p : pages())
        if (s.shown[pageIndex(p.page)]) {
            out.push_back(' ');
            out += p.name;
        }
    out += "\nflags ";
    for (bool f : {s.modeGroupShown, s.printFormEnabled, s.printAttachmentsEnabled})
        out += f ? "1 " : "0 ";
    // The loop leaves "1 1 1 " with a trailing space; replacing that space ends the line without a
    // fourth, empty part that would fail the count check.
    out.back() = '\n';
    appendValue(out, "label15", s.label15);
    appendValue(out, "label16", s.label16);
    appendValue(out, "status", s.status);
    appendControlSet(out, "required", s.required);
    appendControlSet(out, "readonly", s.readOnly);
    for (const auto& f : fields()) {
        out += "text ";
        out += f.name;
        out.push_back(' ');
        escapeInto(out, s.texts[controlIndex(f.control)]);
        out.push_back('\n');
    }
    for (const auto& info : lists()) {
        const RecoveryList& l = s.lists[static_cast<std::size_t>(info.id)];
        out += "list ";
        out += info.grid;
        // The row count goes ahead of the rows because parseBody relies on it to know how many to
        // read.
        out += ' ' + std::to_string(l.rows.size()) + ' ' + std::to_string(l.currentRow) + ' ' +
               std::to_string(l.currentColumn) + '\n';
        const std::size_t columns = info.columns.size();
        for (const auto& row : l.rows) out += "row " + joinCells(row, columns) + '\n';
        out += "entry " + joinCells(l.entry, columns) + '\n';
    }
    // The right side is computed before anything is appended, so the sum covers everything up to
    // and including the previous line end, the same bytes parseRecovery takes as the body.
    out += "end " + hex16(checksum(out)) + '\n';
    return out;
}

// Checks the encoding, the closing line and the checksum before any content is interpreted. Damage
// is returned as a line and a problem, with no snapshot; other exceptions, such as std::bad_alloc,
// reach the caller.
RecoveryParse parseRecovery(std::string_view text, Scheme scheme) {
    RecoveryParse result;
    const std::size_t lineCount =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    try {
        for (std::size_t i = 0; i < text.size();) {
            if (text::utf8::sequenceLength(text, i) == 0) damaged(0, "不是 UTF-8 文字");
            i += text::utf8::sequenceLength(text, i);
        }
        // The closing line: "end <checksum>" and a line end, nothing after it.
        if (text.empty() || text.back() != '\n') damaged(lineCount + 1, "檔案不完整");
        // The search starts before the final line end to find the one that precedes the closing
        // line. In "a\nend x\n", 8 bytes long, it finds index 1, so the last line starts at 2 and
        // is 5 bytes long.
        const std::size_t lastStart = text.rfind('\n', text.size() - 2) == std::string_view::npos
                                          ? 0
                                          : text.rfind('\n', text.size() - 2) + 1;
        const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
        if (last.substr(0, 4) != "end ") damaged(lineCount, "檔案不完整");
        const std::string_view body = text.substr(0, lastStart);
        // A textual comparison: upper-case digits or a carriage return before the line end fail it
        // as well.
        if (last.substr(4) != hex16(checksum(body))) damaged(lineCount, "檢查碼不符");
        result.snapshot = parseBody(body, scheme, result.owner);
    } catch (const Damage& d) {
        result.snapshot.reset();
        result.line = d.line;
        result.problem = d.problem;
    }
    return result;
}

}  // namespace zuli::files
