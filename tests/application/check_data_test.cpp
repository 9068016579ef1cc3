/*
 * Checks the completeness test of an application in its two forms: checkData, which shows warnings
 * and stops at the first failure, and collectProblems, which returns the problems as a list and
 * shows nothing. Most tests are tables of cases: each case starts from a complete application,
 * makes a small change and states the expected failure and warnings. runCases puts both functions
 * through the same form and requires that they agree up to the first stopping problem. The last
 * tests look at the whole list, including what lies behind that first stop. Dates are judged
 * against a fixed clock, so results do not depend on the day of the run.
 */
#include "application/check_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/codelists.h"
#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::errorEvent;
using testing::focusEvent;
using testing::Form;
using testing::infoEvent;
using testing::plainEvent;
using testing::schemeName;
using testing::turnEvent;
using testing::UiEvent;

// ROC years count from 1911, so 2024 is year 113. The expiry cases are worked out from this day:
// 1130506 is yesterday, 1130606 is 30 days ahead and 1130607 is 31. Moving the clock means moving
// those dates too.
const calendar::FixedClock kClock({2024, 5, 7});  // ROC 1130507
constexpr auto A = Scheme::QMR1121;
constexpr auto B = Scheme::QMR1122;

// A complete application of the kind: every page the kind uses holds what it needs, and the
// pages it does not use are filled too, so that a case changes one thing only.
std::unique_ptr<Form> completeApplication(Scheme scheme, int kind) {
    auto f = std::make_unique<Form>(scheme);
    FormState& s = f->form;
    s.selectApplyKind(kind);
    s.radBtn();
    testing::fillCompleteApplication(s);
    return f;
}

// The failure a case must end in. Page and focus are empty when the message itself names a list
// row, or when the refusal belongs to no single field; then no page turn and no focus change may
// be shown either.
struct Expected {
    std::string message;
    BoxKind box;
    std::optional<Page> page;
    std::optional<Control> focus;
};

// One row of a test table. Warnings do not stop the check, so a case can have warnings and still
// pass; they are written as the events the user sees, in order.
struct Case {
    const char* name;
    Scheme scheme;
    int kind;
    // May be null, which leaves the complete application unchanged; runCases tests for that before
    // the call.
    std::function<void(FormState&)> change;
    std::optional<Expected> failure;     // none: the check passes
    std::vector<UiEvent> warnings = {};  // shown before the failure (or the pass)
};

// Turns a box kind into the event the recording UI stores for it. The Status case leaves the
// switch and shares the return at the end, so the function returns a value on every path while the
// switch still lists the kinds one by one.
UiEvent boxEvent(BoxKind box, const std::string& text) {
    switch (box) {
        case BoxKind::Error:
            return errorEvent(text);
        case BoxKind::Info:
            return infoEvent(text);
        case BoxKind::Plain:
            return plainEvent(text);
        case BoxKind::Status:
            break;
    }
    return testing::statusEvent(text);
}

// What the window is told for a problem, as showFailure tells it.
void render(std::vector<UiEvent>& out, const std::string& message, BoxKind box,
            std::optional<Page> page, std::optional<Control> focus) {
    // The order matters, since the event lists are compared element by element: first the box,
    // then the page turn, then the focus, with the last two left out when the problem names none.
    out.push_back(boxEvent(box, message));
    if (page) out.push_back(turnEvent(*page));
    if (focus) out.push_back(focusEvent(*focus));
}

