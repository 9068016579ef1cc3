#include "application/mask_fit.h"

#include <gtest/gtest.h>

namespace zuli::application {
namespace {

using Want = MaskMisfit::Want;

TEST(MaskFit, ValuesAgainstTheFormsMasks) {
    struct Case {
        std::string_view mask;
        std::string_view value;
        std::optional<MaskMisfit> misfit;
    };
    const Case cases[] = {
        {"!9aaaa;0;_", "1ABC2", std::nullopt},
        {"!9aaaa;0;_", "1AB", std::nullopt},                  // short: empty places
        {"!9aaaa;0;_", " ABCD", std::nullopt},                // a blank is an empty place
        {"!9aaaa;0;_", "A1234", MaskMisfit{1, Want::Digit}},  // a letter where a digit goes
        {"!9aaaa;0;_", "1AB-D", MaskMisfit{4, Want::LetterOrDigit}},
        {"!9aaaa;0;_", "1ABCDE", MaskMisfit{6, Want::Nothing}},  // longer than the mask
        {"!9aaaa;0;_", "1佐", std::nullopt},                     // letters of any script
        {"9999.99.99.99.9\\-a;0;_", "84181010001A", std::nullopt},
        {"9999.99.99.99.9\\-a;0;_", "8418A010001", MaskMisfit{5, Want::Digit}},
        {"!999/99/99;0;_", "1131231", std::nullopt},
        {"!999/99/99;0;_", "113/12/31", MaskMisfit{4, Want::Digit}},  // separators are no value
        {"!AAAAA;1;_", "AB12C", std::nullopt},
        {"!AAAAA;1;_", "AB-2C", MaskMisfit{3, Want::LetterOrDigit}},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskMisfit(c.mask, c.value), c.misfit) << c.mask << " " << c.value;
    // A field whose limit is shorter than its mask: "原證書號碼" of QMR1122 takes 13.
    EXPECT_EQ(maskMisfit(Control::MaskEdit2, Scheme::QMR1122, "V123456789012"), std::nullopt);
    EXPECT_EQ(maskMisfit(Control::MaskEdit2, Scheme::QMR1122, "V1234567890123"),
              (MaskMisfit{14, Want::Nothing}));
    EXPECT_EQ(maskMisfit(Control::Edit1, Scheme::QMR1121, "A1234"), std::nullopt);  // no mask
}

TEST(MaskFit, TheMessageSaysWhatIsWrong) {
    EXPECT_EQ(maskMisfitMessage("「申請人代碼」", "A1234", {1, Want::Digit}),
              "「申請人代碼」的「A1234」第 1 碼應為數字!");
    EXPECT_EQ(maskMisfitMessage("「申請代碼」", "AB-2C", {3, Want::LetterOrDigit}),
              "「申請代碼」的「AB-2C」第 3 碼應為英文字母或數字!");
    EXPECT_EQ(maskMisfitMessage("「申請人代碼」", "1ABCDE", {6, Want::Nothing}),
              "「申請人代碼」的「1ABCDE」超過 5 碼!");
}

}  // namespace
}  // namespace zuli::application
