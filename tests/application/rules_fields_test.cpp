/*
 * Checks the field rules at the three moments they run: keyPress judges a single key, leaveField
 * judges the finished text when the user leaves the field, and the hook made by fieldRulesHook
 * reacts while a text changes. Forms are built fresh for a case, and the recording window is
 * cleared after the set-up, so the events compared are those of the rule itself. The leave rules
 * are written as tables that runLeaveCases plays through. The hook tests hand in a fake applicant
 * memory, or none, and look at what it was asked and which fields it filled.
 */
#include "application/rules_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::errorEvent;
using testing::focusEvent;
using testing::Form;
using testing::plainEvent;
using testing::questionEvent;
using testing::statusEvent;
using testing::turnEvent;
using testing::UiEvent;

// The ROC year is the western one less 1911, so 2024 is 113. The validity dates further down are
// counted from this day; whoever moves it has to count them again.
const calendar::FixedClock kClock({2024, 5, 7});  // ROC 1130507

// A refused key gives Stop and a message naming the field; an accepted one gives Go and clears the
// status line. The filter belongs to the field, not to the key: 22 is refused in Edit6 and let
// through in Edit43.
TEST(KeyPress, FiltersAndMessagesByField) {
    struct Case {
        Control field;
        // A character as the keyboard delivers it, control characters included: Ctrl+V arrives as
        // 22 because V is the 22nd letter.
        char32_t key;
        bool accepted;
        const char* status;  // after the key
    };
    const Case cases[] = {
        {Control::Edit5, U'+', false, "「電話號碼」資料格式不符"},
        {Control::Edit5, U' ', false, "「電話號碼」資料格式不符"},
        {Control::Edit6, 22, false, "「傳真號碼」資料格式不符"},  // Ctrl+V
        {Control::Edit26, U'x', false, "「電話」資料格式不符"},
        {Control::Edit39, U'#', true, ""},  // an extension follows it
        {Control::Edit39, U'*', false, "「聯絡電話」資料格式不符"},
        {Control::Edit30, U'.', false, "「傳真」資料格式不符"},
        {Control::Edit36, U'(', true, ""},
        {Control::Edit41, U'a', false, "「統一編號」資料格式不符"},
        {Control::Edit42, U'-', false, "「統一編號」資料格式不符"},
        {Control::Edit44, U' ', false, "「統一編號」資料格式不符"},
        {Control::Edit43, 22, true, ""},
        {Control::Edit41, U'7', true, ""},
    };
    for (const auto& c : cases) {
        Form f(Scheme::QMR1121);
        // With a text already on the line, clearing it can be told from leaving it alone.
        f->showStatus("earlier");
        const Flow flow = keyPress(f.form, c.field, c.key);
        // On failure the key is printed as a number, since a control character would not be
        // readable and C++20 streams refuse char32_t.
        EXPECT_EQ(flow, c.accepted ? Flow::Go : Flow::Stop)
            << fieldInfo(c.field).name << ' ' << static_cast<int>(c.key);
        EXPECT_EQ(f->statusText(), c.status) << fieldInfo(c.field).name;
    }
}

// Without a filter nothing is cleared either: "earlier" has to survive, where an accepted key in a
// filtered field would wipe it. The '+' tried here is one that Edit5 refuses.
TEST(KeyPress, FieldsWithoutFilterTakeEveryKeyAndLeaveTheStatusLine) {
    Form f(Scheme::QMR1121);
    f->showStatus("earlier");
    EXPECT_EQ(keyPress(f.form, Control::Edit1, U'+'), Flow::Go);
    EXPECT_EQ(keyPress(f.form, Control::Edit7, U'@'), Flow::Go);
    EXPECT_EQ(f->statusText(), "earlier");
}

// One field left with one text in it. The events are compared whole and in order, so a message,
// page turn or focus too many fails the case just as a missing one does.
struct LeaveCase {
    const char* name;
    Scheme scheme;
    Control field;
    const char* text;
    Flow flow;
    std::vector<UiEvent> events;  // everything the window was told, status writes included
    // Differs from text only where the rule empties the field, as it does for a tax number with a
    // bad check digit.
    const char* after;            // the field's text afterwards
};