// Runs each case on a fresh form and checks the result, the events shown and the form's state,
// then replays the collected problems to show that they would give the same events. Because a case
// states its full list of events, an extra or missing box fails it as well.
void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        // The cases share one loop, so a failed expectation would not say which row it came from
        // without this trace of scheme, kind and name.
        SCOPED_TRACE(std::string(schemeName(c.scheme)) + " kind " + std::to_string(c.kind) + ": " +
                     c.name);
        auto f = completeApplication(c.scheme, c.kind);
        if (c.change) c.change(f->form);
        // Filling and changing the form may have left events behind; they are dropped so that what
        // follows can be put down to the check alone.
        f->ui.clear();

        // Collected before checkData runs, because checkData turns pages and clears the status
        // line, and the list should describe the form as the case left it.
        const std::vector<CheckFailure> problems = collectProblems(f->form, kClock);
        EXPECT_TRUE(f->ui.events.empty()) << "collecting shows nothing";

        // Puts a text in the status line so that finding it empty afterwards proves that checkData
        // clears it. The events of this preparation are then thrown away.
        f->form.showStatus("earlier");
        f->ui.clear();
        const CheckResult result = checkData(f->form, kClock);
        EXPECT_EQ(f->form.statusText(), "");

        std::vector<UiEvent> expected = c.warnings;
        if (c.failure) {
            // A fatal assertion, because the lines below read through result.failure. It leaves
            // runCases, so the remaining cases of the table are not run after it fails.
            ASSERT_FALSE(result.passed());
            EXPECT_EQ(result.failure->message, c.failure->message);
            EXPECT_EQ(result.failure->box, c.failure->box);
            EXPECT_EQ(result.failure->page, c.failure->page);
            EXPECT_EQ(result.failure->focus, c.failure->focus);
            EXPECT_EQ(result.flow(), Flow::Stop);
            render(expected, c.failure->message, c.failure->box, c.failure->page, c.failure->focus);
            // The page turn among the events says what the UI was told; this also checks that the
            // form itself now counts the page as on screen.
            if (c.failure->page) {
                EXPECT_TRUE(f->form.onScreen(*c.failure->page));
            }
        } else {
            // The message is streamed when the expectation fails, and that is when a failure
            // exists to read it from.
            EXPECT_TRUE(result.passed()) << result.failure->message;
        }
        EXPECT_EQ(f->ui.shown(), expected);

        // Collecting mode: the same first stopping problem, the same warnings before it.
        const auto stop = std::find_if(problems.begin(), problems.end(),
                                       [](const CheckFailure& p) { return p.stops; });
        if (stop == problems.end()) {
            EXPECT_FALSE(result.failure.has_value());
        } else {
            // Compares the whole failure, not just its text, so the two functions must also agree
            // on the other details they report. The wrapping in an optional gives both sides the
            // same type.
            EXPECT_EQ(std::optional<CheckFailure>(*stop), result.failure);
        }
        std::vector<UiEvent> collected;
        // Replays the problems up to and including the first that stops. For the case "warning,
        // then refusal" that is the expiry warning and then the refusal. If nothing stops, stop
        // equals end and the whole list is replayed, which must then consist of the warnings.
        for (auto p = problems.begin(); p != problems.end() && p <= stop; ++p)
            render(collected, p->message, p->box, p->page, p->focus);
        EXPECT_EQ(collected, f->ui.shown());
    }
}

Expected info(const char* m, Page p, Control c) { return {m, BoxKind::Info, p, c}; }
Expected error(const char* m, Page p, Control c) { return {m, BoxKind::Error, p, c}; }
// For problems of a list row: the message carries the row number, so there is no page to turn to
// and no field to focus.
Expected rowProblem(const char* m) { return {m, BoxKind::Info, std::nullopt, std::nullopt}; }

// Builds a change that is applied later, when the case runs. It keeps the pointer and not a copy
// of the text, so the value must outlive the table; the string literals used here do. The flow
// that setText returns is of no interest to the cases.
auto set(Control c, const char* v) {
    return [c, v](FormState& s) { (void)s.setText(c, v); };
}
auto clearList(ListId id) {
    return [id](FormState& s) { s.list(id).clear(); };
}
// Joins several changes into one. The fold over the comma operator runs them from left to right,
// so a mode can be chosen before a row is altered. The changes are captured by copy because the
// result is called after this function has returned.
template <typename... F>
auto all(F... fs) {
    return [=](FormState& s) { (fs(s), ...); };
}
// The index counts from zero and its meaning depends on the scheme: 3 is 模式二加五 under QMR1121 and
// the fourth mode under QMR1122.
auto mode(int index) {
    return [index](FormState& s) { s.clickMode(index); };
}

// Two schemes with seven kinds each give 14 cases without a change. They are the baseline for the
// other tables: if one fails here, the failures of changed applications of that kind say little.
TEST(CheckData, CompleteApplicationsPassInEveryKind) {
    std::vector<Case> cases;
    for (Scheme s : {A, B})
        for (int kind = 1; kind <= 7; ++kind)
            cases.push_back({"complete", s, kind, nullptr, std::nullopt});
    runCases(cases);
}

