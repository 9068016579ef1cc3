// The undo history in the recovery file, after the lists, so that the restored work can still
// be taken back to the last save:
//
//   history <steps> <done> <done at the last save, or ->
//   step <fields> <list edits> <rules 0|1> <field typed into, or ->
//   label <value>
//   field <control>, then "before <value>", "after <value>"
//   rules before / rules after, each followed by: selection, shown, flags (RadioGroup1 enabled,
//     mode group, print form, print attachments, sub-mode shown), label15, label16, required,
//     readonly, enabled
//   edit <grid> rows <at> <rows before> <rows after>, then "row <cells>" for each
//   edit <grid> entry, then "row <cells>" before and after
//   edit <grid> current <row> <column> <row> <column>

#include <algorithm>

#include "application/lists.h"
#include "files/recovery_lines.h"

namespace zuli::files::recovery_lines {

using namespace application;

namespace {

// Writes one side of a rules edit, with "before" or "after" as which. Nothing marks where the
// block ends and no line can be left out, so parseRules has to take the same lines in this same
// order.
void appendRules(std::string& out, std::string_view which, const RuleState& r) {
    out += "rules ";
    out += which;
    out.push_back('\n');
    appendSelection(out, r.selection);
    appendShown(out, r.shown);
    out += "flags ";
    // The order in the braces is the file format and must match targets in parseRules. Each flag
    // brings its own blank, so 1, 0, 1, 1, 0 gives "1 0 1 1 0 " and the last blank is then
    // overwritten with the line end.
    for (bool f : {r.radioGroup1Enabled, r.modeGroupShown, r.printFormEnabled,
                   r.printAttachmentsEnabled, r.subModeShown})
        out += f ? "1 " : "0 ";
    out.back() = '\n';
    appendValue(out, "label15", r.label15);
    appendValue(out, "label16", r.label16);
    appendControlSet(out, "required", r.required);
    appendControlSet(out, "readonly", r.readOnly);
    appendControlSet(out, "enabled", r.enabled);
}

RuleState parseRules(Lines& in, std::string_view which, Scheme scheme) {
    // Checking the word as well as the tag refuses a file whose two rule blocks are swapped or
    // where one of them is doubled.
    if (in.tagged("rules") != which)
        damaged(in.number(), "應為「rules " + std::string(which) + "」");
    RuleState r;
    r.selection = parseSelection(in, scheme);
    r.shown = parseShown(in);
    const auto flags = split(in.tagged("flags"), ' ');
    if (flags.size() != 5) damaged(in.number(), "旗標格式不正確");
    // Pointers into r, in the order appendRules writes the flags. The size check above keeps the
    // loop within these five.
    bool* targets[] = {&r.radioGroup1Enabled, &r.modeGroupShown, &r.printFormEnabled,
                       &r.printAttachmentsEnabled, &r.subModeShown};
    for (std::size_t i = 0; i < flags.size(); ++i) *targets[i] = parseFlag(flags[i], in.number());
    r.label15 = in.value("label15");
    r.label16 = in.value("label16");
    r.required = parseControlSet(in, "required");
    r.readOnly = parseControlSet(in, "readonly");
    r.enabled = parseControlSet(in, "enabled");
    return r;
}

// Only the Rows form carries counts. Entry and Current have a fixed size, so an Entry edit must
// hold exactly one row on each side, because parseEdit reads one and one.
void appendEdit(std::string& out, const RowEdit& e) {
    const ListInfo& info = listInfo(e.list);
    out += "edit ";
    out += info.grid;
    // The column count of the list goes along because a blank row is held empty and could not tell
    // its own width.
    const auto rows = [&](const std::vector<DetailList::Row>& rs) {
        for (const auto& r : rs) out += "row " + joinCells(r, info.columns.size()) + '\n';
    };
    switch (e.part) {
        case RowEdit::Part::Rows:
            out += " rows " + std::to_string(e.at) + ' ' + std::to_string(e.before.size()) + ' ' +
                   std::to_string(e.after.size()) + '\n';
            rows(e.before);
            rows(e.after);
            break;
        case RowEdit::Part::Entry:
            out += " entry\n";
            rows(e.before);
            rows(e.after);
            break;
        // Row and column before the change, then row and column after it, all on the one line.
        case RowEdit::Part::Current:
            out += " current " + std::to_string(e.currentBefore[0]) + ' ' +
                   std::to_string(e.currentBefore[1]) + ' ' + std::to_string(e.currentAfter[0]) +
                   ' ' + std::to_string(e.currentAfter[1]) + '\n';
            break;
    }
}

// Reads what appendEdit wrote. The grid name comes first, since the list it names decides how many
// cells each following row must have.
RowEdit parseEdit(Lines& in) {
    const auto parts = split(in.tagged("edit"), ' ');
    // Kept now, because reading rows moves in.number() on; a bad number in the heading is still
    // reported at the heading.
    const std::size_t line = in.number();
    std::optional<ListId> id;
    // With fewer than two parts no list matches and id stays empty, so parts[1] exists for certain
    // once the check below has passed.
    for (const ListInfo& info : lists())
        if (parts.size() >= 2 && info.grid == parts[0]) id = info.id;
    if (!id) damaged(line, "清單修改格式不正確");
    const std::size_t columns = listInfo(*id).columns.size();
    RowEdit e;
    e.list = *id;
    // Reads n rows. With held set, a row of blank cells becomes an empty one, as the list holds
    // it; the entry row is read without it and keeps its cells.
    const auto rows = [&](std::size_t n, bool held) {
        std::vector<DetailList::Row> out;
        // A row line takes at least five bytes, so the bytes left bound the rows that can follow.
        // A count of 100000000 with 400 bytes left reserves 100 places, and reading then stops at
        // the missing line.
        out.reserve(std::min(n, in.bytesLeft() / 4));
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view cells = in.tagged("row");
            out.push_back(parseCells(cells, columns, in.number()));
            if (held && DetailList::blank(out.back())) out.back() = {};
        }
        return out;
    };
    const auto number = [&](std::size_t i) {
        return static_cast<std::size_t>(parseInt(parts[i], 0, 100'000'000, line));
    };
    // The exact number of parts is tested with the word, so number() below cannot index past the
    // end.
    if (parts[1] == "rows" && parts.size() == 5) {
        e.part = RowEdit::Part::Rows;
        e.at = number(2);
        // Row positions count from 1, so 0 is refused although number() lets it through.
        if (e.at == 0) damaged(line, "數值不正確");
        // Both counts stand in the heading, ahead of the rows. The old rows follow first and then
        // the new ones, and only the counts tell where one group ends.
        const std::size_t before = number(3);
        const std::size_t after = number(4);
        e.before = rows(before, true);
        e.after = rows(after, true);
    } else if (parts[1] == "entry" && parts.size() == 2) {
        e.part = RowEdit::Part::Entry;
        e.before = rows(1, false);
        e.after = rows(1, false);
    } else if (parts[1] == "current" && parts.size() == 6) {
        e.part = RowEdit::Part::Current;
        // Any position from 0 up to the limit of number() is taken here; it is not compared with
        // the size of the list.
        e.currentBefore = {number(2), number(3)};
        e.currentAfter = {number(4), number(5)};
    } else {
        damaged(line, "清單修改格式不正確");
    }
    return e;
}

}  // namespace

