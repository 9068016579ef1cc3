/*
 * Checks the date-entry rules as plain function calls, with the current day passed in so that
 * results don't depend on the clock. Typed digits use the ROC calendar, whose year is the
 * Gregorian year minus 1911, so 2024 is written 113. Completion fills in the parts a mode leaves
 * out, and validity is judged on the resulting calendar day.
 */
#include "data/entry_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zuli::data {
namespace {

using M = TDateMaskMode;

struct DateCase {
    M mode;
    const char* typed;
    calendar::Date today;
    bool valid;
    const char* completed;
};

// A missing day becomes 01 and a missing year comes from today: 0229 typed in 2023 completes to
// 1120229, which is refused because 2023 has no 29 February. Completion still returns its text
// when the check fails.
TEST(DateEntry, CompletionAndCheckByMode) {
    const calendar::Date y2024{2024, 6, 1}, y2023{2023, 6, 1};
    const DateCase cases[] = {
        {M::dmmYM, "11302", y2024, true, "1130201"},  // 113/02 tests 2024-02-01
        {M::dmmChineYM, "11313", y2024, false, "1131301"},
        {M::dmmMD, "0229", y2024, true, "1130229"},  // leap year of today
        {M::dmmMD, "0229", y2023, false, "1120229"},
        {M::dmmChineMD, "1231", y2023, true, "1121231"},
        {M::dmmMD, "0229", calendar::Date{1915, 1, 1}, false,
         "0040229"},  // "%.03d" keeps three digits
        {M::dmmYMD, "1130230", y2024, false, "1130230"},
        {M::dmmChineYMD, "1130229", y2024, true, "1130229"},
        {M::dmmYMD, "  1130229", y2024, true, "1130229"},  // leading blanks dropped
        {M::dmmYMD, "113 229", y2024, false, "113 229"},   // a blank inside a piece
        {M::dmmYMD, "11302", y2024, false, "11302"},       // not all typed
        {M::dmmYMD, "", y2024, true, ""},
        {M::dmmYM, "   ", y2024, true, ""},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " mode " + std::to_string(int(c.mode)));
        EXPECT_EQ(completeDate(c.mode, c.typed, c.today), c.completed);
        EXPECT_EQ(dateTextValid(c.mode, c.typed, c.today), c.valid);
    }
}

TEST(DateEntry, MasksFollowTheModes) {
    EXPECT_STREQ(dateMask(M::dmmYMD), "!999/99/99;0;_");
    EXPECT_STREQ(dateMask(M::dmmYM), "!999/99;0;_");
    EXPECT_STREQ(dateMask(M::dmmMD), "!99/99;0;_");
    EXPECT_STREQ(dateMask(M::dmmChineYMD), "!999年99月99日;0;_");
    EXPECT_STREQ(dateMask(M::dmmChineYM), "!999年99月;0;_");
    EXPECT_STREQ(dateMask(M::dmmChineMD), "99月99日;0;_");
}

// Adding 1911 to the year gives the ISO date, so 113 becomes 2024 and 001 becomes 1912. Impossible
// or incomplete dates throw, while the reverse direction answers empty text for dates it can't
// express.
TEST(DateEntry, IsoConversionsBothWays) {
    EXPECT_EQ(rocToIso("1130201"), "2024-02-01");
    EXPECT_EQ(rocToIso("0010101"), "1912-01-01");
    EXPECT_THROW(rocToIso("1120229"), std::invalid_argument);
    EXPECT_THROW(rocToIso("11302"), std::invalid_argument);
    EXPECT_EQ(isoToDigits(M::dmmYMD, "2024-02-01"), "1130201");
    EXPECT_EQ(isoToDigits(M::dmmYM, "2024-02-01 00:00:00"), "11302");
    EXPECT_EQ(isoToDigits(M::dmmChineMD, "2024-12-31"), "1231");
    EXPECT_EQ(isoToDigits(M::dmmYMD, ""), "");
    EXPECT_EQ(isoToDigits(M::dmmYMD, "1900-01-01"), "");  // before the ROC calendar
}

TEST(RequiredField, MessageFollowsTheDisplayName) {
    EXPECT_EQ(requiredFieldMessage("名稱"), "名稱不可為空白！！");
}

}  // namespace
}  // namespace zuli::data
