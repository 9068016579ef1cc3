#include "cli/json.h"

#include <gtest/gtest.h>

#include <string>

namespace zuli::cli::json {
namespace {

TEST(Json, StringsRoundTripThroughQuote) {
    const std::string texts[] = {
        "", "佐立", "a\"b\\c", "第一行\r\n第二行\t", std::string("nul\0x", 5), "\x1f<br>", "😀"};
    for (const auto& t : texts) {
        const Value v = parse(quote(t));
        ASSERT_EQ(v.type, Value::Type::String);
        EXPECT_EQ(v.text, t);
    }
    // Each character that needs escaping at every place of a long text (runs go over whole).
    for (const char special : {'"', '\\', '\n', '\x01', '\x1f'}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string t = "abcdefghijklmnopqrstuvwxyz佐立";
            t.insert(at, 1, special);
            const std::string q = quote(t);
            EXPECT_EQ(parse(q).text, t) << q;
            // Escaped, never raw: the quote marks only at the ends, no control character at all.
            EXPECT_EQ(q.find('"', 1), special == '"' ? at + 2 : q.size() - 1) << q;
            EXPECT_EQ(q.find_first_of(std::string("\n\x01\x1f")), std::string::npos) << q;
        }
    }
}

TEST(Json, EscapesAndSurrogatePairs) {
    EXPECT_EQ(parse(R"("\u4f50\u7ACB\/\b\f")").text, "佐立/\b\f");
    EXPECT_EQ(parse(R"("\ud83d\ude00")").text, "😀");
}

TEST(Json, MembersKeepTheirOrder) {
    const Value v = parse(R"( {"b": [1, -2.5e3, true, null], "a": {}} )");
    ASSERT_EQ(v.members.size(), 2u);
    EXPECT_EQ(v.members[0].name, "b");
    EXPECT_EQ(v.members[1].name, "a");
    const auto& items = v.members[0].value.items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].text, "-2.5e3");
    EXPECT_TRUE(items[2].boolean);
    EXPECT_EQ(items[3].type, Value::Type::Null);
}

TEST(Json, RefusesWhatIsNoJson) {
    const std::string bad[] = {
        "",
        "{",
        "{\"a\" 1}",
        "{\"a\":1,}",
        "[1 2]",
        "01",
        "1.",
        "-",
        "\"a",
        "\"\\x\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"\\u12\"",
        "\"a\nb\"",
        "\"\xff\"",
        "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"",
        "tru",
        "{} {}",
        "{\"a\":1,\"a\":2}",
        std::string(65, '[') + std::string(65, ']'),
    };
    for (const auto& t : bad) EXPECT_THROW(parse(t), ParseError) << t;
    EXPECT_NO_THROW(parse(std::string(64, '[') + std::string(64, ']')));
    // Duplicates among many members, early and late, and names that only look alike.
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\": 1, ";
    EXPECT_NO_THROW(parse(many + "\"k\": 1, \"K1\": 1, \"k1 \": 1}"));
    for (const char* twice : {"k3", "k39", "k20"})
        EXPECT_THROW(parse(many + "\"" + twice + "\": 2}"), ParseError) << twice;
}

}  // namespace
}  // namespace zuli::cli::json
