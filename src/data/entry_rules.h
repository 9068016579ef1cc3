#pragma once
// Rules of the data-bound edits that need no window: the required-field message, the date
// edits' masks and the test of a typed date.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/calendar.h"

namespace zuli::data {

inline constexpr const char* kDateInputError = "日期輸入錯誤！";

// The field's display name followed by "不可為空白！！".
std::string requiredFieldMessage(std::string_view displayName);

enum class TDateMaskMode : std::uint8_t {
    dmmYMD,
    dmmYM,
    dmmMD,
    dmmChineYMD,
    dmmChineYM,
    dmmChineMD
};

// "!999/99/99;0;_" and the others: pattern, literals not kept in the value, blank "_".
const char* dateMask(TDateMaskMode mode);

// The typed digits (leading blanks dropped) as a seven-digit ROC date: the year and month modes
// get day "01", the month and day modes the current ROC year in front. Empty stays empty.
std::string completeDate(TDateMaskMode mode, std::string_view typed, const calendar::Date& today);
// Empty passes; otherwise the completed text must be a real ROC day. A blank inside a piece is
// no date either.
bool dateTextValid(TDateMaskMode mode, std::string_view typed, const calendar::Date& today);

// "1130201" -> "2024-02-01". Throws std::invalid_argument for anything but a real ROC day.
std::string rocToIso(std::string_view roc7);
// A date field's ISO text ("2024-02-01", a time after it ignored) as the mode's digits; empty
// for empty or unreadable text.
std::string isoToDigits(TDateMaskMode mode, std::string_view iso);

}  // namespace zuli::data
