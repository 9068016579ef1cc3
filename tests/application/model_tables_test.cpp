// The scheme values, the kind numbering and the record's access by section and key.

#include <gtest/gtest.h>

#include "application/apply_record.h"
#include "application/fields.h"
#include "application/lists.h"
#include "application/scheme.h"

namespace zuli::application {
namespace {

TEST(Scheme, ChosenFromTheExecutableFileNameOnly) {
    struct Case {
        const char* path;
        Scheme scheme;
    };
    const Case cases[] = {
        {"QMR1122.exe", Scheme::QMR1122},
        {"C:\\Program Files\\setupQMR1122b.exe", Scheme::QMR1122},
        {"/opt/zuli/QMR1122", Scheme::QMR1122},
        {"qmr1122.exe", Scheme::QMR1121},
        {"QMR1121.exe", Scheme::QMR1121},
        {"/opt/QMR1122/qmr.exe", Scheme::QMR1121},
        {"C:\\QMR1122\\QMR1121.exe", Scheme::QMR1121},
        {"", Scheme::QMR1121},
    };
    for (const auto& c : cases) EXPECT_EQ(schemeFromExecutable(c.path), c.scheme) << c.path;
}

TEST(Scheme, PrefixesAndEmptyCertificateNumbers) {
    EXPECT_EQ(ProgID(Scheme::QMR1121), "QMR1121");
    EXPECT_EQ(ProgID(Scheme::QMR1122), "QMR1122");
    EXPECT_EQ(emptyApplyNo(Scheme::QMR1121), "CI            ");
    EXPECT_EQ(emptyApplyNo(Scheme::QMR1122), "V            ");
    EXPECT_EQ(emptyApplyNo(Scheme::QMR1122).size(), 13u);
    EXPECT_EQ(prefixFilledCertNumber(Scheme::QMR1122), "V             ");
    EXPECT_EQ(fieldLimit(Control::MaskEdit2, Scheme::QMR1121), 14u);
    EXPECT_EQ(fieldLimit(Control::MaskEdit2, Scheme::QMR1122), 13u);
    EXPECT_EQ(schemeTexts(Scheme::QMR1122).modeItems.size(), 4u);
    EXPECT_EQ(schemeTexts(Scheme::QMR1122).subKindItems[4], "重新申請");
    EXPECT_EQ(schemeTexts(Scheme::QMR1121).subKindItems[4], "授權申請案");
}

TEST(ApplyKind, SelectionAndNumberBothWays) {
    struct Case {
        KindButton button;
        int subKind;
        int kind;
    };
    const Case cases[] = {
        {KindButton::RadioButton1, 3, 1}, {KindButton::RadioButton2, 0, 2}, {KindButton::RadioButton2, 1, 3},
        {KindButton::RadioButton2, 2, 6}, {KindButton::RadioButton2, 3, 7}, {KindButton::RadioButton2, 4, 4},
        {KindButton::RadioButton3, 2, 5}, {KindButton::RadioButton2, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyKindOf({c.button, c.subKind, 0}), c.kind);
        if (c.kind == 0) continue;
        const auto choice = choiceOfKind(c.kind);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->button, c.button);
        if (c.button == KindButton::RadioButton2) {
            EXPECT_EQ(choice->subKind, c.subKind);
        } else {
            EXPECT_FALSE(choice->subKind);
        }
    }
    EXPECT_FALSE(choiceOfKind(0));
    EXPECT_FALSE(choiceOfKind(8));
}

TEST(ApplyRecord, EmptyRecordOfEachScheme) {
    for (Scheme s : {Scheme::QMR1121, Scheme::QMR1122}) {
        const ApplyRecord r(s);
        EXPECT_EQ(r.text(Control::MaskEdit2), emptyApplyNo(s));
        EXPECT_EQ(r.ApplyKind(), 1);
        EXPECT_EQ(r.module(), 1);
        EXPECT_EQ(r.text(Control::HiComboBox1), "");
        for (const auto& f : fields())
            if (isRecordField(f.control) && f.control != Control::MaskEdit2) {
                EXPECT_EQ(r.text(f.control), "") << f.name;
            }
        for (const auto& l : lists()) {
            EXPECT_EQ(r.list(l.id).rowCount(), 2u);
            EXPECT_EQ(r.list(l.id).countCell(), "0");
        }
    }
    EXPECT_EQ(ApplyRecord(Scheme::QMR1122).list(ListId::AdvSG1).heading(5), "工廠檢查機構");
    EXPECT_EQ(ApplyRecord(Scheme::QMR1121).list(ListId::AdvSG1).heading(6), "品管系統驗證證書編號");
    EXPECT_EQ(ApplyRecord(Scheme::QMR1122).list(ListId::AdvSG2_1).heading(1), "產品名稱");
}

TEST(ApplyRecord, AccessBySectionAndKey) {
    ApplyRecord r(Scheme::QMR1121);
    EXPECT_TRUE(r.setValue("PRODUCET_DATA", "CNAME", "電扇"));
    EXPECT_EQ(r.text(Control::Edit11), "電扇");
    EXPECT_TRUE(r.setValue("", "TO_ORG", "財團法人台灣電子檢驗中心"));
    EXPECT_EQ(r.text(Control::HiComboBox1), "財團法人台灣電子檢驗中心");
    // Same key in several sections.
    EXPECT_TRUE(r.setValue("DESIGNED_DATA", "NAMEOFCONTACT", "王"));
    EXPECT_EQ(r.text(Control::Edit28), "王");
    EXPECT_EQ(r.value("APPLY_DATA", "NAMEOFCONTACT"), "");
    r.selection = {KindButton::RadioButton2, 2, 3};
    EXPECT_EQ(r.value("APPLY_KIND", "KIND"), "6");
    EXPECT_EQ(r.value("PRODUCET_DATA", "MODULE"), "4");
    EXPECT_FALSE(r.setValue("APPLY_KIND", "KIND", "3"));
    EXPECT_FALSE(r.setValue("PRODUCT_DATA", "CNAME", "x"));  // the section is spelled PRODUCET_DATA
    EXPECT_FALSE(r.value("FACTORY_DATA", "FACTORY_U1"));
    EXPECT_THROW((void)r.text(Control::Edit42), std::out_of_range);  // entry control, not stored
}

TEST(FieldTable, SectionsListKeysInFileOrder) {
    const auto names = [](std::span<const Control> cs) {
        std::vector<std::string_view> out;
        for (Control c : cs) out.push_back(fieldInfo(c).key);
        return out;
    };
    EXPECT_EQ(names(sectionFields("APPLY_DATA")),
              (std::vector<std::string_view>{"NAMECHINESE", "ADDRESSCHINESE", "COMPANYID", "NAMEOFMANAGER",
                                             "NAMEOFCONTACT", "TELOFCONTACT", "FAXOFCONTACT", "EMAIL", "ContEMAIL",
                                             "NAMEENGLISH"}));
    EXPECT_EQ(names(sectionFields("DESIGNED_DATA")),
              (std::vector<std::string_view>{"COMPANYUID", "NAMECHINESE", "ADDRESSCHINESE", "NAMEOFMANAGER",
                                             "NAMEOFCONTACT", "TELOFCONTACT", "FAXOFCONTACT", "EMAIL", "CERTDATE",
                                             "PRODNAME"}));
    EXPECT_EQ(names(sectionFields("TRANS_DATA_M")),
              (std::vector<std::string_view>{"APPLYNO", "COMPANYUID", "NAMECHINESE", "ADDRESSCHINESE",
                                             "NAMEOFMANAGER", "NAMEOFCONTACT", "TELOFCONTACT", "FAXOFCONTACT",
                                             "EMAIL"}));
    // Every stored field is reachable by its section and key, and every list entry control
    // sits in the column its list names.
    for (const auto& f : fields()) {
        if (isRecordField(f.control)) {
            EXPECT_EQ(fieldByKey(f.section, f.key), f.control) << f.name;
        }
        if (f.list) {
            EXPECT_EQ(listInfo(*f.list).columns[f.column - 1].entry, f.control) << f.name;
        }
        EXPECT_EQ(controlByName(f.name), f.control);
    }
}

TEST(FieldTable, LimitsCountBig5Bytes) {
    EXPECT_TRUE(withinLimit(Control::Edit3, Scheme::QMR1121, "一二三四五六七八九十"));   // 20 bytes
    EXPECT_FALSE(withinLimit(Control::Edit3, Scheme::QMR1121, "一二三四五六七八九十A"));  // 21
    EXPECT_TRUE(withinLimit(Control::Edit31, Scheme::QMR1121, std::string(5000, 'x')));   // no limit
}

}  // namespace
}  // namespace zuli::application
