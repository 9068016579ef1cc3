/*
 * Checks the built-in code tables and the lookups on them. The first tests examine the tables
 * themselves, since the lookups depend on trimmed entries and on codes that are unique but for one
 * known pair. The others fix how texts are matched, by code, by name and in the conversions
 * between the two, and what comes back when nothing matches. Many expected values are positions,
 * so inserting or reordering entries changes them.
 */
#include "application/codelists.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zuli::application {
namespace {

const CodeList& issuers() { return codeList(CodeListId::Issuers); }
const CodeList& countries() { return codeList(CodeListId::Countries); }
const CodeList& categories() { return codeList(CodeListId::Categories); }

bool isTrimmed(std::string_view s) {
    // The cast matters where char is signed: the bytes of a Chinese name would be negative there
    // and fail the comparison. An empty text counts as trimmed, so emptiness is tested separately.
    return s.empty() || (static_cast<unsigned char>(s.front()) > 0x20 &&
                         static_cast<unsigned char>(s.back()) > 0x20);
}

// U+E000..U+F8FF in UTF-8: EE 80 80 .. EF A3 BF.
bool hasPrivateUse(std::string_view s) {
    // No decoding is needed, because in UTF-8 the bytes EE and EF occur only as the first of a
    // character. The second byte separates the ranges after EF: a full-width bracket begins EF BC
    // and passes, since BC is above A3. Writing i + 1 < size keeps an empty text from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        if (b0 == 0xEE || (b0 == 0xEF && b1 <= 0xA3)) return true;
    }
    return false;
}

TEST(CodeLists, ItemsAreTrimmedNonEmptyAndCodesUnique) {
    for (CodeListId id : {CodeListId::Issuers, CodeListId::Countries, CodeListId::Categories,
                          CodeListId::CertTypes, CodeListId::ChangeItems, CodeListId::SubModes}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(codeList(id).id, id);
        EXPECT_FALSE(codeList(id).items.empty());
        std::set<std::string_view> codes;
        std::size_t duplicates = 0;
        for (const CodeItem& item : codeList(id).items) {
            EXPECT_FALSE(item.name.empty());
            EXPECT_FALSE(item.code.empty());
            EXPECT_TRUE(isTrimmed(item.name)) << item.name;
            EXPECT_TRUE(isTrimmed(item.code)) << item.code;
            if (!codes.insert(item.code).second) ++duplicates;
        }
        // Only the two deep-sea water categories share a code.
        EXPECT_EQ(duplicates, id == CodeListId::Categories ? 1u : 0u);
    }
}

