/*
 * Measures UTF-8 strings in Big5 bytes, where an ASCII character takes one byte and any other
 * takes two, and checks the helpers that cut, split, pad, trim and upper-case by that measure. The
 * tables pair an input with its expected result, and a loop prints the input when a case fails.
 * The cut sweep also judges cutBig5 by big5Length, so a wrong count can surface there as well.
 */
#include "components/text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zuli::text::big5Length;
using zuli::text::cutBig5;
using zuli::text::PadLeft;
using zuli::text::PadRight;
using zuli::text::splitBig5;

TEST(TextTest, Big5LengthCountsAsciiOneAndEveryOtherCharacterTwo) {
    struct Case {
        std::string text;
        std::size_t bytes;
    };
    // "A中B" makes 1 + 2 + 1 = 4. The last entry has six Chinese characters at 2 and " 3F" at 1
    // each, so 12 + 3 = 15.
    const std::vector<Case> cases = {
        {"", 0},
        {"AB 12", 5},
        {"中文", 4},
        {"A中B", 4},
        {"é", 2},             // two UTF-8 bytes, two Big5 bytes
        {"\xEE\x80\x83", 2},  // U+EA03, user-defined area
        {"😀", 2},             // four UTF-8 bytes, still one character
        {"\x80", 2},          // a stray byte is a character of its own
        {"\xE4\xB8", 4},      // a cut-off sequence: two stray bytes
        {"台北市佐立署 3F", 15},
    };
    for (const auto& c : cases) EXPECT_EQ(big5Length(c.text), c.bytes) << c.text;
}

TEST(TextTest, CutMovesBackToACharacterBoundary) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string expected;
    };
    // In "A中B" the 中 ends at width 3, so a cut at 2 falls back to "A". The literal with \x80 is
    // split in two because a following c would be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"A中B", 0, ""},
        {"A中B", 1, "A"},
        {"A中B", 2, "A"},
        {"A中B", 3, "A中"},
        {"A中B", 4, "A中B"},
        {"A中B", 99, "A中B"},
        {"中", 1, ""},
        {"😀x", 1, ""},
        {"😀x", 2, "😀"},
        {"", 5, ""},
        {"ab\x80"
         "c",
         3, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutBig5(c.text, c.n), c.expected) << c.text << " @" << c.n;
}

TEST(TextTest, CutIsTheLongestFittingPrefixAtEveryWidth) {
    const std::string text = "ZULI佐立署é😀 a中";
    const std::size_t total = big5Length(text);
    // The total here is 18, and the loop goes to 19 so that a width beyond the end is tried too.
    for (std::size_t n = 0; n <= total + 1; ++n) {
        const std::string cut = cutBig5(text, n);
        ASSERT_EQ(text.compare(0, cut.size(), cut), 0) << n;
        EXPECT_LE(big5Length(cut), n);
        if (cut.size() < text.size()) {
            // One more character would not have fitted.
            const std::string longer = cutBig5(text, big5Length(cut) + 2);
            // No character is wider than 2, so two more bytes must let in at least one more
            // character. If that longer cut still fitted in n, the first cut was too short.
            EXPECT_GT(big5Length(longer), n) << n;
        }
    }
}

TEST(TextTest, SplitGivesPiecesThatFitAndJoinToTheText) {
    // 中 fills 2 of 3 and 文 would make 4, so the first piece closes early; "文A" and "B中" then fill
    // 3 exactly.
    EXPECT_EQ(splitBig5("中文AB中", 3), (std::vector<std::string>{"中", "文A", "B中"}));
    EXPECT_EQ(splitBig5("ABCDE", 2), (std::vector<std::string>{"AB", "CD", "E"}));
    EXPECT_EQ(splitBig5("中文", 4), (std::vector<std::string>{"中文"}));
    EXPECT_TRUE(splitBig5("", 4).empty());
    // With no character to place, even width 0 is accepted.
    EXPECT_TRUE(splitBig5("", 0).empty());
    EXPECT_EQ(splitBig5("AB", 1), (std::vector<std::string>{"A", "B"}));
}

TEST(TextTest, SplitRefusesAWidthThatCannotHoldTheNextCharacter) {
    EXPECT_THROW(splitBig5("A", 0), std::invalid_argument);
    EXPECT_THROW(splitBig5("A中", 1), std::invalid_argument);
}

TEST(TextTest, PaddingCountsBig5Bytes) {
    EXPECT_EQ(PadRight("AB", 5), "AB   ");
    // Text wider than the field comes back whole: padding does not cut.
    EXPECT_EQ(PadLeft("AB", 1), "AB");
    EXPECT_EQ(PadLeft("AB", 5), "   AB");
    EXPECT_EQ(PadLeft("", 3), "   ");
    EXPECT_EQ(PadRight("中", 3), "中 ");
    EXPECT_EQ(PadLeft("中文", 4), "中文");
    EXPECT_EQ(PadRight("中文", 3), "中文");
    EXPECT_EQ(PadRight("", 0), "");
}

TEST(TextTest, TrimRemovesBlanksAndControlsOnly) {
    EXPECT_EQ(zuli::text::trim(" \t中 文\r\n"), "中 文");
    EXPECT_EQ(zuli::text::trim(" \x01\x1F "), "");
    EXPECT_EQ(zuli::text::trim(""), "");
    // The ideographic space is text, not a blank.
    EXPECT_EQ(zuli::text::trim("\xE3\x80\x80"
                               "A "),
              "\xE3\x80\x80"
              "A");
}

TEST(TextTest, UpperAsciiLeavesOtherCharactersAlone) {
    EXPECT_EQ(zuli::text::upperAscii("ci0012a中z"), "CI0012A中Z");
    EXPECT_EQ(zuli::text::upperAscii("é\xEF\xBD\x81"), "é\xEF\xBD\x81");  // é and fullwidth a
}

}  // namespace