// Cases with two gaps at once fix the order of the tests: with Edit3 and Edit1 both empty, the
// message must be the one for Edit1. Blanks are treated differently by field: "1234567 " has eight
// characters but counts as seven after trimming, while a company name of three blanks passes. The
// cases that pass matter as much, as they show which kinds and schemes skip a test.
TEST(CheckData, FirstPageAndApplicant) {
    runCases({
        // A change to an existing certificate needs that certificate's number.
        {"short number", A, 3, set(Control::MaskEdit2, "CI12345"),
         info("「原證書號碼」為必輸欄位!", Page::TabSheet1, Control::MaskEdit2)},
        {"prefix only", B, 6, set(Control::MaskEdit2, "V            "),
         info("「原證書號碼」為必輸欄位!", Page::TabSheet1, Control::MaskEdit2)},
        {"prefix only, kind 7", A, 7, set(Control::MaskEdit2, "CI"),
         info("「原證書號碼」為必輸欄位!", Page::TabSheet1, Control::MaskEdit2)},
        {"new application needs none", A, 1, set(Control::MaskEdit2, "CI"), std::nullopt},
        {"conversion needs none", B, 5, set(Control::MaskEdit2, ""), std::nullopt},
        {"number before institution", A, 2,
         all(set(Control::MaskEdit2, ""), set(Control::HiComboBox1, "")),
         info("「原證書號碼」為必輸欄位!", Page::TabSheet1, Control::MaskEdit2)},
        // A QMR1121 application goes to an accepting institution, which must be chosen; QMR1122
        // has none.
        {"no institution", A, 1, set(Control::HiComboBox1, ""),
         info("「受理機構」為必輸欄位!", Page::TabSheet1, Control::HiComboBox1)},
        {"no institution, kind 5", A, 5, set(Control::HiComboBox1, " "),
         info("「受理機構」為必輸欄位!", Page::TabSheet1, Control::HiComboBox1)},
        {"1122 has no institution", B, 1, set(Control::HiComboBox1, ""), std::nullopt},
        // The applicant's tax number comes before the applicant's other fields, trimmed.
        {"tax number of 7", A, 1, all(set(Control::Edit41, "1234567"), set(Control::Edit1, "")),
         info("「統一編號」至少輸入8碼!", Page::TabSheet14, Control::Edit41)},
        {"tax number 7 and a blank", B, 4, set(Control::Edit41, "1234567 "),
         info("「統一編號」至少輸入8碼!", Page::TabSheet14, Control::Edit41)},
        {"institution before applicant", A, 6,
         all(set(Control::Edit41, ""), set(Control::HiComboBox1, "")),
         info("「受理機構」為必輸欄位!", Page::TabSheet1, Control::HiComboBox1)},
        // The applicant's fields in form order; blanks count as filled.
        {"company name", A, 1, all(set(Control::Edit3, ""), set(Control::Edit1, "")),
         info("「公司或營業所名稱」為必輸入欄位!", Page::TabSheet14, Control::Edit1)},
        {"company name of blanks", A, 1, set(Control::Edit1, "   "), std::nullopt},
        {"address", B, 2, set(Control::Edit2, ""),
         info("「地址」為必輸入欄位!", Page::TabSheet14, Control::Edit2)},
        {"manager", A, 5, set(Control::Edit3, ""),
         info("「負責人」為必輸入欄位!", Page::TabSheet14, Control::Edit3)},
        {"contact", B, 7, set(Control::Edit4, ""),
         info("「聯絡人」為必輸入欄位!", Page::TabSheet14, Control::Edit4)},
        {"telephone", A, 3, set(Control::Edit5, ""),
         info("「電話號碼」為必輸入欄位!", Page::TabSheet14, Control::Edit5)},
        {"fax and mails are optional", B, 1,
         all(set(Control::Edit6, ""), set(Control::Edit7, ""), set(Control::Edit_c_email, "")),
         std::nullopt},
        {"English name after a Korean issuer", A, 1,
         all(set(Control::HCodeBox2, "KR-KFQ"), set(Control::Edit_companyeng, "")),
         info("英文「公司或營業所名稱」為必輸入欄位!", Page::TabSheet14, Control::Edit_companyeng)},
        {"no English names after a Taiwanese issuer", B, 1,
         all(set(Control::HCodeBox2, "TW-SGS"), set(Control::Edit_companyeng, ""),
             set(Control::EDIT12, "")),
         std::nullopt},
    });
}