void runLeaveCases(const std::vector<LeaveCase>& cases) {
    for (const auto& c : cases) {
        Form f(c.scheme);
        f->showPage(fieldInfo(c.field).page);  // the field is left from its page
        f->showStatus("earlier");
        (void)f->setText(c.field, c.text);
        // Drops what the set-up above told the window; without this its status writes would be
        // counted as the rule's.
        f.ui.clear();
        EXPECT_EQ(leaveField(f.form, c.field, kClock), c.flow) << c.name;
        EXPECT_EQ(f.ui.events, c.events) << c.name;
        EXPECT_EQ(f->text(c.field), c.after) << c.name;
    }
}

// The digits are weighted 1, 2, 1, 2, 1, 2, 4, 1 and the digits of the products added up; a 7 in
// seventh place gives 28, then 10, which may count as 1 or 0. So 12345675 comes to 30, and
// 12345670 to 25, which passes only because a multiple of five is enough. 10000001 comes to 2 and
// fails.
TEST(LeaveField, TaxNumbers) {
    const char* shortNo = "「統一編號」至少輸入八碼!";
    const auto S = Scheme::QMR1121;
    // Two kinds of Stop: a short number stays and gets the focus back, while a failed check digit
    // shows a box, empties the field and sends no focus event. A trailing blank does not count
    // towards the eight, yet blanks alone get the check digit's box and not the length message.
    // Edit43 and Edit44 are checked for length only, so they take 10000001 and 99999999.
    runLeaveCases({
        {"empty passes", S, Control::Edit41, "", Flow::Go, {statusEvent("")}, ""},
        {"seven digits",
         S,
         Control::Edit41,
         "1234567",
         Flow::Stop,
         {statusEvent(shortNo), focusEvent(Control::Edit41)},
         "1234567"},
        {"seven and a blank",
         S,
         Control::Edit42,
         "1234567 ",
         Flow::Stop,
         {statusEvent(shortNo), focusEvent(Control::Edit42)},
         "1234567 "},
        {"valid", S, Control::Edit41, "12345675", Flow::Go, {statusEvent("")}, "12345675"},
        {"valid by five", S, Control::Edit42, "12345670", Flow::Go, {statusEvent("")}, "12345670"},
        {"bad check digit empties, focus moves on",
         S,
         Control::Edit41,
         "10000001",
         Flow::Stop,
         {statusEvent(""), plainEvent("統編有誤,請重新輸入!!")},
         ""},
        {"nine digits fail the check digit",
         S,
         Control::Edit42,
         "123456750",
         Flow::Stop,
         {statusEvent(""), plainEvent("統編有誤,請重新輸入!!")},
         ""},
        {"blanks only",
         S,
         Control::Edit41,
         "   ",
         Flow::Stop,
         {statusEvent(""), plainEvent("統編有誤,請重新輸入!!")},
         ""},
        {"authorised party: length only",
         S,
         Control::Edit43,
         "10000001",
         Flow::Go,
         {statusEvent("")},
         "10000001"},
        {"authorised party short",
         S,
         Control::Edit43,
         "123",
         Flow::Stop,
         {statusEvent(shortNo), focusEvent(Control::Edit43)},
         "123"},
        {"surviving applicant short",
         S,
         Control::Edit44,
         "1234567",
         Flow::Stop,
         {statusEvent(shortNo), focusEvent(Control::Edit44)},
         "1234567"},
        {"surviving applicant: length only",
         S,
         Control::Edit44,
         "99999999",
         Flow::Go,
         {statusEvent("")},
         "99999999"},
    });
}

