#include "components/code_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/code_directory.h"

namespace zuli::components {
namespace {

const std::vector<std::string> kCountries{"TW", "US", "USA", "KR"};

TEST(CodeMatching, TypedCodeSelectsWholeValueIgnoringCase) {
    struct Case {
        const char* typed;
        int index;
    };
    for (const Case& c : {Case{"TW", 0}, Case{"us", 1}, Case{"uSa", 2}, Case{"U", -1},
                          Case{"USAX", -1}, Case{"", -1}, Case{" TW", -1}}) {
        EXPECT_EQ(indexOfCode(kCountries, c.typed), c.index) << c.typed;
    }
    // A duplicated code selects its first entry.
    const std::vector<std::string> dup{"A1", "a1"};
    EXPECT_EQ(indexOfCode(dup, "a1"), 0);
}

TEST(CodeMatching, LeaveCheckOnlyForUserTypedUnknownCodes) {
    EXPECT_TRUE(rejectsCodeOnLeave("U", true, kCountries));  // prefix of US and USA
    EXPECT_TRUE(rejectsCodeOnLeave("XX", true, kCountries));
    EXPECT_FALSE(rejectsCodeOnLeave("XX", false, kCountries));  // set by the program
    EXPECT_FALSE(rejectsCodeOnLeave("", true, kCountries));
    EXPECT_FALSE(rejectsCodeOnLeave("kr", true, kCountries));
    EXPECT_TRUE(rejectsCodeOnLeave("TW", true, {}));
}

TEST(CodeMatching, ValueAtIndexOutsideValuesIsEmpty) {
    const std::vector<std::string> values{"1", "2", "3", "4", "5"};
    EXPECT_EQ(valueAt(values, 4), "5");
    EXPECT_EQ(valueAt(values, 5), "");  // sixth of eight items
    EXPECT_EQ(valueAt(values, -1), "");
}

// A directory whose key is filled by a subclass, counting the loads.
class TableDirectory : public CodeDirectory {
  public:
    int loads = 0;

  protected:
    void LoadClassify(TCodeItem& item) override {
        ++loads;
        if (item.Name() == "COUNTRY" && item.Count() == 0) {
            item.Add("ab", "小寫");
            item.Add("AB", "大寫");
            item.Add("TW", "中華民國");
        }
    }
};

TEST(CodeDirectory, CaseFlagDecidesCodeComparison) {
    TableDirectory exact;  // CaseInSensitive true: codes compare exactly
    EXPECT_EQ(exact.CodeToName("COUNTRY", "ab"), "小寫");
    EXPECT_EQ(exact.CodeToName("COUNTRY", "AB"), "大寫");
    EXPECT_FALSE(exact.CodeExists("COUNTRY", "tw"));

    TableDirectory loose;
    loose.setCaseInSensitive(false);
    EXPECT_EQ(loose.CodeToName("COUNTRY", "AB"), "小寫");  // first match ignoring case
    EXPECT_TRUE(loose.CodeExists("COUNTRY", "tw"));
}

TEST(CodeDirectory, NamesExactKeysIgnoringCase) {
    TableDirectory dir;
    EXPECT_EQ(dir.NameToCode("country", "中華民國"), "");  // a new key "country" was loaded...
    EXPECT_EQ(dir.Count(), 1u);
    EXPECT_EQ(dir.FindClassify("COUNTRY"), 0);  // ...and is found under any case
    EXPECT_EQ(dir[0].Count(), 0u);              // but the filler only knows "COUNTRY"

    TableDirectory upper;
    EXPECT_EQ(upper.NameToCode("COUNTRY", "中華民國"), "TW");
    EXPECT_EQ(upper.NameToCode("Country", "中華民國"), "TW");
    EXPECT_EQ(upper.NameToCode("COUNTRY", "中華"), "");
    EXPECT_EQ(upper.Count(), 1u);
    EXPECT_EQ(upper.FindClassify("none"), -1);
}

TEST(CodeDirectory, FillListsReplacesBothListsInEntryOrder) {
    TableDirectory dir;
    std::vector<std::string> codes{"old"}, names{"舊", "舊"};
    dir.FillLists("COUNTRY", codes, names);
    EXPECT_EQ(codes, (std::vector<std::string>{"ab", "AB", "TW"}));
    EXPECT_EQ(names, (std::vector<std::string>{"小寫", "大寫", "中華民國"}));
    // AddClassify on an existing key loads it again but keeps one key.
    const int before = dir.loads;
    TCodeItem& again = dir.AddClassify("country");
    EXPECT_EQ(&again, &dir[0]);
    EXPECT_EQ(dir.loads, before + 1);
    EXPECT_EQ(dir.Count(), 1u);
}

TEST(CodeDirectory, BaseDirectoryHoldsOnlyWhatItsOwnerAdds) {
    CodeDirectory dir;
    EXPECT_FALSE(dir.CodeExists("K", "1"));
    dir[0].Add("1", "一", std::string("data"));
    EXPECT_EQ(dir.CodeToName("k", "1"), "一");
    TCodeData copy = dir[0][0];
    EXPECT_EQ(std::any_cast<std::string>(copy.Data), "data");
}

}  // namespace
}  // namespace zuli::components