void appendHistory(std::string& out, const ChangeHistory& h) {
    // Without steps no line is written at all. The reader looks for the "history" tag and keeps an
    // empty history when it is absent, which is why parseHistory can demand at least one step.
    if (h.steps.empty()) return;
    out += "history " + std::to_string(h.steps.size()) + ' ' + std::to_string(h.index) + ' ' +
           (h.clean ? std::to_string(*h.clean) : std::string("-")) + '\n';
    for (const FormChange& c : h.steps) {
        // The counts and the rules flag announce what follows the label: fields, then the two rule
        // blocks, then list edits. A change to this order must be made in parseHistory too.
        out += "step " + std::to_string(c.fields.size()) + ' ' + std::to_string(c.rows.size()) +
               (c.rules ? " 1 " : " 0 ");
        // "-" stands for no such field, so the line has four parts in either case.
        out += c.typed ? fieldInfo(*c.typed).name : std::string_view("-");
        out.push_back('\n');
        appendValue(out, "label", c.label);
        for (const FieldEdit& f : c.fields) {
            out += "field ";
            out += fieldInfo(f.control).name;
            out.push_back('\n');
            appendValue(out, "before", f.before);
            appendValue(out, "after", f.after);
        }
        if (c.rules) {
            appendRules(out, "before", c.rules->before);
            appendRules(out, "after", c.rules->after);
        }
        for (const RowEdit& e : c.rows) appendEdit(out, e);
    }
}