// The scheme decides the prefix, CI for QMR1121 and V for QMR1122, so a number good in one is
// wrong in the other. Thirteen characters include the prefix: CI and 11 digits, or V and 12.
// Fourteen pass under QMR1121 as well. A prefix followed only by blanks counts as not filled in
// and passes, like an empty field.
TEST(LeaveField, CertificateNumbers) {
    const auto A = Scheme::QMR1121;
    const auto B = Scheme::QMR1122;
    // The blank at the end belongs to each of these messages, and the comparison is exact.
    const char* ci = "證書號碼開頭需為 CI ";
    const char* v = "證書號碼開頭需為 V ";
    const char* len = "證書號碼需為13碼 ";
    runLeaveCases({
        {"1121 wrong prefix",
         A,
         Control::MaskEdit3,
         "CX123456789012",
         Flow::Stop,
         {statusEvent(ci), focusEvent(Control::MaskEdit3)},
         "CX123456789012"},
        {"1121 V is wrong",
         A,
         Control::MaskEdit2,
         "V123456789012",
         Flow::Stop,
         {statusEvent(ci), focusEvent(Control::MaskEdit2)},
         "V123456789012"},
        {"1121 short",
         A,
         Control::MaskEdit3,
         "CI12345",
         Flow::Stop,
         {statusEvent(len), focusEvent(Control::MaskEdit3)},
         "CI12345"},
        {"1121 prefix alone",
         A,
         Control::MaskEdit2,
         "CI            ",
         Flow::Go,
         {statusEvent("")},
         "CI            "},
        {"1121 thirteen",
         A,
         Control::MaskEdit2,
         "CI12345678901",
         Flow::Go,
         {statusEvent("")},
         "CI12345678901"},
        {"1121 fourteen",
         A,
         Control::MaskEdit3,
         "CI123456789012",
         Flow::Go,
         {statusEvent("")},
         "CI123456789012"},
        {"1122 wrong prefix",
         B,
         Control::MaskEdit2,
         "CI12345678901",
         Flow::Stop,
         {statusEvent(v), focusEvent(Control::MaskEdit2)},
         "CI12345678901"},
        {"1122 short",
         B,
         Control::MaskEdit3,
         "V12",
         Flow::Stop,
         {statusEvent(len), focusEvent(Control::MaskEdit3)},
         "V12"},
        {"1122 thirteen",
         B,
         Control::MaskEdit3,
         "V123456789012",
         Flow::Go,
         {statusEvent("")},
         "V123456789012"},
        {"1122 empty", B, Control::MaskEdit2, "", Flow::Go, {statusEvent("")}, ""},
    });
}

// A malformed date stops the user: error box, turn to the field's page, then focus, in that order.
// A well-formed one lets him go, even when MaskEdit5 warns about it, and the status line is left
// alone throughout. 1130230 fails because February 2024 has 29 days, while 0890229 is good because
// 89 + 1911 = 2000 was a leap year.
TEST(LeaveField, Dates) {
    const auto S = Scheme::QMR1121;
    const char* fmt = "「有效期限」日期格式不正確!";
    // These two are warnings for MaskEdit5 only; an old date in MaskEdit6 draws none. Today itself
    // is not yet expired. From 7 May, 30 days lead to 6 June (24 left in May, then 6), the last
    // day that warns; 7 June is silent.
    const char* expired = "ISO證書已過期，請重新填寫!";
    const char* soon = "ISO證書有效期限最好為一個月以上，以免ISO證書過期無法進行印證";
    runLeaveCases({
        {"yesterday", S, Control::MaskEdit5, "1130506", Flow::Go, {errorEvent(expired)}, "1130506"},
        {"today", S, Control::MaskEdit5, "1130507", Flow::Go, {errorEvent(soon)}, "1130507"},
        {"today + 30", S, Control::MaskEdit5, "1130606", Flow::Go, {errorEvent(soon)}, "1130606"},
        {"today + 31", S, Control::MaskEdit5, "1130607", Flow::Go, {}, "1130607"},
        {"empty validity", S, Control::MaskEdit5, "", Flow::Go, {}, ""},
        {"six digits",
         S,
         Control::MaskEdit5,
         "113060",
         Flow::Stop,
         {errorEvent(fmt), turnEvent(Page::TabSheet5), focusEvent(Control::MaskEdit5)},
         "113060"},
        {"no such day",
         S,
         Control::MaskEdit5,
         "1130230",
         Flow::Stop,
         {errorEvent(fmt), turnEvent(Page::TabSheet5), focusEvent(Control::MaskEdit5)},
         "1130230"},
        {"registration six digits",
         S,
         Control::MaskEdit6,
         "113050",
         Flow::Stop,
         {errorEvent("「登錄日期」日期格式不正確!"), turnEvent(Page::TabSheet10),
          focusEvent(Control::MaskEdit6)},
         "113050"},
        {"registration long past is fine",
         S,
         Control::MaskEdit6,
         "0890229",
         Flow::Go,
         {},
         "0890229"},
        {"expiry bad month",
         S,
         Control::MaskEdit4,
         "1131301",
         Flow::Stop,
         {errorEvent("「證書期限」日期格式不正確!"), turnEvent(Page::TabSheet10),
          focusEvent(Control::MaskEdit4)},
         "1131301"},
        {"expiry empty", S, Control::MaskEdit4, "", Flow::Go, {}, ""},
        {"authorisation letter in the day",
         S,
         Control::MaskEdit8,
         "113010A",
         Flow::Stop,
         {errorEvent("「授權有效日期」日期格式不正確!"), turnEvent(Page::TabSheet12),
          focusEvent(Control::MaskEdit8)},
         "113010A"},
        {"authorisation valid", S, Control::MaskEdit8, "1131231", Flow::Go, {}, "1131231"},
    });
}