// The rows of the site list are tested for kind 1 under certain modes, and here the mode has to be
// set along with the gap. The columns concerned are 5 for the issuer, 6 for the certificate number
// and 7 for the validity, counted from 1 as the rows are. The same gap under another mode, or in
// an application of kind 2, must pass.
TEST(CheckData, ApplicationData) {
    runCases({
        // A new application names at least one production site.
        {"no sites", A, 1, clearList(ListId::AdvSG1),
         info("「生產廠場」至少輸入一筆資料", Page::TabSheet5, Control::Edit42)},
        {"no sites 1122", B, 1, clearList(ListId::AdvSG1),
         info("「生產廠場」至少輸入一筆資料", Page::TabSheet5, Control::Edit42)},
        {"extension needs no site", A, 3, clearList(ListId::AdvSG1), std::nullopt},
        {"filing needs no site", B, 7, clearList(ListId::AdvSG1), std::nullopt},
        // The quality-system columns of every site under the modes that rely on them; the message
        // names the row, so no page or field is given.
        {"mode one needs no issuer", A, 1,
         [](FormState& s) { s.list(ListId::AdvSG1).setCell(5, 1, ""); }, std::nullopt},
        {"模式二加四 needs the issuer", A, 1,
         all(mode(2), [](FormState& s) { s.list(ListId::AdvSG1).setCell(5, 1, " "); }),
         rowProblem("「生產廠場」的第1筆資料的「品管證書核發機構」為必輸入欄位!")},
        {"second row's number", A, 1,
         all(mode(4),
             [](FormState& s) {
                 // The fifth cell, column 5 in setCell's counting, holds an issuer and the sixth
                 // is empty. So row 2 gets past the issuer test and stops at the certificate
                 // number, which shows that the check does not end with the first row.
                 s.list(ListId::AdvSG1)
                     .appendRow({"", "TW", "二廠", "台南市", "TW-BSI", "", "", "", ""});
             }),
         rowProblem("「生產廠場」的第2筆資料的「品管系統驗證證書編號」為必輸入欄位!")},
        {"1122 fourth mode, validity", B, 1,
         all(mode(3), [](FormState& s) { s.list(ListId::AdvSG1).setCell(7, 1, ""); }),
         rowProblem("「生產廠場」的第1筆資料的「有效日期」為必輸入欄位!")},
        {"1122 third mode, issuer", B, 1,
         all(mode(2), [](FormState& s) { s.list(ListId::AdvSG1).setCell(5, 1, ""); }),
         rowProblem("「生產廠場」的第1筆資料的「品管證書核發機構」為必輸入欄位!")},
        {"模式二加七 needs none", A, 1,
         all(mode(5), [](FormState& s) { s.list(ListId::AdvSG1).setCell(6, 1, ""); }),
         std::nullopt},
        {"only new applications test the rows", A, 2,
         all(mode(2), [](FormState& s) { s.list(ListId::AdvSG1).setCell(5, 1, ""); }),
         std::nullopt},
        // The product's fields, its English name (EDIT12) first.
        {"English product name before model", A, 3,
         all(set(Control::Edit13, ""), set(Control::EDIT12, "")),
         info("「英文名稱」為必輸入欄位!", Page::TabSheet6, Control::EDIT12)},
        {"model", B, 6, set(Control::Edit13, ""),
         info("「主型式」為必輸入欄位!", Page::TabSheet6, Control::Edit13)},
        {"Chinese product name", A, 7, set(Control::Edit11, ""),
         info("「中文名稱」為必輸入欄位!", Page::TabSheet6, Control::Edit11)},
        {"sites before product", A, 1, all(set(Control::Edit11, ""), clearList(ListId::AdvSG1)),
         info("「生產廠場」至少輸入一筆資料", Page::TabSheet5, Control::Edit42)},
        // Each scheme's own product list: commodity codes (QMR1121), categories (QMR1122).
        {"commodity codes", A, 2, clearList(ListId::AdvSG2),
         info("「商品號列」至少輸入一筆資料", Page::TabSheet7, Control::MaskEdit12)},
        {"product categories", B, 3, clearList(ListId::AdvSG2_1),
         info("「產品名稱」至少輸入一筆資料", Page::TabSheet4, Control::HCodeBox5)},
        {"1121 ignores categories", A, 1, clearList(ListId::AdvSG2_1), std::nullopt},
        {"1122 ignores commodity codes", B, 1, clearList(ListId::AdvSG2), std::nullopt},
        {"1122 重新申請 keeps page 三", B, 4, clearList(ListId::AdvSG2_1),
         info("「產品名稱」至少輸入一筆資料", Page::TabSheet4, Control::HCodeBox5)},
        // Adding series models (kind 2) means listing them.
        {"series for added models", A, 2, clearList(ListId::AdvSG3),
         info("「系列型號」至少輸入一筆資料", Page::TabSheet8, Control::Edit14)},
        {"series 1122", B, 2, clearList(ListId::AdvSG3),
         info("「系列型號」至少輸入一筆資料", Page::TabSheet8, Control::Edit14)},
        {"no series needed for a new application", A, 1, clearList(ListId::AdvSG3), std::nullopt},
        {"no series needed for an authorisation", A, 4, clearList(ListId::AdvSG3), std::nullopt},
        {"conversion: page 三 not in use", A, 5,
         all(clearList(ListId::AdvSG1), clearList(ListId::AdvSG2), set(Control::Edit11, "")),
         std::nullopt},
    });
}

