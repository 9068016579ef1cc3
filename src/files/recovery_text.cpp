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
//   history ...                        the undo history, when there is one (recovery_history.cpp)
//   end <checksum>

#include <algorithm>
#include <cstdint>

#include "application/lists.h"
#include "components/utf8.h"
#include "files/recovery.h"
#include "files/recovery_lines.h"

namespace zuli::files {

using namespace application;
using namespace recovery_lines;

namespace {

constexpr std::string_view kHeader = "ZULI-RECOVERY 1";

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

RecoverySnapshot parseBody(Lines& in, Scheme scheme, std::string& owner) {
    if (in.next() != kHeader) damaged(1, "不是復原檔");
    owner = in.value("owner");
    if (in.tagged("scheme") != ProgID(scheme)) damaged(in.number(), "系統別不符");

    RecoverySnapshot s;
    s.scheme = scheme;
    s.selection = parseSelection(in, scheme);
    {
        const auto parts = split(in.tagged("active"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 3) damaged(line, "頁面格式不正確");
        for (std::size_t i = 0; i < 3; ++i) {
            const Page p = parsePage(parts[i], line);
            if (pageInfo(p).control != static_cast<PageControl>(i)) damaged(line, "頁面格式不正確");
            s.active[i] = p;
        }
    }
    s.shown = parseShown(in);
    {
        const auto parts = split(in.tagged("flags"), ' ');
        const std::size_t line = in.number();
        if (parts.size() != 3) damaged(line, "旗標格式不正確");
        s.modeGroupShown = parseFlag(parts[0], line);
        s.printFormEnabled = parseFlag(parts[1], line);
        s.printAttachmentsEnabled = parseFlag(parts[2], line);
    }
    s.label15 = in.value("label15");
    s.label16 = in.value("label16");
    s.status = in.value("status");
    s.required = parseControlSet(in, "required");
    s.readOnly = parseControlSet(in, "readonly");

    for (const auto& f : fields()) {
        const std::string_view rest = in.tagged("text");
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
        l.entry = parseCells(entry, columns, in.number());
    }
    return s;
}

}  // namespace

std::string recoveryText(const RecoverySnapshot& s, std::string_view owner,
                         const ChangeHistory& history) {
    std::string out;
    out += kHeader;
    out.push_back('\n');
    appendValue(out, "owner", owner);
    out += "scheme ";
    out += ProgID(s.scheme);
    out.push_back('\n');
    appendSelection(out, s.selection);
    out += "active";
    for (Page p : s.active) {
        out.push_back(' ');
        out += pageInfo(p).name;
    }
    out.push_back('\n');
    appendShown(out, s.shown);
    out += "flags ";
    for (bool f : {s.modeGroupShown, s.printFormEnabled, s.printAttachmentsEnabled})
        out += f ? "1 " : "0 ";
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
        out += ' ' + std::to_string(l.rows.size()) + ' ' + std::to_string(l.currentRow) + ' ' +
               std::to_string(l.currentColumn) + '\n';
        const std::size_t columns = info.columns.size();
        for (const auto& row : l.rows) out += "row " + joinCells(row, columns) + '\n';
        out += "entry " + joinCells(l.entry, columns) + '\n';
    }
    appendHistory(out, history);
    out += "end " + hex16(checksum(out)) + '\n';
    return out;
}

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
        const std::size_t lastStart = text.rfind('\n', text.size() - 2) == std::string_view::npos
                                          ? 0
                                          : text.rfind('\n', text.size() - 2) + 1;
        const std::string_view last = text.substr(lastStart, text.size() - 1 - lastStart);
        if (last.substr(0, 4) != "end ") damaged(lineCount, "檔案不完整");
        const std::string_view body = text.substr(0, lastStart);
        if (last.substr(4) != hex16(checksum(body))) damaged(lineCount, "檢查碼不符");
        Lines in(body);
        result.snapshot = parseBody(in, scheme, result.owner);
        // Written before there was a history: none.
        if (in.nextIs("history")) result.history = parseHistory(in, scheme);
        if (!in.atEnd()) damaged(in.number() + 1, "檔尾有多餘的資料");
    } catch (const RecoveryDamage& d) {
        result.snapshot.reset();
        result.history = {};
        result.line = d.line;
        result.problem = d.problem;
    }
    return result;
}

}  // namespace zuli::files