// Eleven characters are the least, twelve pass too, and an empty field is no error. The last case
// shows the difference between passing a check, which clears the status line, and having none,
// which tells the window nothing.
TEST(LeaveField, CommodityCode) {
    const auto S = Scheme::QMR1121;
    const char* msg = "商品號列至少輸入11碼!";
    runLeaveCases({
        {"ten digits",
         S,
         Control::MaskEdit12,
         "1234567890",
         Flow::Stop,
         {statusEvent(msg), focusEvent(Control::MaskEdit12)},
         "1234567890"},
        {"eleven digits",
         S,
         Control::MaskEdit12,
         "12345678901",
         Flow::Go,
         {statusEvent("")},
         "12345678901"},
        {"twelve",
         S,
         Control::MaskEdit12,
         "12345678901A",
         Flow::Go,
         {statusEvent("")},
         "12345678901A"},
        {"empty", S, Control::MaskEdit12, "", Flow::Go, {statusEvent("")}, ""},
        {"fields without a check", S, Control::Edit1, "x", Flow::Go, {}, "x"},
    });
}

TEST(ChangeHook, CertificatePrefixWhileTyping) {
    Form f(Scheme::QMR1121);
    // A null memory is allowed: the prefix rule works without one.
    f->setChangeHook(fieldRulesHook(nullptr));
    f.ui.clear();
    // Emptied and typed anew: the message stands after "C" until "CI" completes it, and a
    // passing check leaves the status line as it was.
    EXPECT_EQ(f->setText(Control::MaskEdit3, ""), Flow::Go);
    // Half a prefix is already refused, although "CI" may still follow; Stop here does not keep
    // the next text from being set.
    EXPECT_EQ(f->setText(Control::MaskEdit3, "C"), Flow::Stop);
    EXPECT_EQ(f->setText(Control::MaskEdit3, "CI"), Flow::Go);
    EXPECT_EQ(f->setText(Control::MaskEdit3, "CX"), Flow::Stop);
    // Two refusals but one status write: at "CX" the line still shows the message from "C", so
    // only the focus is sent again.
    const std::vector<UiEvent> expected{statusEvent("證書號碼開頭需為 CI "),
                                        focusEvent(Control::MaskEdit3),
                                        focusEvent(Control::MaskEdit3)};
    EXPECT_EQ(f.ui.events, expected);
    EXPECT_EQ(f->statusText(), "證書號碼開頭需為 CI ");
}