TEST(CheckData, StoredValuesTheirMasksCannotShow) {
    // Unlike rowProblem this expects an error box, but it also gives no page or field, since the
    // message names the row.
    const auto rowError = [](const char* m) {
        return Expected{m, BoxKind::Error, std::nullopt, std::nullopt};
    };
    // Adds a row with one cell behind the row that the complete application already has, which is
    // why the expected messages speak of row 2.
    const auto append = [](ListId id, const char* cell) {
        return [id, cell](FormState& s) { s.list(id).appendRow({cell}); };
    };
    runCases({
        // Read from a file: the masks would cut them on screen, so the check says what is wrong.
        {"applicant code, a letter first", A, 1, set(Control::MaskEdit1, "A1234"),
         error("「申請人代碼」的「A1234」第 1 碼應為數字!", Page::TabSheet1, Control::MaskEdit1)},
        {"only a new application saves the code", A, 3, set(Control::MaskEdit1, "A1234"),
         std::nullopt},
        {"certificate number too long", B, 3, set(Control::MaskEdit2, "V1234567890123"),
         error("「原證書號碼」的「V1234567890123」超過 13 碼!", Page::TabSheet1,
               Control::MaskEdit2)},
        {"conversion's applicant code", B, 5, set(Control::MaskEdit10, "AB-2C"),
         error("「申請代碼」的「AB-2C」第 3 碼應為英文字母或數字!", Page::TabSheet13,
               Control::MaskEdit10)},
        {"commodity code row, without its separators", A, 1,
         append(ListId::AdvSG2, "8418.A0.10.00.1-"),
         rowError("「商品號列」第 2 筆的「8418A010001」第 5 碼應為數字!")},
        {"converted certificate row", A, 5, append(ListId::AdvSG7, "CIX2345678901"),
         rowError("「原證書號碼」第 2 筆的「CIX2345678901」第 3 碼應為數字!")},
    });
}

