/*
 * Checks date arithmetic and the texts dates are turned into, mostly through tables of literal
 * inputs and results. ROC dates are seven digits whose year is the Gregorian one less 1911, so
 * 1130507 is 7 May 2024. The tests keep three outcomes apart: a result with an empty message, a
 * result carrying a message for the user, and an exception. ConversionError is for dates that
 * cannot be read or written, std::invalid_argument for a wrong call, such as an unknown form. The
 * tests do not depend on each other.
 */
#include "components/calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zuli::calendar;

// The rejected input stands in the brackets, so this constant fits the input 1131341 alone.
const std::string kBadDate1131341 =
    "您所輸入的日期格式有問題[1131341],或者在整個歷史中沒有這一天的存在,請檢查...";

TEST(CalendarTest, IsRocDateChecksTheCalendarDay) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The first three digits plus 1911 give the year: 189 is 2100, divisible by 100 but not by
    // 400, so it has no 29 February.
    const std::vector<Case> cases = {
        {"1130229", true},  // 2024 is a leap year
        {"1120229", false},
        {"0890229", true},   // 2000, divisible by 400
        {"1890229", false},  // 2100
        {"1130431", false},
        {"1130430", true},
        {"1130100", false},
        {"1131301", false},
        {"1130001", false},
        {"1131231", true},
        {"0000101", true},  // 1911
        {"9991231", true},
        // Not seven characters: no ROC7 date at all.
        {"", false},
        {"113050", false},
        {"11305071", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRocDate(c.text), c.valid) << c.text;
}

TEST(CalendarTest, IsRocDateRaisesForPiecesThatAreNoNumbers) {
    // Each text has seven characters, so it passes the length check and fails on its digits. The
    // last one takes 13 bytes in UTF-8: counting bytes would return false instead of raising.
    for (const char* text : {"11a0507", "113 507", "113050x", "-130507", "一一三0507"})
        EXPECT_THROW(IsRocDate(text), ConversionError) << text;
}

TEST(CalendarTest, DateToRoc7) {
    EXPECT_EQ(DateToRoc7({2024, 5, 7}), "1130507");
    EXPECT_EQ(DateToRoc7({2024, 5, 5}), "1130505");
    EXPECT_EQ(DateToRoc7({2000, 1, 1}), "0890101");
    EXPECT_EQ(DateToRoc7({1911, 12, 31}), "0001231");
    // 3000 - 1911 is 1089, so the result grows to eight characters and is no longer a seven-digit
    // ROC date.
    EXPECT_EQ(DateToRoc7({3000, 1, 1}), "10890101");
    // 1910 would be ROC year -1, which the format cannot hold; 1911 is still written as 000.
    EXPECT_THROW(DateToRoc7({1910, 12, 31}), ConversionError);
    EXPECT_THROW(DateToRoc7({2023, 2, 29}), ConversionError);
    EXPECT_THROW(DateToRoc7({2024, 13, 1}), ConversionError);
}

