#pragma once
// The eight row lists: grid, list number, page, file section, count key, and per column the
// key stem, heading and entry control; the duplicate test and the buttons of each list.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "application/fields.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::application {

struct ListColumn {
    std::string_view keyStem;  // "FACTORY_U"; row n is stored under keyStem + n
    std::string_view heading;  // QMR1121 heading; see columnHeading
    Control entry;
};

struct ListInfo {
    ListId id;
    std::string_view grid;  // "AdvSG1"
    int number;             // list number 1..7 (both product lists are 2)
    Page page;
    std::string_view section;
    std::string_view countKey;
    std::span<const ListColumn> columns;  // grid columns 1..n
    // Duplicate test before writing a row: the compared column (0: none) and the label that
    // precedes "資料重複輸入!!".
    std::size_t dupColumn;
    std::string_view dupLabel;
    // Focus after a row was written.
    Control focusAfterWrite;
    std::string_view addButton, changeButton, deleteButton;
    // "首筆", "上筆", "下筆", "末筆", "刪除全部"
    std::array<std::string_view, 5> moveButtons;
    // The list exists only in this scheme (the product lists); none for both.
    std::optional<Scheme> onlyIn;
};

std::span<const ListInfo> lists();  // in ListId order
const ListInfo& listInfo(ListId id);
// The product list the scheme uses: AdvSG2 in QMR1121, AdvSG2_1 in QMR1122.
ListId productList(Scheme scheme);

// A cell as the grid shows it. Date columns hold seven digits for rows typed in and YYY/MM/DD
// for rows read from a file; both show as YYY/MM/DD.
std::string shownCell(ListId id, std::size_t column, std::string_view text);

// Heading of a column at start-up in the scheme (AdvSG1 columns 5 and 6, AdvSG2_1 column 1
// differ in QMR1122); the mode rules change AdvSG1's later.
std::string_view columnHeading(ListId id, std::size_t column, Scheme scheme);

}  // namespace zuli::application