// Each kind brings its own fourth page, and the same gap must go unnoticed in a kind that does not
// use that page. The tax number of the authorised party has one message but two boxes: left empty
// it gives an Info box, with seven digits an Error box, so the box kind is what tells the two
// tests apart. Blanks count as empty for the filing reason and telephone. The date 1130230 has the
// right length but names 30 February, and must be refused.
TEST(CheckData, PagesFour) {
    runCases({
        // A change of case data lists what changes.
        {"case changes", A, 6, clearList(ListId::AdvSG6),
         info("「案件資料變更」至少輸入一筆資料", Page::TabSheet3, Control::HCodeBox4)},
        {"kind 6 needs no series but its case changes", B, 6,
         all(clearList(ListId::AdvSG3), clearList(ListId::AdvSG6)),
         info("「案件資料變更」至少輸入一筆資料", Page::TabSheet3, Control::HCodeBox4)},
        {"case changes not in use", A, 7, clearList(ListId::AdvSG6), std::nullopt},
        // A filing states its reason and a contact; blanks alone are no answer.
        {"filing reason of blanks", A, 7, set(Control::Memo1, "   "),
         info("「核備原因」為必輸入欄位!", Page::TabSheet11, Control::Memo1)},
        {"filing contact", B, 7, set(Control::Edit21, ""),
         info("「聯絡人」為必輸入欄位!", Page::TabSheet11, Control::Edit21)},
        {"filing telephone", A, 7, set(Control::Edit22, " "),
         info("「聯絡電話」為必輸入欄位!", Page::TabSheet11, Control::Edit22)},
        {"filing fax optional", B, 7, set(Control::Edit30, ""), std::nullopt},
        // An authorisation (QMR1121 kind 4) names the authorised party in full.
        {"authorised name", A, 4, set(Control::Edit23, ""),
         info("「公司或營業所名稱」為必輸入欄位!", Page::TabSheet12, Control::Edit23)},
        {"authorised address", A, 4, set(Control::Edit24, ""),
         info("「地址」為必輸入欄位!", Page::TabSheet12, Control::Edit24)},
        {"authorised telephone", A, 4, set(Control::Edit26, ""),
         info("「電話」為必輸入欄位!", Page::TabSheet12, Control::Edit26)},
        {"authorised mail", A, 4, set(Control::Edit29, ""),
         info("「電子郵件」為必輸入欄位!", Page::TabSheet12, Control::Edit29)},
        {"empty tax number found by the walk", A, 4,
         all(set(Control::Edit43, ""), set(Control::Edit45, "")),
         info("「統一編號」至少輸入八碼!", Page::TabSheet12, Control::Edit43)},
        {"product name", A, 4, set(Control::Edit45, ""),
         info("「商品名稱」為必輸入欄位!", Page::TabSheet12, Control::Edit45)},
        {"short tax number", A, 4, set(Control::Edit43, "1234567"),
         error("「統一編號」至少輸入八碼!", Page::TabSheet12, Control::Edit43)},
        {"no authorisation date", A, 4, set(Control::MaskEdit8, ""),
         error("「授權範圍」日期格式不正確!", Page::TabSheet12, Control::MaskEdit8)},
        {"no such day", A, 4, set(Control::MaskEdit8, "1130230"),
         error("「授權範圍」日期格式不正確!", Page::TabSheet12, Control::MaskEdit8)},
        {"date with a blank", A, 4, set(Control::MaskEdit8, "113123 "),
         error("「授權範圍」日期格式不正確!", Page::TabSheet12, Control::MaskEdit8)},
        {"1122 重新申請 has no authorised party", B, 4,
         all(set(Control::Edit23, ""), set(Control::MaskEdit8, "")), std::nullopt},
        // A certificate conversion names the surviving company and the certificates.
        {"surviving name", A, 5, set(Control::Edit32, ""),
         info("「名稱」為必輸入欄位!", Page::TabSheet13, Control::Edit32)},
        {"surviving telephone", B, 5, set(Control::Edit35, ""),
         info("「電話號碼」為必輸入欄位!", Page::TabSheet13, Control::Edit35)},
        {"surviving mail", B, 5, set(Control::Edit38, ""),
         info("「電子郵件」為必輸入欄位!", Page::TabSheet13, Control::Edit38)},
        {"surviving tax number", A, 5, set(Control::Edit44, "1234567"),
         info("「統一編號」為必須輸入欄位!", Page::TabSheet13, Control::Edit44)},
        {"applicant code not tested", B, 5, set(Control::MaskEdit10, ""), std::nullopt},
        {"converted certificates", A, 5, clearList(ListId::AdvSG7),
         info("「轉換證書」至少輸入一筆資料", Page::TabSheet13, Control::MaskEdit3)},
        {"converted certificates 1122", B, 5, clearList(ListId::AdvSG7),
         info("「轉換證書」至少輸入一筆資料", Page::TabSheet13, Control::MaskEdit3)},
        {"conversion page not in use", A, 1,
         all(clearList(ListId::AdvSG7), set(Control::Edit32, "")), std::nullopt},
    });
}

