/*
 * Stores a grid of texts whose data rows count from 1 and are followed by one entry row for
 * typing; row 0 holds the headings and column 0 of it the row count. Committing moves the entry
 * row into the data rows. A blank data row is held as an empty vector to save room, and row()
 * hides this by handing out a shared row of empty cells.
 */
#include "application/detail_list.h"

#include <algorithm>

#include "application/lists.h"

namespace zuli::application {

namespace {
// heading() returns a reference, so an unknown column needs an object that outlives the call.
const std::string kEmpty;
}

DetailList::DetailList(ListId id) : id_(id) {
    for (const auto& c : listInfo(id).columns) headings_.emplace_back(c.heading);
    entry_.resize(headings_.size());
    blank_.resize(headings_.size());
}

bool DetailList::blank(const Row& cells) {
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

// Brings a row into its stored form. The swap releases the memory, which clear() need not do.
void DetailList::hold(Row& cells) const {
    if (blank(cells))
        Row().swap(cells);
    else
        cells.resize(headings_.size());
}

std::string DetailList::countCell() const { return std::to_string(rows_.size()); }

std::string DetailList::cell(std::size_t column, std::size_t row) const {
    if (row == 0) {
        if (column == 0) return countCell();
        return column <= headings_.size() ? headings_[column - 1] : std::string{};
    }
    if (column == 0 || column > headings_.size() || row > entryRow()) return {};
    // The parameter hides the member function of the same name, hence this->.
    return this->row(row)[column - 1];
}

void DetailList::setCell(std::size_t column, std::size_t row, std::string text) {
    if (row == 0 || column == 0 || column > headings_.size() || row > entryRow()) return;
    if (row == entryRow()) {
        entry_[column - 1] = std::move(text);
        return;
    }
    Row& r = rows_[row - 1];
    // Writing nothing into a blank row leaves it without cells; other text first gives it its full
    // width.
    if (r.empty()) {
        if (text.empty()) return;
        r.resize(headings_.size());
    }
    const bool emptied = text.empty();
    r[column - 1] = std::move(text);
    // Only emptying a cell can make the row blank, so other writes skip the scan.
    if (emptied) hold(r);
}

const DetailList::Row& DetailList::row(std::size_t row) const {
    const Row& held = heldRow(row);
    return held.empty() ? blank_ : held;
}

const DetailList::Row& DetailList::heldRow(std::size_t row) const {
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
    currentRow_ = std::clamp<std::size_t>(row, 1, entryRow());
    currentColumn_ = std::clamp<std::size_t>(column, 1, headings_.size());
}

void DetailList::commitEntryRow() {
    hold(entry_);
    rows_.push_back(std::move(entry_));
    // The move left the entry row unspecified, and setCell indexes it without checking its width.
    entry_.assign(headings_.size(), std::string{});
    currentRow_ = entryRow();
    currentColumn_ = 1;
}

void DetailList::appendRow(Row cells) {
    hold(cells);
    // Asked before the row is added, since that moves the entry row: with two rows and current row
    // 3, it becomes 4.
    const bool wasOnEntry = currentIsEntryRow();
    rows_.push_back(std::move(cells));
    if (wasOnEntry) currentRow_ = entryRow();
}

void DetailList::setRows(std::vector<Row> rows) {
    for (Row& r : rows)
        if (!r.empty()) r.resize(headings_.size());
    const bool wasOnEntry = currentIsEntryRow();
    rows_.assign(std::move(rows));
    if (wasOnEntry) currentRow_ = entryRow();
    // With row 5 current and two new rows, the current row becomes 3, the entry row.
    currentRow_ = std::min(currentRow_, entryRow());
}

void DetailList::removeRow(std::size_t r) {
    if (r < 1 || r > rows_.size()) return;
    // Rows count from 1, the store from 0.
    rows_.erase(r - 1);
    // The row that moved into the place (or the entry row) is current.
    currentRow_ = std::min(r, entryRow());
}

void DetailList::clear() {
    rows_.clear();
    entry_.assign(headings_.size(), std::string{});
    // In an empty list row 1 is the entry row.
    currentRow_ = 1;
}

void DetailList::clearEntryRow() { entry_.assign(headings_.size(), std::string{}); }

}  // namespace zuli::application
