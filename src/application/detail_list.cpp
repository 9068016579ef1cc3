/*
 * Reads and edits a grid-shaped row list and records its changes so they can be taken back and
 * made again. While a journal is set, an operation that changes the rows, the entry row or the
 * current cell hands note a RowEdit with both sides, and note folds it into the last edit where it
 * can. Blank data rows are held without cells and read back as full-width blanks. apply replays an
 * edit in either direction once fits has compared it with the present rows, and adds nothing to
 * the journal.
 */
#include "application/detail_list.h"

#include <algorithm>

#include "application/lists.h"

namespace zuli::application {

namespace {
const std::string kEmpty;
}

// The number of headings fixes the row width; entry_ and blank_ are built to it and so can be
// indexed by column.
DetailList::DetailList(ListId id) : id_(id) {
    for (const auto& c : listInfo(id).columns) headings_.emplace_back(c.heading);
    entry_ = Row(headings_.size());
    blank_ = Row(headings_.size());
}

bool DetailList::blank(const Row& cells) { return cells.blank(); }

// A blank row drops its cells; another row is brought to the column count, so a short row from a
// file gains empty cells.
void DetailList::hold(Row& cells) const {
    if (blank(cells))
        cells = Row();
    else
        cells.resize(headings_.size());
}

std::string DetailList::countCell() const { return std::to_string(rows_.size()); }

std::string DetailList::cell(std::size_t column, std::size_t row) const {
    if (row == 0) {
        if (column == 0) return countCell();
        return column <= headings_.size() ? headings_[column - 1] : std::string{};
    }
    return std::string(cellText(column, row));
}

std::string_view DetailList::cellText(std::size_t column, std::size_t row) const {
    if (row == 0 || column == 0 || column > headings_.size() || row > entryRow()) return {};
    // Goes through row() and not rows_, because a blank data row is held with no cells to index.
    return this->row(row)[column - 1];
}

void DetailList::setCell(std::size_t column, std::size_t row, std::string text) {
    if (row == 0 || column == 0 || column > headings_.size() || row > entryRow()) return;
    if (row == entryRow()) {
        // An unchanged text returns before anything is noted, so retyping it leaves no edit.
        if (entry_[column - 1] == text) return;
        Row before = journal_.to ? entry_ : Row();
        entry_.set(column - 1, text);
        if (journal_.to) note({id_, RowEdit::Part::Entry, 1, {std::move(before)}, {entry_}});
        return;
    }
    Row& r = rows_[row - 1];
    // A blank data row has no cells, so it is widened before the write; an empty text would change
    // nothing and returns first.
    if (r.empty()) {
        if (text.empty()) return;
        r = Row(headings_.size());
    } else if (r[column - 1] == text) {
        return;
    }
    // Taken before the write; a row just widened above is still blank and is noted in its held
    // form, empty.
    Row before = journal_.to && !blank(r) ? r : Row();
    r.set(column - 1, text);
    // Only clearing a cell can leave the row blank, so only then is it brought back to held form.
    if (text.empty()) hold(r);
    if (journal_.to) note({id_, RowEdit::Part::Rows, row, {std::move(before)}, {r}});
}

const DetailList::Row& DetailList::row(std::size_t row) const {
    const Row& held = heldRow(row);
    return held.empty() ? blank_ : held;
}

const DetailList::Row& DetailList::heldRow(std::size_t row) const {
    // Row 0 and rows past the data fall through to the entry row, so the returned reference has a
    // row behind it for any number.
    if (row >= 1 && row <= rows_.size()) return rows_[row - 1];
    return entry_;
}

const std::string& DetailList::heading(std::size_t column) const {
    return column >= 1 && column <= headings_.size() ? headings_[column - 1] : kEmpty;
}

void DetailList::setHeading(std::size_t column, std::string text) {
    if (column >= 1 && column <= headings_.size()) headings_[column - 1] = std::move(text);
}

void DetailList::setCurrent(std::size_t row, std::size_t column) {
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    currentRow_ = std::clamp<std::size_t>(row, 1, entryRow());
    currentColumn_ = std::clamp<std::size_t>(column, 1, headings_.size());
    noteCurrent(oldRow, oldColumn);
}

void DetailList::commitEntryRow() {
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    // Noted before entry_ is moved away. With two data rows, the first edit puts row 3 where there
    // was nothing, and the second empties the entry row unless it was blank already.
    if (journal_.to) {
        Row held = entry_;
        hold(held);
        note({id_, RowEdit::Part::Rows, entryRow(), {}, {std::move(held)}});
        if (!blank(entry_)) note({id_, RowEdit::Part::Entry, 1, {entry_}, {blank_}});
    }
    hold(entry_);
    rows_.push_back(std::move(entry_));
    entry_ = Row(headings_.size());
    currentRow_ = entryRow();
    currentColumn_ = 1;
    noteCurrent(oldRow, oldColumn);
}

void DetailList::appendRow(Row cells) {
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    hold(cells);
    // Asked before the push, which raises the entry row's number by one: a user on the entry row
    // stays on it, one on a data row keeps that row.
    const bool wasOnEntry = currentIsEntryRow();
    if (journal_.to) note({id_, RowEdit::Part::Rows, entryRow(), {}, {cells}});
    rows_.push_back(std::move(cells));
    if (wasOnEntry) currentRow_ = entryRow();
    noteCurrent(oldRow, oldColumn);
}

void DetailList::setRows(std::vector<Row> rows) {
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    const bool wasOnEntry = currentIsEntryRow();
    if (journal_.to) {
        RowEdit e{id_, RowEdit::Part::Rows, 1, {}, rows};
        // The new rows were copied into the edit above; the old ones can be moved out because
        // rows_ is replaced right after.
        for (std::size_t i = 0; i < rows_.size(); ++i) e.before.push_back(std::move(rows_[i]));
        note(std::move(e));
    }
    rows_.assign(std::move(rows));
    if (wasOnEntry) currentRow_ = entryRow();
    // A shorter list may leave the current row past its end: row 8 with three new rows becomes 4,
    // the entry row.
    currentRow_ = std::min(currentRow_, entryRow());
    noteCurrent(oldRow, oldColumn);
}

void DetailList::removeRow(std::size_t r) {
    if (r < 1 || r > rows_.size()) return;
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    if (journal_.to) note({id_, RowEdit::Part::Rows, r, {std::move(rows_[r - 1])}, {}});
    rows_.erase(r - 1);
    // The row that moved into the place (or the entry row) is current.
    currentRow_ = std::min(r, entryRow());
    noteCurrent(oldRow, oldColumn);
}

void DetailList::clear() {
    const std::size_t oldRow = currentRow_, oldColumn = currentColumn_;
    if (journal_.to) {
        if (!rows_.empty()) {
            RowEdit e{id_, RowEdit::Part::Rows, 1, {}, {}};
            e.before.reserve(rows_.size());
            for (std::size_t i = 0; i < rows_.size(); ++i) e.before.push_back(std::move(rows_[i]));
            note(std::move(e));
        }
        if (!blank(entry_)) note({id_, RowEdit::Part::Entry, 1, {entry_}, {blank_}});
    }
    rows_.clear();
    entry_ = Row(headings_.size());
    currentRow_ = 1;
    noteCurrent(oldRow, oldColumn);
}

void DetailList::clearEntryRow() {
    if (journal_.to && !blank(entry_)) note({id_, RowEdit::Part::Entry, 1, {entry_}, {blank_}});
    entry_ = Row(headings_.size());
}

// ---- The journal --------------------------------------------------------------------------

void DetailList::note(RowEdit edit) {
    std::vector<RowEdit>& j = *journal_.to;
    // A row written cell by cell, the entry row typed over, the current cell moved on: one
    // edit each.
    if (!j.empty() && j.back().list == edit.list && j.back().part == edit.part) {
        RowEdit& last = j.back();
        bool merged = false;
        switch (edit.part) {
            case RowEdit::Part::Rows:
                // Merges only rewrites of the same single row: "a" to "ab", then "ab" to "abc", is
                // kept as "a" to "abc". The last edit may also be the one that inserted the row;
                // it then inserts the newer cells.
                if (last.at == edit.at && last.after.size() == 1 && edit.before.size() == 1 &&
                    edit.after.size() == 1) {
                    last.after = std::move(edit.after);
                    merged = true;
                }
                break;
            case RowEdit::Part::Entry:
                last.after = std::move(edit.after);
                merged = true;
                break;
            case RowEdit::Part::Current:
                last.currentAfter = edit.currentAfter;
                merged = true;
                break;
        }
        if (merged) {
            // Changes that cancel out leave no edit: a cell typed over and then restored removes
            // the entry altogether.
            if (last.before == last.after && last.currentBefore == last.currentAfter) j.pop_back();
            return;
        }
    }
    j.push_back(std::move(edit));
}

void DetailList::noteCurrent(std::size_t row, std::size_t column) {
    // Callers report their old position whether or not it changed, so a move to the same cell is
    // dropped here.
    if (!journal_.to || (row == currentRow_ && column == currentColumn_)) return;
    RowEdit e{id_, RowEdit::Part::Current, 1, {}, {}};
    e.currentBefore = {row, column};
    e.currentAfter = {currentRow_, currentColumn_};
    note(std::move(e));
}

bool DetailList::fits(const RowEdit& e, bool forward) const {
    const auto& from = forward ? e.before : e.after;
    const auto& to = forward ? e.after : e.before;
    const std::size_t columns = headings_.size();
    switch (e.part) {
        case RowEdit::Part::Rows:
            // The test for 0 comes first because at - 1 would wrap. An insertion has an empty from
            // side, so with three rows at may be 4, just behind the last, but not 5.
            if (e.at < 1 || e.at - 1 + from.size() > rows_.size()) return false;
            for (std::size_t k = 0; k < from.size(); ++k)
                if (rows_[e.at - 1 + k] != from[k]) return false;
            // Held forms only: a blank row is held empty.
            return std::all_of(to.begin(), to.end(), [columns](const Row& r) {
                return r.empty() || (r.size() == columns && !blank(r));
            });
        case RowEdit::Part::Entry:
            return from.size() == 1 && to.size() == 1 && entry_ == from[0] &&
                   to[0].size() == columns;
        case RowEdit::Part::Current:
            // Where the user stands is not part of the work: a move that made no step of its
            // own may lie between, so only the place to go to is checked.
            return from.empty() && to.empty();
    }
    return false;
}

bool DetailList::apply(const RowEdit& e, bool forward) {
    if (e.list != id_ || !fits(e, forward)) return false;
    const auto& from = forward ? e.before : e.after;
    const auto& to = forward ? e.after : e.before;
    switch (e.part) {
        case RowEdit::Part::Rows:
            // Each erase closes the gap, so the next row to go is again at the same index; the
            // insertions then advance by k.
            for (std::size_t k = 0; k < from.size(); ++k) rows_.erase(e.at - 1);
            for (std::size_t k = 0; k < to.size(); ++k) rows_.insert(e.at - 1 + k, to[k]);
            break;
        case RowEdit::Part::Entry:
            entry_ = to[0];
            break;
        case RowEdit::Part::Current: {
            const auto& will = forward ? e.currentAfter : e.currentBefore;
            // The list may have another length by now, so the noted place is clamped to it.
            currentRow_ = std::clamp<std::size_t>(will[0], 1, entryRow());
            currentColumn_ = std::clamp<std::size_t>(will[1], 1, headings_.size());
            break;
        }
    }
    return true;
}

}  // namespace zuli::application