ChangeHistory parseHistory(Lines& in, Scheme scheme) {
    const auto head = split(in.tagged("history"), ' ');
    const std::size_t line = in.number();
    if (head.size() != 3) damaged(line, "復原紀錄格式不正確");
    const auto count = static_cast<std::size_t>(parseInt(head[0], 1, 100'000'000, line));
    ChangeHistory h;
    // The index counts steps done, so count itself is allowed: with 3 steps it runs from 0, all
    // undone, to 3, all done. The saved position has the same range, or "-" when there is none.
    h.index = static_cast<std::size_t>(parseInt(head[1], 0, static_cast<long>(count), line));
    if (head[2] == "-")
        h.clean.reset();
    else
        h.clean = static_cast<std::size_t>(parseInt(head[2], 0, static_cast<long>(count), line));
    // Even the shortest step, with its label line, is longer than 16 bytes, so a damaged count
    // cannot reserve more than the text could hold.
    h.steps.reserve(std::min(count, in.bytesLeft() / 16));
    for (std::size_t i = 0; i < count; ++i) {
        const auto parts = split(in.tagged("step"), ' ');
        // The number of the step line, kept for the check at the end of the loop, when in.number()
        // has moved on to the step's last line.
        const std::size_t at = in.number();
        if (parts.size() != 4) damaged(at, "復原步驟格式不正確");
        // The step is filled in place. The reference stays valid because nothing else is added to
        // h.steps before the next pass.
        FormChange& c = h.steps.emplace_back();
        const auto fieldCount =
            static_cast<std::size_t>(parseInt(parts[0], 0, static_cast<long>(kControlCount), at));
        const auto editCount = static_cast<std::size_t>(parseInt(parts[1], 0, 100'000'000, at));
        const bool rules = parseFlag(parts[2], at);
        if (parts[3] != "-") c.typed = parseControl(parts[3], at);
        c.label = in.value("label");
        for (std::size_t k = 0; k < fieldCount; ++k) {
            const Control control = parseControl(in.tagged("field"), in.number());
            // In table order, each control once, as a step holds them.
            if (!c.fields.empty() && control <= c.fields.back().control)
                damaged(in.number(), "欄位重複 " + std::string(fieldInfo(control).name));
            std::string before = in.value("before");
            std::string after = in.value("after");
            c.fields.push_back({control, std::move(before), std::move(after)});
        }
        if (rules) {
            // Two separate statements, so that the "before" block is taken from the lines first.
            RuleState before = parseRules(in, "before", scheme);
            RuleState after = parseRules(in, "after", scheme);
            c.rules = RuleEdit{std::move(before), std::move(after)};
        }
        // Bounded like the steps: the shortest edit, heading and rows together, also takes more
        // than 16 bytes.
        c.rows.reserve(std::min(editCount, in.bytesLeft() / 16));
        for (std::size_t k = 0; k < editCount; ++k) c.rows.push_back(parseEdit(in));
        // A step that changes nothing is refused, and the message names its heading line.
        if (c.empty()) damaged(at, "復原步驟沒有內容");
    }
    return h;
}

}  // namespace zuli::files::recovery_lines
