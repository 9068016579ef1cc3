#include "components/edit_rules.h"

#include <gtest/gtest.h>

namespace zuli::components {
namespace {

TEST(FillLeft, PadsShortTextsToTheLimit) {
    struct Case {
        const char* text;
        const char* fill;
        std::size_t length;
        const char* want;
    };
    for (const Case& c : {
             Case{"12", "0", 5, "00012"},
             Case{"12345", "0", 5, "12345"},
             Case{"123456", "0", 5, "123456"},
             Case{"台", "0", 5, "000台"},  // a Chinese character takes two bytes
             Case{"1", "＊", 4, "＊1"},    // a two-byte fill stops short of overshooting
             Case{"1", "", 4, "1"},
         }) {
        EXPECT_EQ(FillLeft(c.text, c.fill, c.length), c.want) << c.text << " " << c.fill;
    }
}

TEST(EditLimit, CountsBig5Bytes) {
    EXPECT_TRUE(fitsLimit("abc", 3));
    EXPECT_FALSE(fitsLimit("abcd", 3));
    EXPECT_TRUE(fitsLimit("a台", 3));
    EXPECT_FALSE(fitsLimit("台台", 3));
    EXPECT_TRUE(fitsLimit("anything at all", 0));
}

// Typing characters one by one at the end of the field: where does the skip fire?
int skipAfterTyping(std::size_t maxLength, std::size_t startLength, int typed) {
    std::size_t len = startLength;
    for (int i = 0; i < typed; ++i) {
        const bool armed = autoSkipArmed(len, len == 0, maxLength);
        if (len < maxLength || maxLength == 0) ++len;  // the field refuses past the limit
        if (autoSkipFires(armed, maxLength, true, len)) return i + 1;
    }
    return 0;
}

TEST(AutoSkip, FiresOnTheCharacterThatFillsTheField) {
    EXPECT_EQ(skipAfterTyping(3, 0, 3), 3);
    EXPECT_EQ(skipAfterTyping(3, 3, 2), 0);  // already full, caret at the end
    EXPECT_EQ(skipAfterTyping(1, 0, 1), 0);  // the empty field never skips
    EXPECT_EQ(skipAfterTyping(0, 0, 5), 0);
    // With a selection left after the character, the caret position alone does not decide.
    EXPECT_FALSE(autoSkipFires(true, 3, false, 3));
}

}  // namespace
}  // namespace zuli::components
