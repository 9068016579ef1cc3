#pragma once
// One row list of the application, held in the grid convention of the window: row 0 is the
// header (column 0 of it, the count cell, shows the number of data rows), rows 1..n hold the
// data, row n + 1 is the entry row, which always exists. Column 0 of the other rows is empty.
// The structural operations keep that convention; the list operations of the form call them.
// A data row whose cells are all empty is held as an empty Row, so that a list of many blank
// rows (a file's count with few of its rows present) costs no cells. A row's cells lie in one
// block (PackedRow), so that a list of many rows is read, held and copied at the cost of its
// texts rather than of a string a cell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "application/fields.h"
#include "application/gap_vector.h"
#include "application/packed_row.h"

namespace zuli::application {

// One change of a list, with both its sides, so that it can be taken back and made again: data
// rows replaced (rows `at` .. `at` + before.size() - 1 became `after`), the entry row replaced
// (one row each side), or the current cell moved. Rows are in their held form.
struct RowEdit {
    enum class Part : std::uint8_t { Rows, Entry, Current };
    ListId list{};
    Part part = Part::Rows;
    std::size_t at = 1;
    std::vector<PackedRow> before;
    std::vector<PackedRow> after;
    std::array<std::size_t, 2> currentBefore{};  // row, column
    std::array<std::size_t, 2> currentAfter{};
    friend bool operator==(const RowEdit&, const RowEdit&) = default;
};

class DetailList {
  public:
    using Row = PackedRow;  // cells of columns 1..columnCount

    explicit DetailList(ListId id);

    ListId id() const { return id_; }
    // Data columns; the grid has columnCount() + 1 columns with the fixed column 0.
    std::size_t columnCount() const { return headings_.size(); }

    std::size_t dataRowCount() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    std::size_t rowCount() const { return rows_.size() + 2; }  // header + data + entry row
    std::size_t entryRow() const { return rows_.size() + 1; }
    std::string countCell() const;  // decimal number of data rows

    // Any cell of the grid; outside the grid, or column 0 below the header, gives "".
    std::string cell(std::size_t column, std::size_t row) const;
    // A cell of a data row or the entry row (columns 1..n) as the list holds it, valid until the
    // list changes; elsewhere "".
    std::string_view cellText(std::size_t column, std::size_t row) const;
    // Data and entry rows, columns 1..columnCount; other places are ignored.
    void setCell(std::size_t column, std::size_t row, std::string text);
    // Cells of a data row or the entry row (columns 1..n at indices 0..n-1).
    const Row& row(std::size_t row) const;
    // The row as held: empty for a data row whose cells are all empty, else as row(). Copies of
    // the rows take this form, so that they cost no more than the list; two rows are the same
    // exactly when their held forms are.
    const Row& heldRow(std::size_t row) const;
    static bool blank(const Row& cells);

    const std::string& heading(std::size_t column) const;  // columns 1..n
    void setHeading(std::size_t column, std::string text);

    std::size_t currentRow() const { return currentRow_; }
    std::size_t currentColumn() const { return currentColumn_; }
    // Clamped to the data rows and the entry row, and to columns 1..n.
    void setCurrent(std::size_t row, std::size_t column);
    bool currentIsEntryRow() const { return currentRow_ == entryRow(); }

    // The entry row becomes the last data row and a new empty entry row follows; it becomes
    // current with column 1.
    void commitEntryRow();
    // Appends a data row before the entry row (file reading); missing cells are empty.
    void appendRow(Row cells);
    // The data rows become these (file reading), each empty for a blank row or of the list's
    // width with a cell that is not empty (see heldRow); the entry row stays.
    void setRows(std::vector<Row> rows);
    // Removes data row r; the row that moves into its place becomes current.
    void removeRow(std::size_t r);
    // Header and one empty entry row; the entry row is current.
    void clear();
    // Empties the cells of the entry row.
    void clearEntryRow();

    // While set, every change of the rows, the entry row and the current cell is appended to
    // the journal. A copy of the list keeps no journal.
    void setJournal(std::vector<RowEdit>* journal) { journal_.to = journal; }
    // Takes the edit back (forward: makes it again) when the rows stand as the edit left them
    // (forward: as it found them); otherwise changes nothing and gives false. A move of the
    // current cell goes where it says from wherever the cell stands.
    bool apply(const RowEdit& edit, bool forward);

  private:
    void hold(Row& cells) const;  // to its held form
    void note(RowEdit edit);
    void noteCurrent(std::size_t row, std::size_t column);
    bool fits(const RowEdit& edit, bool forward) const;

    struct Journal {
        std::vector<RowEdit>* to = nullptr;
        Journal() = default;
        Journal(const Journal&) {}
        Journal& operator=(const Journal&) { return *this; }
    };

    ListId id_;
    std::vector<std::string> headings_;
    GapVector<Row> rows_;
    Row blank_;  // what a blank data row reads as
    Row entry_;
    std::size_t currentRow_ = 1;
    std::size_t currentColumn_ = 1;
    Journal journal_;
};

}  // namespace zuli::application