TEST(CalendarTest, AddDaysAgreesWithCountingDayByDay) {
    // A second way to the same answer: it steps one day at a time and carries into month and year,
    // with no day-number arithmetic.
    const auto next = [](Date d) {
        if (++d.day > daysInMonth(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
        return d;
    };
    const Date start{1899, 12, 25};
    Date d = start;
    for (int k = 0; k < 80000; ++k) {  // to 2118, across 1900 and 2000
        // ASSERT stops at the first wrong day; with EXPECT one slip could repeat for thousands of
        // days.
        ASSERT_EQ(addDays(start, k), d) << k;
        ASSERT_EQ(addDays(d, -k), start) << k;
        d = next(d);
    }
}

TEST(CalendarTest, AddDaysAtTheExtremes) {
    EXPECT_EQ(addDays({2024, 1, 1}, -1), (Date{2023, 12, 31}));
    // The result may lie outside the valid years, here year 0; the starting date may not, as the
    // last check shows.
    EXPECT_EQ(addDays({1, 1, 1}, -1), (Date{0, 12, 31}));
    // No overflow: the year leaves 1-9999 but the arithmetic stays defined.
    EXPECT_FALSE(isValidDate(addDays({9999, 12, 31}, INT_MAX)));
    // INT_MIN has no positive counterpart in an int, so simply negating the day count would
    // overflow.
    EXPECT_FALSE(isValidDate(addDays({1, 1, 1}, INT_MIN)));
    EXPECT_THROW(addDays({2024, 2, 30}, 1), std::invalid_argument);
}

// days is added before the date is written out. message tells whether a message for the user is
// expected beside text.
struct ConvertCase {
    int form;
    const char* input;
    int days;
    const char* text;
    bool message;
};

TEST(CalendarTest, ConvertDateInAllForms) {
    // The form fixes the input as well as the output: 1, 2, 5, 7, 8, 11, 12, 15 and 17 read a ROC
    // date, the others eight Gregorian digits. For example, 0991231 is 31 December 2010, and 366
    // days later it is 1 January 2012, 1010101. Days 11 to 13 take "th", although 1, 22 and 23
    // take "st", "nd" and "rd". Form 16 shortens December to "DEC." but writes "JULY" in full.
    const std::vector<ConvertCase> cases = {
        {7, "1130507", 0, "113/05/07", false},
        {4, "20240507", 0, "1130507", false},
        {3, "20240507", 0, "20240507", false},
        {2, "1130507", 0, "20240507", false},
        {1, "1131231", 1, "1140101", false},
        {1, "1130301", -1, "1130229", false},
        {1, "0991231", 366, "1010101", false},
        {2, "1130101", -365, "20230101", false},
        {3, "20000228", 1, "20000229", false},
        {5, "1130507", 0, "一百一十三年五月七日", false},
        {5, "1101011", 0, "一百一十年十月十一日", false},
        {6, "20160120", 0, "一百零五年一月二十日", false},
        {6, "20001231", 1, "九十年一月一日", false},
        {8, "1130507", 0, "2024/05/07", false},
        {9, "20240507", 30, "2024/06/06", false},
        {10, "20240507", -7, "113/04/30", false},
        {10, "20200101", 0, "109/01/01", false},
        {11, "1130101", 0, "1st January 2024", false},
        {11, "1130122", 0, "22nd January 2024", false},
        {11, "1131113", 0, "13th November 2024", false},
        {12, "1130523", 0, "23rd MAY 2024", false},
        {12, "1130611", 0, "11th JUNE 2024", false},
        {12, "1130712", 0, "12th JULY 2024", false},
        {13, "20240731", 0, "31st July 2024", false},
        {14, "20240903", 0, "3rd SEP. 2024", false},
        {14, "20240202", 0, "2nd FEB. 2024", false},
        {15, "1130101", 0, "JAN. 1,2024", false},
        {16, "20241212", 0, "DEC. 12,2024", false},
        {16, "20240630", 1, "JULY 1,2024", false},
        {17, "1130102", 0, "2 JAN 2024", false},
        {17, "1130821", 0, "21 AUG 2024", false},
        // Impossible or misshapen input: the box, and "//" or empty.
        {7, "1131341", 0, "//", true},
        {7, "113057", 0, "//", true},
        {7, "abc", 0, "//", true},
        {8, "1130230", 0, "//", true},
        {9, "2024013", 0, "//", true},
        {10, "20231301", 0, "//", true},
        {1, "113050", 0, "", true},
        {2, "1120229", 0, "", true},
        {3, "20230229", 0, "", true},
        {4, "00000101", 0, "", true},  // there is no year 0
        {5, "1130230", 0, "", true},
        {6, "202405071", 0, "", true},
    };
    for (const auto& c : cases) {
        const Converted r = ConvertDate(c.input, c.days, c.form);
        EXPECT_EQ(r.text, c.text) << "form " << c.form << " " << c.input;
        // Of the failing cases, forms 7 to 10 return the bare separators "//" and forms 1 to 6 an
        // empty text.
        if (c.message)
            EXPECT_EQ(r.message, "您所輸入的日期格式有問題[" + std::string(c.input) +
                                     "],或者在整個歷史中沒有這一天的存在,請檢查...")
                << c.input;
        else
            EXPECT_EQ(r.message, "") << c.input;
    }
}

TEST(CalendarTest, ConvertDateOfEmptyTextIsEmptyInEveryForm) {
    for (int form = 1; form <= 17; ++form) {
        // Empty input counts as no date rather than a bad one: no message, no "//", no exception,
        // and the 5 days are ignored.
        const Converted r = ConvertDate("", 5, form);
        EXPECT_EQ(r.text, "") << form;
        EXPECT_EQ(r.message, "") << form;
    }
}

TEST(CalendarTest, ConvertDateRaisesWhereTheTextCannotBeRead) {
    // Non-numeric pieces, in every form and without the box.
    for (int form = 1; form <= 17; ++form) {
        // Each form must get a text of its own length, since a wrong length leads to the message
        // instead. "2024-5-7" has eight characters and splits into "2024", "-5" and "-7", which
        // are not plain digits.
        const bool roc = form == 1 || form == 2 || form == 5 || form == 7 || form == 8 ||
                         form == 11 || form == 12 || form == 15 || form == 17;
        EXPECT_THROW(ConvertDate(roc ? "11a0507" : "2024-5-7", 0, form), ConversionError) << form;
    }
    // The English forms of an impossible day carry the box's text.
    try {
        (void)ConvertDate("1131341", 0, 11);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.what(), kBadDate1131341);
    }
    EXPECT_THROW(ConvertDate("20230229", 0, 16), ConversionError);
    // All digits, but month 0 and day 0 do not exist, so form 17 raises as it does for other
    // impossible days.
    EXPECT_THROW(ConvertDate("0000000", 0, 17), ConversionError);
}

TEST(CalendarTest, ConvertDateRaisesForResultsOutOfRange) {
    EXPECT_THROW(ConvertDate("99991231", 1, 3), ConversionError);
    EXPECT_THROW(ConvertDate("20240101", INT_MAX, 3), ConversionError);
    EXPECT_THROW(ConvertDate("20240101", INT_MIN, 9), ConversionError);
    // 0000101 is 1 January 1911; the day before has no ROC year, while form 2 below can write it
    // as 19101231.
    EXPECT_THROW(ConvertDate("0000101", -1, 1), ConversionError);  // before the ROC calendar
    EXPECT_THROW(ConvertDate("19110101", -1, 4), ConversionError);
    EXPECT_EQ(ConvertDate("19120101", -1, 4).text, "0001231");
    EXPECT_EQ(ConvertDate("0000101", -1, 2).text, "19101231");  // Gregorian results may go back
    // 0 and 18 lie just outside the forms 1 to 17.
    EXPECT_THROW(ConvertDate("1130507", 0, 0), std::invalid_argument);
    EXPECT_THROW(ConvertDate("1130507", 0, 18), std::invalid_argument);
}

TEST(CalendarTest, ChineseDate) {
    struct Case {
        const char* roc7;
        const char* text;
    };
    // Covers the irregular spots of Chinese numbers: 100 has no tail, 105 needs a zero (一百零五), and
    // 10 to 19 start with 十 alone, but with 一十 after a hundred, as in 113.
    const std::vector<Case> cases = {
        {"1130507", "一百一十三年五月七日"},   {"1001010", "一百年十月十日"},
        {"1051111", "一百零五年十一月十一日"}, {"0991219", "九十九年十二月十九日"},
        {"0100120", "十年一月二十日"},         {"1131231", "一百一十三年十二月三十一日"},
    };
    for (const auto& c : cases) {
        const Converted r = Chinese_Date(c.roc7);
        EXPECT_EQ(r.text, c.text) << c.roc7;
        EXPECT_EQ(r.message, "");
    }
}

TEST(CalendarTest, ChineseDateOfAnUnreadableTextGivesTheBox) {
    // Stricter than ConvertDate on empty text, which is an error here, and milder on non-digits,
    // which give a message instead of an exception.
    for (const char* text : {"", "11305", "11a0507", "11305071", "113 507"}) {
        const Converted r = Chinese_Date(text);
        EXPECT_EQ(r.text, "") << text;
        EXPECT_EQ(r.message, "函數發生問題[Chinese_Date(P_One:String):String;],請洽詢設計人員")
            << text;
        EXPECT_EQ(r.title, "應用程式發生問題");
    }
}

TEST(CalendarTest, FixedClockIsInjectable) {
    FixedClock clock({2024, 12, 31});
    // Reading through the base reference shows that set() on the fixed clock reaches code that
    // knows only Clock.
    const Clock& c = clock;
    EXPECT_EQ(DateToRoc7(c.today()), "1131231");
    clock.set({2025, 1, 1});
    EXPECT_EQ(DateToRoc7(c.today()), "1140101");
    // The real date changes daily, so only its validity can be checked.
    EXPECT_TRUE(isValidDate(SystemClock().today()));
}

}  // namespace
