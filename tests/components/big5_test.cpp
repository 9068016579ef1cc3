#include "components/big5.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace {

using zuli::big5::Big5Error;
using zuli::big5::firstUnencodable;
using zuli::big5::fromUtf8;
using zuli::big5::toUtf8;

TEST(Big5Test, KnownTextsRoundTrip) {
    struct Case {
        std::string utf8;
        std::string big5;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"QMR1121 [A]=\\;\r\n", "QMR1121 [A]=\\;\r\n"},
        {"中文", "\xA4\xA4\xA4\xE5"},
        {"佐立署", "\xA6\xF5\xA5\xDF\xB8\x70"},
        {"許功蓋", "\xB3\x5C\xA5\x5C\xBB\x5C"},  // trail bytes that are "\" in ASCII
        {"\xE3\x80\x80", "\xA1\x40"},            // ideographic space
        {"\xEE\xA8\x83", "\x99\x73"},            // user-defined area U+EA03
        {"A\xEE\xA8\x83"
         "B",
         "A\x99\x73"
         "B"},
        {"€", "\xA3\xE1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromUtf8(c.utf8), c.big5) << c.utf8;
        EXPECT_EQ(toUtf8(c.big5), c.utf8) << c.utf8;
    }
}

TEST(Big5Test, EveryDoubleByteCodeThatDecodesEncodesBack) {
    // The code page's ten duplicate codes share their character with a twin and are written
    // as the twin.
    const std::vector<std::string> duplicates = {"\xA2\xA4", "\xA2\xA5", "\xA2\xA6", "\xA2\xA7",
                                                 "\xA2\xCC", "\xA2\xCE", "\xF9\xFA", "\xF9\xFB",
                                                 "\xF9\xFC", "\xF9\xFD"};
    int decoded = 0;
    std::vector<std::string> rewritten;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::string text;
            try {
                text = toUtf8(bytes);
            } catch (const Big5Error&) {
                continue;
            }
            ++decoded;
            const std::string back = fromUtf8(text);
            if (back != bytes) rewritten.push_back(bytes);
            EXPECT_EQ(toUtf8(back), text) << std::hex << lead << ' ' << trail;
        }
    }
    EXPECT_GT(decoded, 13000);
    EXPECT_EQ(rewritten, duplicates);
}

TEST(Big5Test, BadBytesAreReportedWithTheirPosition) {
    struct Case {
        std::string bytes;
        std::size_t position;
        std::string offending;
    };
    const std::vector<Case> cases = {
        {"A\xA4", 1, "0xA4"},  // cut off after the lead byte
        {"\xA4\xA4\xA4", 2, "0xA4"},
        {"AB\xA4\x0A"
         "C",
         2, "0xA4 0x0A"},                      // lead byte before a line end
        {"\xA1\x40\xC8\x80", 2, "0xC8 0x80"},  // unassigned code
    };
    for (const auto& c : cases) {
        try {
            (void)toUtf8(c.bytes);
            ADD_FAILURE() << "no error for " << c.offending;
        } catch (const Big5Error& e) {
            EXPECT_EQ(e.position(), c.position) << c.offending;
            EXPECT_EQ(e.offending(), c.offending);
            EXPECT_NE(std::string(e.what()).find(c.offending), std::string::npos) << e.what();
        }
    }
}

TEST(Big5Test, CharactersOutsideTheCodePageAreReportedNeverReplaced) {
    struct Case {
        std::string utf8;
        std::size_t position;  // in characters
        std::string character;
    };
    const std::vector<Case> cases = {
        {"A中这", 2, "这"},  // simplified only
        {"AB😀", 2, "😀"},     // outside the BMP
        {"中😀文", 1, "😀"},
        {"\xE3\x97\x8E", 0, "\xE3\x97\x8E"},  // U+35CE, Hong Kong supplement only
        {"ok\xC3\xB1", 2, "\xC3\xB1"},        // n with tilde
    };
    for (const auto& c : cases) {
        try {
            (void)fromUtf8(c.utf8);
            ADD_FAILURE() << "no error for " << c.utf8;
        } catch (const Big5Error& e) {
            EXPECT_EQ(e.position(), c.position) << c.utf8;
            EXPECT_EQ(e.offending(), c.character);
            EXPECT_NE(std::string(e.what()).find(c.character), std::string::npos) << e.what();
        }
        std::string character;
        EXPECT_EQ(firstUnencodable(c.utf8, &character), c.position) << c.utf8;
        EXPECT_EQ(character, c.character);
    }
}

