// The scheme values, the kind numbering and the record's access by section and key.

#include <gtest/gtest.h>

#include "application/apply_record.h"
#include "application/fields.h"
#include "application/lists.h"
#include "application/scheme.h"

namespace zuli::application {
namespace {

// The match is on the last path component, with either kind of slash, is case-sensitive and may
// sit inside a longer name such as setupQMR1122b. Whatever does not match, the empty path
// included, gives QMR1121.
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

// The empty application number fills the number field exactly: its prefix, then blanks.
TEST(Scheme, EmptyApplicationNumberFillsItsField) {
    for (Scheme s : {Scheme::QMR1121, Scheme::QMR1122}) {
        const std::string empty(emptyApplyNo(s));
        EXPECT_EQ(empty.size(), fieldLimit(Control::MaskEdit2, s)) << ProgID(s);
        // The first blank must directly follow the last non-blank: for "CI" and blanks, 2 == 1 +
        // 1. A text without blanks fails, as npos differs from its size.
        EXPECT_EQ(empty.find_first_of(' '), empty.find_last_not_of(' ') + 1) << ProgID(s);
        // An all-blank text would pass the line above, since npos + 1 wraps to 0, so the first
        // character is checked separately.
        EXPECT_NE(empty.front(), ' ');
    }
}

TEST(ApplyKind, SelectionAndNumberBothWays) {
    struct Case {
        KindButton button;
        int subKind;
        int kind;
    };
    // The sub-kind counts for RadioButton2 alone: RadioButton1 with 3 still gives 1, and
    // RadioButton3 with 2 still gives 5. The numbers do not follow the sub-kind order (0 to 4 give
    // 2, 3, 6, 7, 4), and -1, nothing chosen, gives 0.
    const Case cases[] = {
        {KindButton::RadioButton1, 3, 1}, {KindButton::RadioButton2, 0, 2},
        {KindButton::RadioButton2, 1, 3}, {KindButton::RadioButton2, 2, 6},
        {KindButton::RadioButton2, 3, 7}, {KindButton::RadioButton2, 4, 4},
        {KindButton::RadioButton3, 2, 5}, {KindButton::RadioButton2, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(applyKindOf({c.button, c.subKind, 0}), c.kind);
        // Kind 0 has no way back to a button; the checks after the loop cover it.
        if (c.kind == 0) continue;
        const auto choice = choiceOfKind(c.kind);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->button, c.button);
        if (c.button == KindButton::RadioButton2) {
            EXPECT_EQ(choice->subKind, c.subKind);
        } else {
            // Buttons without sub-kinds must come back with none, even where the case passed one
            // in.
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
        // MaskEdit2 is left out because an empty record holds the scheme's prefix and blanks
        // there, not an empty text.
        for (const auto& f : fields())
            if (isRecordField(f.control) && f.control != Control::MaskEdit2) {
                EXPECT_EQ(r.text(f.control), "") << f.name;
            }
        for (const auto& l : lists()) {
            // Two rows are the header and the entry row, with no data rows between them.
            EXPECT_EQ(r.list(l.id).rowCount(), 2u);
            EXPECT_EQ(r.list(l.id).countCell(), "0");
        }
    }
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
    // A known key that holds nothing gives an empty text, unlike an unknown key, which gives no
    // value at all.
    EXPECT_EQ(r.value("APPLY_DATA", "NAMEOFCONTACT"), "");
    // KIND is worked out from the selection: RadioButton2 with sub-kind 2 gives 6. MODULE is the
    // zero-based index 3 plus one, so "4".
    r.selection = {KindButton::RadioButton2, 2, 3};
    EXPECT_EQ(r.value("APPLY_KIND", "KIND"), "6");
    EXPECT_EQ(r.value("PRODUCET_DATA", "MODULE"), "4");
    // KIND can be read by key but not written that way; the selection is its source.
    EXPECT_FALSE(r.setValue("APPLY_KIND", "KIND", "3"));
    EXPECT_FALSE(r.setValue("PRODUCT_DATA", "CNAME", "x"));  // the section is spelled PRODUCET_DATA
    EXPECT_FALSE(r.value("FACTORY_DATA", "FACTORY_U1"));
    EXPECT_THROW((void)r.text(Control::Edit42), std::out_of_range);  // entry control, not stored
}

TEST(FieldTable, EveryFieldFoundByItsKeyItsColumnAndItsName) {
    // Every stored field is reachable by its section and key, and every list entry control
    // sits in the column its list names.
    for (const auto& f : fields()) {
        if (isRecordField(f.control)) {
            EXPECT_EQ(fieldByKey(f.section, f.key), f.control) << f.name;
        }
        // A field's column counts from 1, while the list's column table is indexed from 0, hence
        // the minus one.
        if (f.list) {
            EXPECT_EQ(listInfo(*f.list).columns[f.column - 1].entry, f.control) << f.name;
        }
        EXPECT_EQ(controlByName(f.name), f.control);
    }
}

TEST(FieldTable, LimitsCountBig5Bytes) {
    // A Chinese character takes two bytes in Big5 but three in UTF-8, so ten of them are 20 bytes
    // against the limit, although the string itself holds 30.
    EXPECT_TRUE(withinLimit(Control::Edit3, Scheme::QMR1121, "一二三四五六七八九十"));  // 20 bytes
    EXPECT_FALSE(withinLimit(Control::Edit3, Scheme::QMR1121, "一二三四五六七八九十A"));  // 21
    EXPECT_TRUE(withinLimit(Control::Edit31, Scheme::QMR1121, std::string(5000, 'x')));  // no limit
}

}  // namespace
}  // namespace zuli::application