// Covers the site being entered, as opposed to the rows already in the list. The order is part of
// what is tested: an expired date together with a missing company name gives the company name
// alone, without the expiry warning, because gaps are tested first. After that comes the date and
// then the issuer, so a malformed date hides the refusal, while an expired one is warned about and
// the refusal still follows.
TEST(CheckData, ProductionSiteEntry) {
    const char* fmt = "「有效期限」日期格式不正確!";
    const char* refused =
        "品管證書核發機構所核發之品管證書非本局認可範圍，請逕與品管證書核發機構聯繫或逕洽本局";
    // Sets the three things the refusal depends on: the mode, a site in Taiwan and an issuer from
    // elsewhere. The cases vary the mode index: 2 and 3 are refused under QMR1121 and 4 is not.
    const auto foreignIssuer = [](int modeIndex) {
        return all(mode(modeIndex), set(Control::HCodeBox3, "TW"),
                   set(Control::HCodeBox2, "JP-JQA"));
    };
    runCases({
        // The validity of a site's quality certificate: a malformed date stops, a near or past
        // expiry only warns.
        {"malformed validity", A, 1, set(Control::MaskEdit5, "113060"),
         error(fmt, Page::TabSheet5, Control::MaskEdit5)},
        {"malformed validity, kind 3", B, 3, set(Control::MaskEdit5, "1131301"),
         error(fmt, Page::TabSheet5, Control::MaskEdit5)},
        {"expired: warned, not stopped",
         A,
         1,
         set(Control::MaskEdit5, "1130506"),
         std::nullopt,
         {errorEvent("ISO證書已過期，請重新填寫!")}},
        {"today: one-month warning",
         B,
         2,
         set(Control::MaskEdit5, "1130507"),
         std::nullopt,
         {errorEvent("ISO證書有效期限最好為一個月以上，以免ISO證書過期無法進行印證")}},
        {"today + 30: one-month warning",
         A,
         6,
         set(Control::MaskEdit5, "1130606"),
         std::nullopt,
         {errorEvent("ISO證書有效期限最好為一個月以上，以免ISO證書過期無法進行印證")}},
        {"today + 31: silent", B, 1, set(Control::MaskEdit5, "1130607"), std::nullopt},
        {"empty entry: silent", A, 1, set(Control::MaskEdit5, ""), std::nullopt},
        {"gaps come before the entry", A, 1,
         all(set(Control::MaskEdit5, "1130506"), set(Control::Edit1, "")),
         info("「公司或營業所名稱」為必輸入欄位!", Page::TabSheet14, Control::Edit1)},
        // A foreign issuer's certificate for a Taiwanese site is refused under the modes that
        // rely on it.
        {"foreign issuer, 模式二加四", A, 1, foreignIssuer(2),
         Expected{refused, BoxKind::Error, std::nullopt, std::nullopt}},
        {"foreign issuer, 模式二加五", A, 3, foreignIssuer(3),
         Expected{refused, BoxKind::Error, std::nullopt, std::nullopt}},
        {"foreign issuer, 模式二加六", A, 1, foreignIssuer(4), std::nullopt},
        {"foreign issuer, 1122 fourth mode", B, 1, foreignIssuer(3),
         Expected{refused, BoxKind::Error, std::nullopt, std::nullopt}},
        {"Taiwanese issuer", A, 1,
         all(mode(2), set(Control::HCodeBox3, "JP"), set(Control::HCodeBox2, "TW-SGS")),
         std::nullopt},
        {"warning, then refusal",
         A,
         1,
         all(foreignIssuer(2), set(Control::MaskEdit5, "1130506")),
         Expected{refused, BoxKind::Error, std::nullopt, std::nullopt},
         {errorEvent("ISO證書已過期，請重新填寫!")}},
        {"malformed date before refusal", A, 1,
         all(foreignIssuer(2), set(Control::MaskEdit5, "11305")),
         error(fmt, Page::TabSheet5, Control::MaskEdit5)},
        // A conversion does not use the production-site entry: leftovers there do not count.
        {"conversion ignores a malformed entry date", A, 5, set(Control::MaskEdit5, "113060"),
         std::nullopt},
        {"conversion ignores an expired entry date", B, 5, set(Control::MaskEdit5, "1010101"),
         std::nullopt},
        {"conversion ignores a refused entry", A, 5, foreignIssuer(2), std::nullopt},
    });
}

// Reduces the problems to their texts so that a whole list can be compared at once, order
// included. Pages, fields and rows are not covered by this and are checked separately where they
// matter.
std::vector<std::string> messagesOf(const std::vector<CheckFailure>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.message);
    return out;
}

