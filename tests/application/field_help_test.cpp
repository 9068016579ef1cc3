// The status-line help of the focused field: its caption as the window shows it now and its
// limit in Big5 bytes.

#include "application/field_help.h"

#include <gtest/gtest.h>

#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::Form;

TEST(FieldHelp, CaptionAndLimitFromTheFieldTable) {
    struct Case {
        Scheme scheme;
        Control control;
        const char* help;
    };
    const Case cases[] = {
        {Scheme::QMR1121, Control::Edit2, "地址：最多 200 位元組"},
        // A telephone field says how an extension is written.
        {Scheme::QMR1121, Control::Edit5,
         "電話號碼：最多 30 位元組；分機以 # 分隔，例：(02)2345-6789#123"},
        {Scheme::QMR1121, Control::Edit41, "統一編號：最多 10 位元組"},
        {Scheme::QMR1121, Control::Memo1, "核備原因：最多 2000 位元組"},
        {Scheme::QMR1121, Control::MaskEdit2, "原證書號碼：最多 14 位元組"},
        {Scheme::QMR1122, Control::MaskEdit2, "原證書號碼：最多 13 位元組"},
        {Scheme::QMR1121, Control::Edit31, "聯絡人"},  // no limit
        {Scheme::QMR1121, Control::HCodeBox3, "國別代碼"},
        {Scheme::QMR1121, Control::HiComboBox1, "受理機構"},
        {Scheme::QMR1121, Control::HCodeBox5, "產品類別"},
        {Scheme::QMR1122, Control::HCodeBox5, "產品名稱"},
    };
    for (const Case& c : cases) {
        Form f(c.scheme);
        EXPECT_EQ(fieldHelp(f.form, c.control), c.help) << fieldInfo(c.control).name;
    }
}

// Both controls are asked before and after clickMode(2) on the same form, so a caption fixed at
// start-up would fail; the 20-byte limit stays through the change.
TEST(FieldHelp, TheIssuerLabelsFollowTheMode) {
    Form f(Scheme::QMR1122);
    EXPECT_EQ(fieldHelp(f.form, Control::HCodeBox2), "工廠檢查機構");
    EXPECT_EQ(fieldHelp(f.form, Control::Edit10), "工廠檢查報告編號：最多 20 位元組");
    f->clickMode(2);
    EXPECT_EQ(fieldHelp(f.form, Control::HCodeBox2), "品管證書機構");
    EXPECT_EQ(fieldHelp(f.form, Control::Edit10), "品管證書編號：最多 20 位元組");
}

// fieldCaption is asked directly, so controls without a limit are covered too.
TEST(FieldHelp, EveryControlHasACaption) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        Form f(scheme);
        for (const auto& info : fields())
            EXPECT_FALSE(fieldCaption(f.form, info.control).empty()) << info.name;
    }
}

}  // namespace
}  // namespace zuli::application