// Every name is readable Chinese: no code left standing in for a missing name, no private-use
// character (rows once written with a user-defined character of the old code page).
TEST(CodeLists, CountryNamesAreReadable) {
    for (const CodeItem& item : countries().items) {
        EXPECT_FALSE(hasPrivateUse(item.name)) << item.code;
        for (char c : item.name)
            EXPECT_FALSE((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                << item.code << " " << item.name;
    }
}

// Outer blanks and tabs are ignored, but inner blanks and letter case count. Position 0 is a valid
// result, as for KR-KFQ, so callers must test the optional and not the number.
TEST(CodeLists, FindByCodeComparesTrimmedTextsExactly) {
    const struct {
        std::string_view code;
        std::optional<std::size_t> index;
    } cases[] = {
        {"TW-ZULI", 7},
        {"  TW-ZULI\t", 7},
        {"ZULI", std::nullopt},
        {"tw-zuli", std::nullopt},
        {"TW-", std::nullopt},
        {"IT-IMQ SpA", 2},
        {"IT-IMQ  SpA", std::nullopt},
        {"IT-IMQ SPA", std::nullopt},
        {"ID-PT TUV", 29},
        {"SG-TUV SUD ", 32},
        {"KR-KFQ", 0},
        {"US-NSF", 55},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(findByCode(issuers(), c.code), c.index) << c.code;

    // Codes out of list order.
    EXPECT_EQ(findByCode(codeList(CodeListId::ChangeItems), "19"), 5u);
    EXPECT_EQ(findByCode(codeList(CodeListId::ChangeItems), "1"), std::nullopt);
    EXPECT_EQ(findByCode(codeList(CodeListId::CertTypes), " 7 "), 6u);
    EXPECT_EQ(findByCode(codeList(CodeListId::SubModes), "02"), 1u);
}

// The first two characters of an issuer's code serve as its country. UK-BSI is the exception
// because the country list has GB, so a lookup by its prefix finds nothing.
TEST(CodeLists, IssuerPrefixesAreCountriesExceptUk) {
    std::vector<std::string> missing;
    for (const CodeItem& item : issuers().items) {
        const std::string prefix(item.code.substr(0, 2));
        if (!findByCode(countries(), prefix)) missing.push_back(std::string(item.code));
    }
    EXPECT_EQ(missing, std::vector<std::string>{"UK-BSI"});
    EXPECT_TRUE(findByCode(countries(), "GB").has_value());
}

TEST(CodeLists, FindByNameTakesTheFirstMatch) {
    EXPECT_EQ(findByName(issuers(), " 佐立署 "), 7u);
    EXPECT_EQ(findByName(issuers(), "BSI Assurance UK Ltd."), 41u);
    EXPECT_EQ(findByName(countries(), "緬甸"), findByCode(countries(), "MM"));
    EXPECT_EQ(findByName(countries(), "緬甸(舊國別)"), findByCode(countries(), "BU"));
    EXPECT_EQ(findByName(countries(), "其他中美國家"), std::nullopt);
    // The stored category names begin with a number, as in "27.", so the bare name does not match.
    EXPECT_EQ(findByName(categories(), "深層海水包裝飲用水(限100%深層海水製成)"), std::nullopt);
}

// Mode 0 accepts known codes only, mode 1 returns the trimmed text whether known or not, and other
// modes give nothing. An empty text in mode 1 is a result, not a failure.
TEST(CodeLists, ReturnComBoxValue) {
    const struct {
        std::string_view value;
        int mode;
        std::optional<std::string> result;
    } cases[] = {
        {" TW-SGS ", 0, "TW-SGS"},
        {"TW-SGS", 0, "TW-SGS"},
        {"XX-NONE", 0, std::nullopt},
        {"", 0, std::nullopt},
        {" XX-NONE ", 1, "XX-NONE"},
        {" TW-SGS", 1, "TW-SGS"},
        {"", 1, ""},
        {"TW-SGS", 2, std::nullopt},
        {"TW-SGS", -1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(returnComBoxValue(issuers(), c.value, c.mode), c.result)
            << c.value << " mode " << c.mode;
}

// Mode 0 turns a name into its code and mode 1 a code into its name; failure is an empty string
// here, not an empty optional. For categories the code is the name without its number.
TEST(CodeLists, ReCBoxValue) {
    const std::string deepSea = "深層海水包裝飲用水(限100%深層海水製成)";
    const struct {
        const CodeList& list;
        std::string value;
        int mode;
        std::string result;
    } cases[] = {
        {categories(), "1.交流馬達電容器", 0, "交流馬達電容器"},
        {categories(), " 1.交流馬達電容器 ", 0, "交流馬達電容器"},
        {categories(), "交流馬達電容器", 0, ""},
        {categories(), "32." + deepSea, 0, deepSea},
        {categories(), deepSea, 1, "27." + deepSea},
        {categories(), "交流馬達電容器", 1, "1.交流馬達電容器"},
        {categories(), "1.交流馬達電容器", 1, ""},
        {categories(), "1.交流馬達電容器", 2, ""},
        {categories(), "交流馬達電容器", -1, ""},
        {countries(), " TW ", 1, "台灣,中華民國"},
        {countries(), "台灣,中華民國", 0, "TW"},
        {countries(), "UK", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reCBoxValue(c.list, c.value, c.mode), c.result) << c.value << " mode " << c.mode;

    // A category saved as "32." comes back as "27.": both share one code.
    EXPECT_EQ(reCBoxValue(categories(), reCBoxValue(categories(), "32." + deepSea, 0), 1),
              "27." + deepSea);
}

TEST(CodeLists, Institutions) {
    const auto list = institutions();
    // The first entry is the empty choice.
    EXPECT_TRUE(list[0].name.empty());
    EXPECT_TRUE(list[0].english.empty());
    // Starts at 1 because the empty choice cannot be looked up: a blank text gives no result, not
    // position 0.
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(selHiComboBox(list[i].name), i);
        EXPECT_EQ(selHiComboBox("  " + std::string(list[i].name) + " "), i);
    }
    for (std::string_view none : {"", "   ", "台灣電子檢驗中心", "財團法人 台灣建築中心",
                                  "Industrial Technology Research Institute"})
        EXPECT_EQ(selHiComboBox(none), std::nullopt) << none;
}

}  // namespace
}  // namespace zuli::application