// An untouched QMR1121 form must yield all twelve gaps in the order of the check. None of them is
// a mere warning, so the failure checkData stops at has to be the first of the list.
TEST(CollectProblems, EveryGapOfAnEmptyFormInOrder) {
    Form f(A);
    const auto problems = collectProblems(f.form, kClock);
    const std::vector<std::string> expected{
        "「受理機構」為必輸欄位!",
        "「統一編號」至少輸入8碼!",  // once: the walk's repeat for Edit41 is dropped
        "「公司或營業所名稱」為必輸入欄位!", "「地址」為必輸入欄位!",
        "「負責人」為必輸入欄位!",           "「聯絡人」為必輸入欄位!",
        "「電話號碼」為必輸入欄位!",         "「生產廠場」至少輸入一筆資料",
        "「英文名稱」為必輸入欄位!",         "「主型式」為必輸入欄位!",
        "「中文名稱」為必輸入欄位!",         "「商品號列」至少輸入一筆資料",
    };
    EXPECT_EQ(messagesOf(problems), expected);
    // Fatal, because calling front() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty());
    const auto first = checkData(f.form, kClock);
    EXPECT_EQ(first.failure, problems.front());
}

// Shows that collecting goes on after the first bad cell, both along a row and down the list. Row
// 1 lacks its certificate number, and the added row 2 lacks issuer, number and validity, which
// makes four problems in row order and then column order.
TEST(CollectProblems, EveryRowAndColumnOfTheSites) {
    auto f = completeApplication(B, 1);
    f->form.clickMode(2);
    DetailList& sites = f->form.list(ListId::AdvSG1);
    sites.setCell(6, 1, "");
    sites.appendRow({"", "TW", "二廠", "台南市", "", "", "", "", ""});
    const auto problems = collectProblems(f->form, kClock);
    const std::vector<std::string> expected{
        "「生產廠場」的第1筆資料的「品管系統驗證證書編號」為必輸入欄位!",
        "「生產廠場」的第2筆資料的「品管證書核發機構」為必輸入欄位!",
        "「生產廠場」的第2筆資料的「品管系統驗證證書編號」為必輸入欄位!",
        "「生產廠場」的第2筆資料的「有效日期」為必輸入欄位!",
    };
    // Fatal, since the checks below index into the list and rely on its four entries.
    ASSERT_EQ(messagesOf(problems), expected);
    for (const auto& p : problems) {
        // With no page or field given, the list and the row number are what lead to the faulty
        // cell. Rows count from 1, as in the message text.
        EXPECT_EQ(p.list, ListId::AdvSG1);
        EXPECT_FALSE(p.page.has_value());
        EXPECT_FALSE(p.focus.has_value());
    }
    EXPECT_EQ(problems[0].row, 1u);
    EXPECT_EQ(problems[3].row, 2u);
}

// An empty conversion gives six gaps of the applicant, eight of the surviving company and the
// missing certificates. The texts for address, manager, telephone and contact occur twice because
// they belong to different fields, so dropping repeats must not go by the message alone. QMR1122
// is used here, so no accepting institution is asked for.
TEST(CollectProblems, ConversionWithItsOwnRepeatDropped) {
    Form f(B);
    f->clickKindButton(KindButton::RadioButton3);
    const auto problems = collectProblems(f.form, kClock);
    const std::vector<std::string> expected{
        "「統一編號」至少輸入8碼!",     "「公司或營業所名稱」為必輸入欄位!",
        "「地址」為必輸入欄位!",        "「負責人」為必輸入欄位!",
        "「聯絡人」為必輸入欄位!",      "「電話號碼」為必輸入欄位!",
        "「名稱」為必輸入欄位!",        "「地址」為必輸入欄位!",
        "「負責人」為必輸入欄位!",      "「電話號碼」為必輸入欄位!",
        "「傳真號碼」為必輸入欄位!",    "「聯絡人」為必輸入欄位!",
        "「電子郵件」為必輸入欄位!",    "「統一編號」為必須輸入欄位!",
        "「轉換證書」至少輸入一筆資料",
    };
    ASSERT_EQ(messagesOf(problems), expected);
    // Equal texts cannot show which company is meant, so the pages do: entry 1 is the applicant's
    // name, and entry 6, after the six applicant gaps, is the first field of the surviving
    // company.
    EXPECT_EQ(problems[1].page, Page::TabSheet14);
    EXPECT_EQ(problems[6].page, Page::TabSheet13);
    EXPECT_EQ(problems[6].focus, Control::Edit32);
}

}  // namespace
}  // namespace zuli::application
