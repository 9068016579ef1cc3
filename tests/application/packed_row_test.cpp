// A packed row gives back exactly the cells it was made of, short or long (its ends then take
// four bytes), made alone or cut from slabs, and two rows are equal exactly when their cells are.

#include "application/packed_row.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zuli::application {
namespace {

using Cells = std::vector<std::string>;

TEST(PackedRow, CellsComeBackAsTheyWentIn) {
    const std::string longText(70000, 'x');  // past two-byte ends
    const struct {
        const char* what;
        Cells cells;
    } cases[] = {
        {"one cell", {"ZL-1"}},
        {"empty cells among others", {"", "佐立電機", "", "TW", ""}},
        {"all empty", {"", "", ""}},
        {"a text past 64 KB in the middle", {"a", longText, "b"}},
        {"texts past 64 KB together", {std::string(40000, 'y'), std::string(40000, 'z'), "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PackedRow row(c.cells);
        ASSERT_EQ(row.size(), c.cells.size());
        EXPECT_FALSE(row.empty());
        for (std::size_t i = 0; i < c.cells.size(); ++i) EXPECT_EQ(row[i], c.cells[i]) << i;
        EXPECT_EQ(row.cells(), c.cells);
        EXPECT_EQ(row.blank(), c.cells == Cells(c.cells.size()));
        const PackedRow copy = row;
        EXPECT_EQ(copy, row);
        EXPECT_EQ(copy.cells(), c.cells);
    }
    EXPECT_TRUE(PackedRow().empty());
    EXPECT_TRUE(PackedRow().blank());
    EXPECT_TRUE(PackedRow(Cells{}).empty());
}

TEST(PackedRow, SetAndResizeChangeOnlyWhatTheyName) {
    PackedRow row{"a", "b", "c"};
    row.set(1, std::string(70000, 'w'));  // the ends widen
    EXPECT_EQ(row.cells(), (Cells{"a", std::string(70000, 'w'), "c"}));
    row.set(1, "B");  // and narrow again: equal to a row made so
    EXPECT_EQ(row, (PackedRow{"a", "B", "c"}));
    row.set(0, row[2]);  // a text of the row itself
    EXPECT_EQ(row, (PackedRow{"c", "B", "c"}));
    row.resize(5);
    EXPECT_EQ(row, (PackedRow{"c", "B", "c", "", ""}));
    row.resize(2);
    EXPECT_EQ(row, (PackedRow{"c", "B"}));
    EXPECT_EQ(PackedRow(3, "X1"), (PackedRow{"X1", "X1", "X1"}));
}

TEST(PackedRow, RowsAreEqualExactlyWhenTheirCellsAre) {
    const PackedRow rows[] = {
        PackedRow(),         PackedRow{""},       PackedRow{"", ""},   PackedRow{"ab"},
        PackedRow{"a", "b"}, PackedRow{"ab", ""}, PackedRow{"", "ab"}, PackedRow{"a", "c"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        for (std::size_t j = 0; j < std::size(rows); ++j)
            EXPECT_EQ(rows[i] == rows[j], i == j) << i << " " << j;
}

// Rows cut from slabs read, compare and copy as rows of their own; they outlive their maker and
// each other in any order, on any thread, and a row too large for a slab gets a block of its own.
TEST(PackedRow, RowsFromSlabsAreRowsLikeAnyOther) {
    std::vector<Cells> cells;
    for (std::size_t i = 0; i < 3000; ++i)
        cells.push_back({"ZL-" + std::to_string(i), std::string(i % 50, '*'), "佐立電機"});
    cells.push_back({std::string(40000, 'L'), "big"});  // more than a slab takes
    std::vector<PackedRow> rows;
    {
        PackedRow::Slabs slabs;
        for (const Cells& c : cells) rows.push_back(slabs.make(c));
    }  // the maker goes first
    ASSERT_EQ(rows.size(), cells.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cells(), cells[i]) << i;
        EXPECT_EQ(rows[i], PackedRow(cells[i])) << i;
    }
    PackedRow copy = rows[10];
    rows[10].set(0, "changed");
    EXPECT_EQ(copy.cells(), cells[10]);
    EXPECT_EQ(rows[10][0], "changed");
    // Every other row goes here, the rest on another thread, then the copy.
    for (std::size_t i = 0; i < rows.size(); i += 2) rows[i] = PackedRow();
    std::thread([&] { rows.clear(); }).join();
    EXPECT_EQ(copy.cells(), cells[10]);
}

}  // namespace
}  // namespace zuli::application