TEST(Big5Test, MalformedUtf8IsAnError) {
    struct Case {
        std::string utf8;
        std::size_t position;
        std::string offending;
    };
    const std::vector<Case> cases = {
        {"A\xC3", 1, "0xC3"},             // cut off
        {"中\x80", 1, "0x80"},            // stray trail byte
        {"\xC0\xAF", 0, "0xC0"},          // overlong "/"
        {"AB\xED\xA0\x80", 2, "0xED"},    // surrogate
        {"\xF4\x90\x80\x80", 0, "0xF4"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        try {
            (void)fromUtf8(c.utf8);
            ADD_FAILURE() << "no error for " << c.offending;
        } catch (const Big5Error& e) {
            EXPECT_EQ(e.position(), c.position) << c.offending;
            EXPECT_EQ(e.offending(), c.offending);
        }
        std::string character;
        EXPECT_EQ(firstUnencodable(c.utf8, &character), c.position) << c.offending;
        EXPECT_EQ(character, "\xEF\xBF\xBD");
    }
}

TEST(Big5Test, FirstUnencodableIsNposForWritableText) {
    std::string character = "stale";
    EXPECT_EQ(firstUnencodable("臺灣佐立署 QMR1121 \xEE\x80\x83", &character), std::string::npos);
    EXPECT_EQ(character, "");
    EXPECT_EQ(firstUnencodable(""), std::string::npos);
}

TEST(Big5Test, LongTextConvertsWhole) {
    std::string utf8;
    std::string big5;
    for (int i = 0; i < 20000; ++i) {
        utf8 += "中A";
        big5 +=
            "\xA4\xA4"
            "A";
    }
    EXPECT_EQ(fromUtf8(utf8), big5);
    EXPECT_EQ(toUtf8(big5), utf8);
}

TEST(Big5Test, LargeTextsDecodeAsShortOnesDo) {
    // A text of a megabyte or more takes the table way; short ones go through ICU. Every byte
    // and every pair, each as its own short text, against all of them in one large text, and
    // the same large text with one bad pair that ICU reports as it does for a short one.
    std::string large;
    std::string expected;
    std::string encoded;  // the decoded texts written back, each on its own
    bool allWritable = true;
    const auto add = [&](const std::string& bytes) {
        try {
            const std::string text = toUtf8(bytes);
            large += bytes + "\n";
            expected += text + "\n";
            try {
                encoded += fromUtf8(text) + "\n";
            } catch (const Big5Error&) {
                allWritable = false;
            }
        } catch (const Big5Error&) {
        }
    };
    for (int b = 0; b < 256; ++b) add(std::string(1, static_cast<char>(b)));
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail < 256; ++trail)
            add({static_cast<char>(lead), static_cast<char>(trail)});
    ASSERT_GT(expected.size(), 13000u * 4);
    const std::string block = large, blockText = expected, blockEncoded = encoded;
    while (large.size() < (std::size_t(1) << 20)) {
        large += block;
        expected += blockText;
        encoded += blockEncoded;
    }
    EXPECT_EQ(toUtf8(large), expected);
    // Writing a large text takes the table way too.
    if (allWritable)
        EXPECT_EQ(fromUtf8(expected), encoded);
    else
        EXPECT_THROW((void)fromUtf8(expected), Big5Error);
    for (const std::string& unwritable :
         {std::string("\xF0\x9F\x98\x80"), std::string("这"), std::string("\xC3")}) {
        const std::string damaged = expected.substr(0, expected.size() / 2) + unwritable +
                                    expected.substr(expected.size() / 2);
        try {
            (void)fromUtf8(damaged);
            ADD_FAILURE() << "no error";
        } catch (const Big5Error& e) {
            EXPECT_EQ(e.position(), firstUnencodable(damaged));
        }
    }

    // A line feed is always a character of its own: after one, a character begins.
    const std::size_t at = large.find('\n', large.size() / 2) + 1;
    struct Bad {
        std::string bytes;
        std::size_t position;  // from `at`
    };
    for (const Bad& bad : {Bad{"\xA1\x40\xC8\x80", 2}, Bad{"\xA4\x0A", 0}}) {
        std::string damaged = large;
        damaged.insert(at, bad.bytes);
        EXPECT_THROW(
            {
                try {
                    (void)toUtf8(damaged);
                } catch (const Big5Error& e) {
                    EXPECT_EQ(e.position(), at + bad.position) << e.what();
                    throw;
                }
            },
            Big5Error);
    }
    EXPECT_THROW((void)toUtf8(large + "\xA4"), Big5Error);  // cut off at the end
}

TEST(Big5Test, InvisibleCharactersAreRefusedNeverDropped) {
    // Every default-ignorable code point (zero-width space, soft hyphen, byte-order mark,
    // direction marks, variation selectors, tags, ...): code page 950 holds none, and a
    // conversion that let one through would save "佐立" for "佐\u200B立".
    std::size_t checked = 0;
    for (UChar32 cp = 0; cp <= 0x10FFFF; ++cp) {
        if (!u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
        ++checked;
        char bytes[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, cp);
        const std::string invisible(bytes, static_cast<std::size_t>(n));
        std::string character;
        ASSERT_EQ(firstUnencodable("佐" + invisible + "立", &character), 1u) << std::hex << cp;
        EXPECT_EQ(character, invisible);
        try {
            (void)fromUtf8("佐" + invisible + "立");
            ADD_FAILURE() << "written: " << std::hex << cp;
        } catch (const Big5Error& e) {
            EXPECT_EQ(e.offending(), invisible);
        }
    }
    EXPECT_GT(checked, 4000u);
    // A text large enough for the table way goes back to the converter for them too.
    for (const char* invisible : {"\u200B", "\u00AD", "\uFEFF", "\u200E", "\uFE0F"}) {
        std::string large(std::size_t(1) << 21, 'A');
        large += invisible;
        EXPECT_THROW((void)fromUtf8(large), Big5Error) << invisible;
        EXPECT_EQ(firstUnencodable(large), std::size_t(1) << 21);
    }
}

}  // namespace
