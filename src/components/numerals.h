#pragma once
// Chinese numerals: the general form (groups of four digits joined by 萬, 億, 兆; 零, 點, 負),
// NumToC for the date labels of the printed letters, and those labels for today's date or a
// stored ROC7 date.

#include <cstdint>
#include <string>
#include <string_view>

#include "components/calendar.h"

namespace zuli::numerals {

// A decimal text ("105", "-3.05", "0094", ".5") in Chinese numerals: 一百零五, 負三點零五,
// 九十四, 零點五. Ten is 一十 (callers that want 十 shorten it). Throws std::invalid_argument for
// a text that is no decimal number and std::out_of_range for more than 16 integer digits.
std::string chineseNumber(std::string_view decimal);
std::string chineseNumber(std::int64_t n);

// A number of at most three digits (leading zeros allowed) for a date label; mode "Y", "M" or
// "D". Empty for a text that is no number, for 0 and for more than three digits. 10 to 19 read
// 十 to 十九; past one hundred the tens digit 1 is written (一百一十).
std::string NumToC(std::string_view text, std::string_view mode);

// The three labels of a printed date line: 中華民國 year 年 month 月 day 日.
struct PrintDate {
    std::string year;   // lbl_y
    std::string month;  // lbl_m
    std::string day;    // lbl_d
    friend bool operator==(const PrintDate&, const PrintDate&) = default;
};

// Today's local date from the clock, ROC year.
PrintDate todayPrintDate(const calendar::Clock& clock);

// A stored YYYMMDD date: characters 1-3, 4-5 and 6-7; a missing or non-numeric part is empty.
PrintDate storedPrintDate(std::string_view roc7);

}  // namespace zuli::numerals
