/*
 * Checks the JSON code from both its sides: parse, which builds a tree of Values, and Reader,
 * which goes through the same text step by step. Quoted strings must come back unchanged through
 * parse, and the tree's results then serve as the measure for the Reader, in what it refuses, with
 * which message, and in the members and strings it hands out. A change to the grammar or to an
 * error text therefore has to be made for both.
 */
#include "cli/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zuli::cli::json {
namespace {

TEST(Json, StringsRoundTripThroughQuote) {
    // The explicit length 5 keeps the NUL and the x after it; without it the string would end at
    // "nul".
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
            // The places tried end at 19, within the 26 letters, so the insertion cannot split the
            // bytes of a Chinese character.
            std::string t = "abcdefghijklmnopqrstuvwxyz佐立";
            t.insert(at, 1, special);
            // With a quote mark at 3 the result begins "abc\"d: the opening mark is at 0, the
            // backslash at 4 and the inserted mark at 5, which is at + 2. For the other characters
            // the next mark is the closing one.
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
    // The two halves make one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    EXPECT_EQ(parse(R"("\ud83d\ude00")").text, "😀");
}

TEST(Json, MembersKeepTheirOrder) {
    const Value v = parse(R"( {"b": [1, -2.5e3, true, null], "a": {}} )");
    ASSERT_EQ(v.members.size(), 2u);
    EXPECT_EQ(v.members[0].name, "b");
    EXPECT_EQ(v.members[1].name, "a");
    const auto& items = v.members[0].value.items;
    ASSERT_EQ(items.size(), 4u);
    // A number keeps the spelling it had in the text, so nothing is lost by converting it.
    EXPECT_EQ(items[1].text, "-2.5e3");
    EXPECT_TRUE(items[2].boolean);
    EXPECT_EQ(items[3].type, Value::Type::Null);
}

TEST(Json, RefusesWhatIsNoJson) {
    // Among the less obvious rows are halves of a surrogate pair standing alone, a raw line break
    // in a string, and bytes that are no UTF-8: 0xFF, the overlong form C0 AF, and ED A0 80, which
    // encodes a surrogate. The last row nests one level deeper than the 64 that are allowed.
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
    // The text stays open after its last comma, so each check below completes it with its own
    // members.
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\": 1, ";
    EXPECT_NO_THROW(parse(many + "\"k\": 1, \"K1\": 1, \"k1 \": 1}"));
    for (const char* twice : {"k3", "k39", "k20"})
        EXPECT_THROW(parse(many + "\"" + twice + "\": 2}"), ParseError) << twice;
}

// What the stream refuses, and with which message at which place, is what the tree refuses:
// a sample, cut at every byte and with every byte replaced by a character that matters.
TEST(Json, TheStreamRefusesWhatTheTreeRefuses) {
    const std::string sample =
        "{\"a\": [1, -2.5e3, true, false, null, {}, []],\n \"b\": {\"c\": \"佐立\\u4f50\\n\","
        " \"d\": [[\"x\"], {\"e\": \"\\ud83d\\ude00\"}]}, \"f\": \"plain\"}";
    std::vector<std::string> texts = {sample,
                                      std::string(64, '[') + std::string(64, ']'),
                                      std::string(65, '[') + std::string(65, ']'),
                                      "{\"a\":1,\"a\":2}",
                                      "{} {}",
                                      "\"\\x\""};
    // The last round takes the whole sample and only cuts, as no byte is left to replace. Cuts may
    // fall inside a multi-byte character or an escape, which is wanted.
    for (std::size_t at = 0; at <= sample.size(); ++at) {
        texts.push_back(sample.substr(0, at));
        for (const char c : {'"', ',', ':', '}', ']', '\\', '\x01', '\xff', 'x'})
            if (at < sample.size())
                texts.push_back(sample.substr(0, at) + c + sample.substr(at + 1));
    }
    // Turns a reading into a string that can be compared: the error's message, or "read". Only
    // ParseError is caught, so any other exception fails the test.
    const auto outcome = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const ParseError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    std::size_t refused = 0;
    for (const std::string& t : texts) {
        const std::string tree = outcome([&] { (void)parse(t); });
        EXPECT_EQ(outcome([&] {
                      // Built inside the lambda so that an error thrown this early would be
                      // compared too. end() belongs to the reading, since parse also refuses text
                      // after the value, as in "{} {}".
                      Reader r(t);
                      r.skip();
                      r.end();
                  }),
                  tree)
            << t;
        refused += tree != "read";
    }
    // Guards the test itself: were most texts accepted, equal outcomes would say little about the
    // messages.
    EXPECT_GT(refused, texts.size() / 2);
}

TEST(Json, TheStreamGivesTheTreesMembersAndStrings) {
    const std::string text = R"({"plain": "佐立", "escaped": "a\"b\u4f50", "list": ["x", "\n"]})";
    const Value tree = parse(text);
    Reader r(text);
    // Asking for the type does not consume the value, so peek may come before the call that enters
    // or reads it.
    ASSERT_EQ(r.peek(), Value::Type::Object);
    r.enterObject();
    for (const Member& m : tree.members) {
        const std::string* name = r.nextMember();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(*name, m.name);
        EXPECT_EQ(r.peek(), m.value.type);
        EXPECT_EQ(r.line(), 1u);
        if (m.value.type == Value::Type::String) {
            const std::string_view v = r.string();
            EXPECT_EQ(v, m.value.text);
            // A string without escapes is a view into the text; one with them is made.
            EXPECT_EQ(r.inText(v), m.name == "plain") << m.name;
            continue;
        }
        // Of the three members only "list" gets here, so whatever is no string is taken for an
        // array.
        r.enterArray();
        for (const Value& item : m.value.items) {
            ASSERT_TRUE(r.nextItem());
            ASSERT_EQ(r.peek(), Value::Type::String);
            EXPECT_EQ(r.string(), item.text);
        }
        EXPECT_FALSE(r.nextItem());
    }
    // The object is read up to the null that marks its end before end() is asked.
    EXPECT_EQ(r.nextMember(), nullptr);
    EXPECT_NO_THROW(r.end());
}

}  // namespace
}  // namespace zuli::cli::json
