/*
 * Turns fixed-width digit dates with ROC or Gregorian years into Date values, shifts them by whole
 * days and writes them as digits, Chinese text or English. ConvertDate drives this: the form
 * number picks a table row, the digits are cut and checked, the date goes through a day count and
 * back, and the row's layout is written. Date holds the Gregorian year throughout, so the ROC
 * offset is applied only where ROC digits are read or written. Non-numeric pieces throw, while an
 * impossible date can come back as a message.
 */
#include "components/calendar.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "components/numerals.h"
#include "components/utf8.h"

namespace zuli::calendar {
namespace {

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kMonthPoints[12] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY",  "JUNE",
                                          "JULY", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
constexpr const char* kMonthShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr int kRocOffset = 1911;

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += text::utf8::step(s, i)) ++n;
    return n;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The piece as a number; `whole` names the text in the error.
int number(std::string_view whole, std::string_view piece) {
    // The empty test is needed because allDigits is true for an empty piece, which would otherwise
    // read as 0.
    if (piece.empty() || !allDigits(piece))
        throw ConversionError("日期「" + std::string(whole) + "」含有不是數字的部分");
    int v = 0;
    for (char c : piece) v = v * 10 + (c - '0');  // at most four digits here
    return v;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t toDays(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // C++ division truncates toward zero, so negative years are lowered by 399 first to round down
    // to the right 400-year block.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before each month: 0, 31, 61, 92
    // and so on.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2024-03-01: era 5, yoe 24, doy 0, doe 8766, result 19783.
    return era * 146097 + doe - 719468;
}

Date fromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365: doe 8766 loses 6, and 8760 / 365 gives year
    // 24 of the block.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that toDays took from them.
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// The width is a minimum: 5 at width 2 gives "05", but a ROC year above 999 keeps its four digits
// at width 3.
std::string pad(int v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

std::string rocSeparated(const Date& d) {
    return pad(d.year - kRocOffset, 3) + "/" + pad(d.month, 2) + "/" + pad(d.day, 2);
}

std::string gregorian8(const Date& d) { return pad(d.year, 4) + pad(d.month, 2) + pad(d.day, 2); }

// 10 to 19 lose their leading 一 (十, 十一 … 十九).
std::string shortNumeral(int n) {
    std::string s = numerals::chineseNumber(static_cast<std::int64_t>(n));
    // erase counts bytes, and the character takes several in UTF-8, so the length comes from the
    // literal.
    if (n >= 10 && n <= 19) s.erase(0, std::string_view("一").size());
    return s;
}

std::string chineseDate(int rocYear, int month, int day) {
    return shortNumeral(rocYear) + "年" + shortNumeral(month) + "月" + shortNumeral(day) + "日";
}

// 11, 12 and 13 fall to the default and get "th". The suffix carries the space before the month,
// so callers append the month name directly.
std::string ordinal(int day) {
    switch (day) {
        case 1:
        case 21:
        case 31:
            return "st ";
        case 2:
        case 22:
            return "nd ";
        case 3:
        case 23:
            return "rd ";
        default:
            return "th ";
    }
}

enum class Layout {
    Roc7,
    Gregorian8,
    RocSeparated,
    GregorianSeparated,
    Chinese,
    DayFull,
    DayPoint,
    PointDay,
    DayShort
};

// rocInput selects seven digits with a ROC year over eight with a Gregorian one; rocIntermediate
// forbids results before 1911.
struct Form {
    bool rocInput;
    bool rocIntermediate;
    Layout layout;
};

// The row's position is the public form number minus one, so inserting or reordering rows would
// change what existing callers get.
constexpr Form kForms[17] = {
    {true, true, Layout::Roc7},                  // 1
    {true, false, Layout::Gregorian8},           // 2
    {false, false, Layout::Gregorian8},          // 3
    {false, true, Layout::Roc7},                 // 4
    {true, true, Layout::Chinese},               // 5
    {false, true, Layout::Chinese},              // 6
    {true, true, Layout::RocSeparated},          // 7
    {true, false, Layout::GregorianSeparated},   // 8
    {false, false, Layout::GregorianSeparated},  // 9
    {false, true, Layout::RocSeparated},         // 10
    {true, false, Layout::DayFull},              // 11
    {true, false, Layout::DayPoint},             // 12
    {false, false, Layout::DayFull},             // 13
    {false, false, Layout::DayPoint},            // 14
    {true, false, Layout::PointDay},             // 15
    {false, false, Layout::PointDay},            // 16
    {true, false, Layout::DayShort},             // 17
};

bool english(Layout l) {
    return l == Layout::DayFull || l == Layout::DayPoint || l == Layout::PointDay ||
           l == Layout::DayShort;
}

std::string badDateMessage(std::string_view input) {
    return "您所輸入的日期格式有問題[" + std::string(input) +
           "],或者在整個歷史中沒有這一天的存在,請檢查...";
}

}  // namespace

Date SystemClock::today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Gives the day in the local time zone, written to the caller's own struct instead of a shared
    // static buffer.
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(y) ? 29 : kDays[month - 1];
}

bool isValidDate(const Date& d) {
    // A bad month needs no test of its own: daysInMonth returns 0 for it, and no day can be both
    // at least 1 and at most 0.
    return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

Date addDays(const Date& d, int days) {
    if (!isValidDate(d))
        throw std::invalid_argument("addDays: invalid date " + std::to_string(d.year) + "-" +
                                    std::to_string(d.month) + "-" + std::to_string(d.day));
    return fromDays(toDays(d.year, d.month, d.day) + days);
}

bool IsRocDate(std::string_view roc7) {
    // Length is counted in characters but the pieces are cut by bytes, so a multibyte character
    // among the seven makes number throw instead of giving false.
    if (charCount(roc7) != 7) return false;
    const int year = number(roc7, roc7.substr(0, 3));
    const int month = number(roc7, roc7.substr(3, 2));
    const int day = number(roc7, roc7.substr(5, 2));
    return isValidDate({year + kRocOffset, month, day});
}

std::string DateToRoc7(const Date& d) {
    // 1911 itself passes and is written as year 000, so 1911-01-01 gives "0000101".
    if (!isValidDate(d) || d.year < kRocOffset)
        throw ConversionError("日期 " + std::to_string(d.year) + "/" + std::to_string(d.month) +
                              "/" + std::to_string(d.day) + " 無法寫成民國日期");
    return pad(d.year - kRocOffset, 3) + pad(d.month, 2) + pad(d.day, 2);
}

Converted ConvertDate(std::string_view text, int days, int form) {
    if (form < 1 || form > 17)
        throw std::invalid_argument("ConvertDate: no form " + std::to_string(form));
    // An empty date is not an error: text and message both stay empty, though a bad form number
    // has already thrown.
    if (text.empty()) return {};
    const Form f = kForms[form - 1];

    // First stage: read the input and move it by the days.
    bool readable = charCount(text) == (f.rocInput ? 7u : 8u);
    Date date;
    if (readable) {
        if (f.rocInput)
            date = {number(text, text.substr(0, 3)) + kRocOffset, number(text, text.substr(3, 2)),
                    number(text, text.substr(5, 2))};
        else
            date = {number(text, text.substr(0, 4)), number(text, text.substr(4, 2)),
                    number(text, text.substr(6, 2))};
        readable = isValidDate(date);
    }
    // Reached for a wrong length or an impossible day; non-digits in a text of the right length
    // have already thrown in number.
    if (!readable) {
        const std::string message = badDateMessage(text);
        if (english(f.layout)) throw ConversionError(message);
        // The separated layouts return bare slashes, an empty date in their own shape, along with
        // the message.
        const bool separated =
            f.layout == Layout::RocSeparated || f.layout == Layout::GregorianSeparated;
        return {separated ? "//" : "", message, {}};
    }
    date = addDays(date, days);
    // The input was valid, but the shift can leave the supported years. Form 2 with "1130228" and
    // 2 days passes as 2024-03-01 and yields "20240301".
    if (!isValidDate(date) || (f.rocIntermediate && date.year < kRocOffset))
        throw ConversionError("「" + std::string(text) + "」加上 " + std::to_string(days) +
                              " 天後超出日期範圍");

    // Second stage: write it.
    const std::string dayText = std::to_string(date.day);
    const std::string yearText = std::to_string(date.year);
    switch (f.layout) {
        case Layout::Roc7:
            return {DateToRoc7(date), {}, {}};
        case Layout::Gregorian8:
            return {gregorian8(date), {}, {}};
        case Layout::RocSeparated:
            return {rocSeparated(date), {}, {}};
        case Layout::GregorianSeparated:
            return {pad(date.year, 4) + "/" + pad(date.month, 2) + "/" + pad(date.day, 2), {}, {}};
        case Layout::Chinese:
            return {chineseDate(date.year - kRocOffset, date.month, date.day), {}, {}};
        case Layout::DayFull:
            return {
                dayText + ordinal(date.day) + kMonthNames[date.month - 1] + " " + yearText, {}, {}};
        case Layout::DayPoint:
            return {dayText + ordinal(date.day) + kMonthPoints[date.month - 1] + " " + yearText,
                    {},
                    {}};
        case Layout::PointDay:
            return {
                std::string(kMonthPoints[date.month - 1]) + " " + dayText + "," + yearText, {}, {}};
        case Layout::DayShort:
            return {dayText + " " + kMonthShort[date.month - 1] + " " + yearText, {}, {}};
    }
    // Not reached for any Layout value, since each case above returns.
    return {};
}

Converted Chinese_Date(std::string_view roc7) {
    // The digit check comes first so that number cannot throw below. Month and day ranges are not
    // checked here, unlike in IsRocDate.
    if (roc7.size() != 7 || !allDigits(roc7))
        return {{},
                "函數發生問題[Chinese_Date(P_One:String):String;],請洽詢設計人員",
                "應用程式發生問題"};
    return {chineseDate(number(roc7, roc7.substr(0, 3)), number(roc7, roc7.substr(3, 2)),
                        number(roc7, roc7.substr(5, 2))),
            {},
            {}};
}

}  // namespace zuli::calendar