// Stands in for the stored applicants: it answers from entries, notes the numbers it was asked
// for, and fails on demand.
class FakeMemory : public ApplicantMemory {
  public:
    std::optional<ApplicantParticulars> recall(std::string_view regno) override {
        // Noted before the failure and the lookup, so asked also holds numbers that were not found
        // or could not be read.
        asked.emplace_back(regno);
        if (broken) throw std::runtime_error("無法讀取申請人資料");
        const auto it = entries.find(std::string(regno));
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, ApplicantParticulars> entries;
    std::vector<std::string> asked;
    bool broken = false;
};

// The values follow the member order of ApplicantParticulars, with the number itself in fourth
// place. On the applicant's page they land in Edit1, Edit2, Edit3, Edit41, Edit4, Edit5, Edit6 and
// Edit7.
FakeMemory rememberedApplicant() {
    FakeMemory m;
    m.entries["12345675"] = {"佐立電機", "台北市",        "王大明",        "12345675",
                             "李小華",   "(02)2345-6789", "(02)2345-6780", "a@b.tw"};
    return m;
}

TEST(ChangeHook, ApplicantRecallFromTheEighthCharacter) {
    // Declared before the form so that it is destroyed after it; the hook gets only a pointer.
    FakeMemory memory = rememberedApplicant();
    Form f(Scheme::QMR1121);
    f->setChangeHook(fieldRulesHook(&memory));
    (void)f->setText(Control::Edit3, "王大明");  // what the memory holds too
    std::string typed;
    // Typed one character at a time, as the hook runs on each change: the first seven must not
    // reach the memory.
    for (char c : std::string("1234567")) {
        typed += c;
        (void)f->edit(Control::Edit41, typed);
    }
    EXPECT_TRUE(memory.asked.empty());
    f.ui.clear();
    (void)f->edit(Control::Edit41, "12345675");
    // Exactly one question to the memory, although the recall fills Edit41 and seven other fields:
    // filling them must not set off another lookup.
    EXPECT_EQ(memory.asked, std::vector<std::string>{"12345675"});
    EXPECT_TRUE(f.ui.events.empty());  // nothing typed would be lost: no question
    const std::pair<Control, const char*> filled[] = {
        {Control::Edit1, "佐立電機"},      {Control::Edit2, "台北市"},
        {Control::Edit3, "王大明"},        {Control::Edit41, "12345675"},
        {Control::Edit4, "李小華"},        {Control::Edit5, "(02)2345-6789"},
        {Control::Edit6, "(02)2345-6780"}, {Control::Edit7, "a@b.tw"},
    };
    for (const auto& [c, v] : filled) EXPECT_EQ(f->text(c), v) << fieldInfo(c).name;
    // A ninth character looks the longer number up and finds nothing: the page stays.
    (void)f->edit(Control::Edit41, "123456751");
    EXPECT_EQ(memory.asked.back(), "123456751");
    EXPECT_EQ(f->text(Control::Edit1), "佐立電機");
}

// Two fields differ from the memory, yet a single question covers both, and its answer decides for
// both.
TEST(ChangeHook, TypedParticularsAreReplacedOnlyWhenTheUserSaysSo) {
    FakeMemory memory = rememberedApplicant();
    for (const bool replace : {false, true}) {
        Form f(Scheme::QMR1121);
        f->setChangeHook(fieldRulesHook(&memory));
        (void)f->setText(Control::Edit1, "新公司");
        (void)f->setText(Control::Edit2, "新竹市");
        f.ui.clear();
        // Has to be queued before the edit that asks. With an empty queue the window would answer
        // no.
        f.ui.answers.push_back(replace);
        (void)f->edit(Control::Edit41, "12345675");
        // The whole list is compared, so a second question, a page turn or a focus would fail
        // here.
        EXPECT_EQ(f.ui.events,
                  std::vector<UiEvent>{questionEvent(
                      "統一編號 12345675 已記憶的申請人資料與已輸入的不同,是否以記憶的資料取代?")});
        EXPECT_EQ(f->text(Control::Edit1), replace ? "佐立電機" : "新公司");
        EXPECT_EQ(f->text(Control::Edit2), replace ? "台北市" : "新竹市");
        // Fields still empty take the memory's values either way.
        EXPECT_EQ(f->text(Control::Edit3), "王大明");
        EXPECT_EQ(f->text(Control::Edit7), "a@b.tw");
    }
}

// Edit42 fills the site's Edit8 and Edit9 from the same entry that Edit41 uses for the applicant.
// The applicant has a different number here, so a value written to the wrong page would show.
TEST(ChangeHook, SiteNumberFillsOnlyAnEmptySiteAndNeverTheApplicant) {
    FakeMemory memory = rememberedApplicant();
    Form f(Scheme::QMR1121);
    f->setChangeHook(fieldRulesHook(&memory));
    (void)f->setText(Control::Edit1, "申請人");
    (void)f->setText(Control::Edit41, "99999999");
    (void)f->setText(Control::Edit42, "12345675");
    EXPECT_EQ(f->text(Control::Edit8), "佐立電機");
    EXPECT_EQ(f->text(Control::Edit9), "台北市");
    EXPECT_EQ(f->text(Control::Edit1), "申請人");
    EXPECT_EQ(f->text(Control::Edit41), "99999999");

    // One filled site field holds back the whole entry: Edit9 stays empty although the memory has
    // an address for it. The applicant's page differs, as its empty fields are filled in any case.
    Form g(Scheme::QMR1121);
    g->setChangeHook(fieldRulesHook(&memory));
    (void)g->setText(Control::Edit8, "已填廠名");
    (void)g->setText(Control::Edit42, "12345675");
    EXPECT_EQ(g->text(Control::Edit8), "已填廠名");
    EXPECT_EQ(g->text(Control::Edit9), "");
}

// The exception must not leave setText: the hook turns it into an error box with the exception's
// own text and answers Stop.
TEST(ChangeHook, UnreadableMemoryShowsItsMessageAndStops) {
    FakeMemory memory;
    memory.broken = true;
    Form f(Scheme::QMR1122);
    f->setChangeHook(fieldRulesHook(&memory));
    f.ui.clear();
    EXPECT_EQ(f->setText(Control::Edit41, "12345675"), Flow::Stop);
    EXPECT_EQ(f.ui.events, std::vector<UiEvent>{errorEvent("無法讀取申請人資料")});
}

}  // namespace
}  // namespace zuli::application
