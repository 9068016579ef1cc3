/*
 * Checks the conversion of numbers and dates to Chinese numerals for printed forms. NumToC turns
 * short date parts into labels and answers unusable text with an empty string, while chineseNumber
 * handles general decimals and throws instead. The two print date functions build year, month and
 * day labels from a clock or from a stored seven-character date. The expected labels are NumToC's
 * style, with 十 for ten where chineseNumber writes 一十.
 */
#include "components/numerals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zuli::calendar::FixedClock;
using zuli::numerals::chineseNumber;
using zuli::numerals::NumToC;
using zuli::numerals::PrintDate;
using zuli::numerals::storedPrintDate;
using zuli::numerals::todayPrintDate;

// Values from 1 to 999 give a numeral after leading zeros are dropped; zero, 1000 and text that is
// no plain ASCII number give an empty string. The 一 before 十 is left out only when there are no
// hundreds: 12 is 十二, but 112 is 一百一十二.
TEST(NumeralsTest, NumToC) {
    struct Case {
        const char* text;
        const char* mode;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"5", "M", "五"},
        {"05", "D", "五"},
        {"01", "M", "一"},
        {"10", "M", "十"},
        {"11", "M", "十一"},
        {"12", "M", "十二"},
        {"19", "D", "十九"},
        {"20", "D", "二十"},
        {"31", "D", "三十一"},
        {"0", "D", ""},
        {"00", "M", ""},
        {"99", "Y", "九十九"},
        {"094", "Y", "九十四"},
        {"15", "Y", "十五"},
        {"100", "Y", "一百"},
        {"101", "Y", "一百零一"},
        {"105", "Y", "一百零五"},
        {"110", "Y", "一百一十"},
        {"112", "Y", "一百一十二"},
        {"120", "Y", "一百二十"},
        {"999", "Y", "九百九十九"},
        {"1000", "Y", ""},
        {"0000000012", "M", "十二"},
        // An inner zero is 零 whatever the mode, never 一百十五 for 105.
        {"105", "M", "一百零五"},
        {"105", "D", "一百零五"},
        // Not numbers.
        {"ABC", "M", ""},
        {"", "Y", ""},
        {" 5", "D", ""},
        {"5 ", "D", ""},
        {"-5", "D", ""},
        {"+5", "D", ""},
        {"1.5", "D", ""},
        {"９", "D", ""},
        {"99999999999999999999999", "Y", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumToC(c.text, c.mode), c.result) << c.text << " " << c.mode;
}

// Digits are read in groups of four from the right, each followed by its unit. 10501000 splits
// into 1050 and 1000, so no 零 joins the groups. 10500100 splits into 1050 and 0100, whose leading
// zero is spoken as one 零. A group of four zeros is silent and drops its unit.
TEST(NumeralsTest, ChineseNumberInGroupsOfFour) {
    struct Case {
        const char* decimal;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"0", "零"},
        {"5", "五"},
        {"10", "一十"},
        {"11", "一十一"},
        {"105", "一百零五"},
        {"110", "一百一十"},
        {"1000", "一千"},
        {"1005", "一千零五"},
        {"1050", "一千零五十"},
        {"10000", "一萬"},
        {"10001", "一萬零一"},
        {"10010", "一萬零一十"},
        {"100000", "一十萬"},
        {"1000000", "一百萬"},
        {"10501000", "一千零五十萬一千"},
        {"10500100", "一千零五十萬零一百"},
        {"100000001", "一億零一"},
        {"100010000", "一億零一萬"},
        {"1000000000001", "一兆零一"},
        {"9999999999999999", "九千九百九十九兆九千九百九十九億九千九百九十九萬九千九百九十九"},
        {"007", "七"},
        {"-42", "負四十二"},
        {"-0", "零"},
        {"3.05", "三點零五"},
        {"-3.05", "負三點零五"},
        {"0.5", "零點五"},
        {".5", "零點五"},
        {"3.", "三"},
        {"+8", "八"},
        {"00000000000000000001", "一"},  // leading zeros are no digits
    };
    for (const auto& c : cases) EXPECT_EQ(chineseNumber(c.decimal), c.result) << c.decimal;
}

TEST(NumeralsTest, ChineseNumberRefusesWhatIsNoNumberOrTooLarge) {
    for (const char* text : {"", "-", ".", "1.2.3", "12a", " 1", "+-1", "1e5", "１"})
        EXPECT_THROW(chineseNumber(text), std::invalid_argument) << text;
    // Seventeen digits need a fifth group, and 兆 is the unit of the fourth and last one.
    EXPECT_THROW(chineseNumber("10000000000000000"), std::out_of_range);
    // The smallest std::int64_t has no positive counterpart in its own type, so this input must
    // end in the range error and not in an overflow while the sign is removed.
    EXPECT_THROW(chineseNumber(std::numeric_limits<std::int64_t>::min()), std::out_of_range);
    EXPECT_EQ(chineseNumber(std::int64_t{-42}), "負四十二");
    EXPECT_EQ(chineseNumber(std::int64_t{0}), "零");
}

// The year label counts from 1911: 2024 gives 113 and 1920 gives 9.
TEST(NumeralsTest, TodaysPrintDateComesFromTheClock) {
    struct Case {
        zuli::calendar::Date today;
        PrintDate labels;
    };
    const std::vector<Case> cases = {
        {{2024, 12, 31}, {"一百一十三", "十二", "三十一"}},
        {{2005, 1, 10}, {"九十四", "一", "十"}},
        {{2011, 11, 1}, {"一百", "十一", "一"}},
        {{2016, 10, 20}, {"一百零五", "十", "二十"}},
        {{1920, 2, 29}, {"九", "二", "二十九"}},
        {{1911, 5, 5}, {"", "五", "五"}},  // ROC year 0 has no numeral
    };
    // The starting date is a placeholder; each case sets its own before the clock is read.
    FixedClock clock({2000, 1, 1});
    for (const auto& c : cases) {
        clock.set(c.today);
        EXPECT_EQ(todayPrintDate(clock), c.labels) << c.today.year;
    }
}

// The text is cut by position into three characters of year, two of month and two of day, and each
// piece is converted alone. A bad or missing piece blanks just its own label: "1131" gives year
// 113, month 1 and no day.
TEST(NumeralsTest, StoredPrintDate) {
    struct Case {
        const char* roc7;
        PrintDate labels;
    };
    const std::vector<Case> cases = {
        {"1131231", {"一百一十三", "十二", "三十一"}},
        {"0910131", {"九十一", "一", "三十一"}},
        {"1051110", {"一百零五", "十一", "十"}},
        {"", {"", "", ""}},
        {"1131", {"一百一十三", "一", ""}},
        {"11a1231", {"", "十二", "三十一"}},
        {"113  31", {"一百一十三", "", "三十一"}},
    };
    for (const auto& c : cases) EXPECT_EQ(storedPrintDate(c.roc7), c.labels) << c.roc7;
}

}  // namespace
