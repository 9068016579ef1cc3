/*
 * Checks the rules for typed keys, tax numbers, certificate numbers, dates and commodity codes by
 * calling each one directly with literal inputs and comparing its verdict. Most tests walk a table
 * whose rows pair an input with the expected answer, chosen on both sides of a limit. The checks
 * are EXPECT, so a failing row is reported with its input and the remaining rows still run. No
 * state passes between tests, and the current day is handed in through a fixed clock, so results
 * do not depend on the day of the run.
 */
#include "application/rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zuli::application {
namespace {

TEST(KeyFilter, AcceptsExactlyItsCharacters) {
    struct Case {
        char32_t key;
        bool telephone;
        bool taxNumber;
    };
    // Codes such as 8 and 10 are control characters that arrive as keys too, so each filter has to
    // list the ones it lets through. The full-width zero is refused by both: looking like a digit
    // is not enough.
    const Case cases[] = {
        {U'0', true, true},    {U'5', true, true},    {U'9', true, true},   {8, true, true},
        {U'(', true, false},   {U')', true, false},   {U'-', true, false},  {U'#', true, false},
        {10, false, true},     {22, false, true},     {26, false, true},    {U'+', false, false},
        {U' ', false, false},  {U'a', false, false},  {U'.', false, false}, {13, false, false},
        {U'０', false, false}, {U'中', false, false}, {3, false, false},
    };
    for (const auto& c : cases) {
        // The cast prints the code as a number, since control characters would be unreadable in a
        // failure message.
        EXPECT_EQ(keyAccepted(c.key, KeyFilterType::Telephone), c.telephone)
            << static_cast<int>(c.key);
        EXPECT_EQ(keyAccepted(c.key, KeyFilterType::TaxNumber), c.taxNumber)
            << static_cast<int>(c.key);
    }
}

TEST(KeyFilter, TelephoneNumberTypedKeyByKey) {
    // Looping over a std::string leaves out the literal's terminating NUL, which a loop over the
    // bare literal would also offer to the filter.
    for (char c : std::string("(02)2345-6789#123"))  // with an extension
        EXPECT_TRUE(keyAccepted(static_cast<char32_t>(c), KeyFilterType::Telephone)) << c;
}

TEST(CheckTaxNo, CheckDigitByFive) {
    struct Case {
        const char* text;
        bool valid;
    };
    // Z adds the digit sums of the digits times 1, 2, 1, 2, 1, 2, 4, 1. For 12345675 that is
    // 1+4+3+8+5+3+10+5 = 39. A seventh digit 7 gives 28, hence 10, which may count as 1 instead:
    // 39 - 9 = 30, a multiple of 5, so the number is valid.
    const Case cases[] = {
        {"10000009", true},    // Z = 10
        {"00000000", true},    // Z = 0
        {"12345675", true},    // Z = 39, seventh digit 7: adjusted 30
        {"10000001", false},   // Z = 2
        {"12345670", true},    // Z = 34, adjusted 25: valid since the divisible-by-5 rule
        {"04595257", true},    // Z = 40
        {"04595252", true},    // Z = 35: issued under the new rule only
        {"04595253", false},   // Z = 36
        {"1234567", false},    // seven characters
        {"100000090", false},  // nine
        {"", false},
        {"1234567 ", false},  // trailing blank read as -1: Z = 33, adjusted 24
        {"1 000006", true},   // 2 x -1 = -2 counts -2 (truncation toward zero): Z = 5
        {"1A000006", true},   // a letter is read like the blank
        {"0000000A", false},  // Z = -1
        {"100000中", false},  // the Chinese character fills positions 7 and 8: Z = 1 - 4 - 1
    };
    for (const auto& c : cases) EXPECT_EQ(checkTaxNo(c.text), c.valid) << c.text;
}

TEST(CheckTaxNo, SeventhDigitSevenAlternative) {
    // 1234567x: Z = 34 + x, adjusted 25 + x. Both sums are multiples of 5 together, so every
    // final digit that makes one of them work is valid, and the rest are not.
    for (int x = 0; x <= 9; ++x) {
        const std::string t = "1234567" + std::to_string(x);
        // The two sums differ by 9, so one digit never satisfies both: 1 and 6 pass with Z = 35
        // and 40, 0 and 5 with the adjusted 25 and 30.
        EXPECT_EQ(checkTaxNo(t), x == 0 || x == 5 || x == 1 || x == 6) << t;
    }
}

TEST(CertCheck, PrefixByScheme) {
    struct Case {
        const char* text;
        const char* prefix;
        bool ok;
    };
    // Empty or all-blank text passes, as does a leading blank before the prefix. A lone "C" is no
    // partial match for "CI", and case matters.
    const Case cases[] = {
        {"CI1234567890AB", "CI", true},
        {"CX1234567890AB", "CI", false},
        {"C", "CI", false},
        {"CI", "CI", true},
        {"CI            ", "CI", true},
        {"", "CI", true},
        {"   ", "CI", true},
        {" CI123", "CI", true},
        {"V123456789012", "CI", false},
        {"V123456789012", "V", true},
        {"V            ", "V", true},
        {"CI12345678901", "V", false},
        {"v123", "V", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(certPrefixOk(c.text, c.prefix), c.ok) << c.text << " / " << c.prefix;
    // The message ends in a blank after the prefix, which is part of the expected text.
    EXPECT_EQ(certPrefixMessage("CI"), "證書號碼開頭需為 CI ");
    EXPECT_EQ(certPrefixMessage("V"), "證書號碼開頭需為 V ");
}

TEST(CertCheck, ThirteenCharacters) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Nothing entered, or the bare prefix, passes; anything typed after the prefix needs at least
    // 13 characters in total, prefix included. "V12345678901" has 12 and fails, while 14 still
    // pass.
    const Case cases[] = {
        {"", true},
        {"CI", true},
        {"CI            ", true},
        {"V", true},
        {"CI1", false},
        {"CI12345", false},
        {"CI12345678A", false},
        {"V12345678901", false},
        {"V123456789012", true},
        {"CI12345678901", true},
        {"CI123456789012", true},
    };
    for (const auto& c : cases) EXPECT_EQ(certLengthOk(c.text), c.ok) << c.text;
}

TEST(DateRules, RocDateVerdict) {
    struct Case {
        const char* value;
        DateVerdict verdict;
    };
    // Seven digits: a three-digit year counted from 1911, then month and day. 1130229 is 29
    // February 2024, a leap day, while 1120229 falls in 2023 and does not exist. Blanks around the
    // value are ignored, but one inside makes it malformed.
    const Case cases[] = {
        {"", DateVerdict::Empty},
        {"   ", DateVerdict::Empty},
        {"1130507", DateVerdict::Valid},
        {" 1130507 ", DateVerdict::Valid},
        {"1130229", DateVerdict::Valid},
        {"1120229", DateVerdict::Malformed},
        {"113050", DateVerdict::Malformed},
        {"11305", DateVerdict::Malformed},
        {"1131301", DateVerdict::Malformed},
        {"1130100", DateVerdict::Malformed},
        {"113010A", DateVerdict::Malformed},
        {"11305 7", DateVerdict::Malformed},
        {"11305077", DateVerdict::Malformed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rocDateVerdict(c.value), c.verdict) << '"' << c.value << '"';
}

TEST(DateRules, ValidityAgainstToday) {
    struct Case {
        calendar::Date today;
        const char* value;
        ValidityVerdict verdict;
    };
    const calendar::Date may7{2024, 5, 7};
    const calendar::Date dec15{2024, 12, 15};
    // The 30th day after today still counts as short: 7 May + 30 is 6 June, 15 December + 30 is 14
    // January. 1130631 is malformed because June has no 31st.
    const Case cases[] = {
        {may7, "1130506", ValidityVerdict::Expired},        // yesterday
        {may7, "1130507", ValidityVerdict::ShortValidity},  // today
        {may7, "1130606", ValidityVerdict::ShortValidity},  // today + 30
        {may7, "1130607", ValidityVerdict::Passed},         // today + 31
        {may7, "1010101", ValidityVerdict::Expired},
        {dec15, "1131214", ValidityVerdict::Expired},
        {dec15, "1131215", ValidityVerdict::ShortValidity},
        {dec15, "1140114", ValidityVerdict::ShortValidity},  // across the year
        {dec15, "1140115", ValidityVerdict::Passed},
        {may7, "", ValidityVerdict::Empty},
        {may7, "113060", ValidityVerdict::Malformed},
        {may7, "1130631", ValidityVerdict::Malformed},
    };
    for (const auto& c : cases) {
        calendar::FixedClock clock(c.today);
        EXPECT_EQ(validityVerdict(c.value, clock), c.verdict) << c.value;
    }
}

TEST(CommodityCode, ElevenCharacters) {
    EXPECT_TRUE(commodityCodeLengthOk(""));
    EXPECT_TRUE(commodityCodeLengthOk("12345678901"));
    EXPECT_TRUE(commodityCodeLengthOk("12345678901A"));
    EXPECT_FALSE(commodityCodeLengthOk("1234567890"));
    // Eleven characters with the blank, yet refused: a trailing blank does not count towards the
    // length.
    EXPECT_FALSE(commodityCodeLengthOk("1234567890 "));
    // Only truly empty text is exempt; blanks alone fail here, unlike in the certificate prefix
    // rule.
    EXPECT_FALSE(commodityCodeLengthOk("   "));
}

}  // namespace
}  // namespace zuli::application
