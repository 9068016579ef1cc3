// Kinds, modes, pages and the rules that tie the production-site entry together.

#include <gtest/gtest.h>

#include "application/messages.h"
#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::errorEvent;
using testing::Form;
using testing::questionEvent;
using testing::RecordingUi;
using enum Page;
using enum Control;
using B = KindButton;

// Drives the form state without a real window: kind buttons, sub-kind items, modes and field texts
// are applied, and the resulting pages, captions, required marks and recorded messages are
// compared. Kind and sub-kind decide the top pages; the mode decides the quality fields, some
// captions and whether an issuer and a site may go together. Earlier selections can leave traces
// in later ones, so the table tests build a new form for each case. The schemes share these rules
// only in part, so a test either loops over kSchemes or names its scheme.
constexpr Scheme kSchemes[] = {Scheme::QMR1121, Scheme::QMR1122};

TEST(StartUp, EmptyWindowOfEachScheme) {
    for (Scheme s : kSchemes) {
        SCOPED_TRACE(testing::schemeName(s));
        // The Form fixture clears its recorder after construction, so start-up messages would be
        // lost there. A bare FormState on its own recorder keeps them for the check.
        RecordingUi ui;
        FormState f(s, ui);
        EXPECT_TRUE(ui.shown().empty());  // start-up shows nothing
        Form form(s);
        EXPECT_EQ(form.shownTopPages(), (std::set<Page>{TabSheet1, TabSheet14, TabSheet2}));
        EXPECT_EQ(f.activePage(PageControl::PageControl1), TabSheet1);
        EXPECT_EQ(f.pageShown(TabSheet7), s == Scheme::QMR1121);
        EXPECT_EQ(f.pageShown(TabSheet4), s == Scheme::QMR1122);
        EXPECT_EQ(f.ApplyKind(), 1);
        EXPECT_EQ(f.record().module(), 1);
        EXPECT_TRUE(f.modeGroupShown());
        EXPECT_TRUE(f.printAttachmentsEnabled());
        EXPECT_TRUE(f.enabled(MaskEdit1));
        EXPECT_FALSE(f.enabled(MaskEdit2));
        EXPECT_FALSE(f.radioGroup1Enabled());
        // An untouched empty issuer is not the same state as an emptied one: here three of the
        // four English names are optional, while the IssuerCountry test needs all four required
        // once a chosen issuer is emptied.
        for (Control c :
             {HCodeBox2, Edit10, MaskEdit5, Edit_companyeng, Edit_factoryename, Edit_facaddename})
            EXPECT_FALSE(f.required(c)) << fieldInfo(c).name;
        EXPECT_TRUE(f.required(EDIT12));
        EXPECT_EQ(f.required(HiComboBox1), s == Scheme::QMR1121);
        EXPECT_EQ(f.visible(HiComboBox1), s == Scheme::QMR1121);
        EXPECT_FALSE(f.visible(HCodeBox6));
        EXPECT_EQ(f.text(HiComboBox1), "");
        // The two certificate numbers start differently: MaskEdit3 already holds the prefix form,
        // while MaskEdit2 holds the empty number until a prefix is put into it.
        EXPECT_EQ(f.text(MaskEdit2), emptyApplyNo(s));
        EXPECT_EQ(f.text(MaskEdit3), prefixFilledCertNumber(s));
        EXPECT_EQ(f.label15(), s == Scheme::QMR1121 ? "品管證書核發機構" : "工廠檢查機構");
        EXPECT_EQ(f.list(ListId::AdvSG1).heading(6),
                  s == Scheme::QMR1121 ? "品管系統驗證證書編號" : "工廠檢查報告編號");
        EXPECT_EQ(f.statusText(), "");
    }
}

TEST(PageSetByKind, EachSelectionInEachScheme) {
    struct Case {
        Scheme scheme;
        B button;
        int subKind;  // clicked after the button when >= 0
        std::set<Page> pages;
    };
    const std::set<Page> base{TabSheet1, TabSheet14};
    // Copies base for each call, so the pages added for one case do not reach the next.
    const auto with = [&](std::initializer_list<Page> more) {
        auto s = base;
        s.insert(more);
        return s;
    };
    const Case cases[] = {
        {Scheme::QMR1121, B::RadioButton1, -1, with({TabSheet2})},
        {Scheme::QMR1121, B::RadioButton2, 0, with({TabSheet2})},
        {Scheme::QMR1121, B::RadioButton2, 1, with({TabSheet2})},
        {Scheme::QMR1121, B::RadioButton2, 2, with({TabSheet2, TabSheet3})},
        {Scheme::QMR1121, B::RadioButton2, 3, with({TabSheet2, TabSheet11})},
        {Scheme::QMR1121, B::RadioButton2, 4, with({TabSheet2, TabSheet12})},
        {Scheme::QMR1121, B::RadioButton3, -1, with({TabSheet13})},
        {Scheme::QMR1122, B::RadioButton2, 3, with({TabSheet2, TabSheet11})},
        {Scheme::QMR1122, B::RadioButton3, -1, with({TabSheet13})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::schemeName(c.scheme) + std::string(" sub-kind ") +
                     std::to_string(c.subKind));
        // A new form per case matters here, because some selections leave the pages as the
        // previous selection set them.
        Form f(c.scheme);
        f->clickKindButton(c.button);
        if (c.subKind >= 0) f->clickSubKind(c.subKind);
        EXPECT_EQ(f.shownTopPages(), c.pages);
    }
}

// Item 4 shows TabSheet12 under QMR1121, but under QMR1122 it gives kind 4 and changes no page.
// TabSheet3, brought in by item 2, therefore stays, and it stays again when item -1 gives kind 0.
TEST(PageSetByKind, ReapplicationAndNoItemKeepThePreviousPages) {
    Form f(Scheme::QMR1122);
    f->clickKindButton(B::RadioButton2);
    f->clickSubKind(2);  // 證書資料變更
    f->clickSubKind(4);  // 重新申請
    EXPECT_EQ(f->ApplyKind(), 4);
    EXPECT_EQ(f.shownTopPages(), (std::set<Page>{TabSheet1, TabSheet14, TabSheet2, TabSheet3}));
    f->clickSubKind(-1);
    EXPECT_EQ(f->ApplyKind(), 0);
    EXPECT_EQ(f.shownTopPages(), (std::set<Page>{TabSheet1, TabSheet14, TabSheet2, TabSheet3}));
}

TEST(PageSetByKind, HidingTheActivePageMovesToTheNextTab) {
    Form f(Scheme::QMR1121);
    f->clickKindButton(B::RadioButton2);
    f->clickSubKind(2);
    f->showPage(TabSheet3);
    f->clickSubKind(1);  // TabSheet3 hidden while on screen
    EXPECT_FALSE(f->pageShown(TabSheet3));
    // The checks do not fix which tab is reached, only that the active page is no longer TabSheet3
    // and is itself shown.
    EXPECT_NE(f->activePage(PageControl::PageControl1), TabSheet3);
    EXPECT_TRUE(f->pageShown(f->activePage(PageControl::PageControl1)));
}

TEST(ModeGroupAndAttachments, TheTwoHandlersDisagreeOnItems1To4) {
    struct Case {
        const char* what;
        std::vector<int> steps;  // >= 10: kind button (10 + index), else a sub-kind item click
        bool modeShown;
        bool attachments;
    };
    // The sub-kind item outlives a change of kind button. In {11, 4, 10, 11} item 4 is clicked,
    // RadioButton1 is pressed and RadioButton2 is pressed again, so the last handler to run is the
    // button's, with item 4 still chosen; {11, 4} ends in the item's own handler. The same final
    // selection thus gives a hidden mode group in one case and a shown one in the other.
    const Case cases[] = {
        {"sub-kind click item 4", {11, 4}, true, true},
        {"kind button with item 4", {11, 4, 10, 11}, false, true},
        {"sub-kind click item 2", {11, 2}, false, true},
        {"kind button with item 2", {11, 2, 10, 11}, false, false},
        {"conversion with item 0", {12}, true, true},
        {"conversion with item 2", {11, 2, 10, 12}, false, false},
        {"back to new", {11, 2, 10}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f(Scheme::QMR1121);
        for (int step : c.steps) {
            // The cast relies on the enumerators being numbered from 0 in button order, so 11
            // becomes RadioButton2 and 12 becomes RadioButton3.
            if (step >= 10)
                f->clickKindButton(static_cast<B>(step - 10));
            else
                f->clickSubKind(step);
        }
        EXPECT_EQ(f->modeGroupShown(), c.modeShown);
        EXPECT_EQ(f->printAttachmentsEnabled(), c.attachments);
    }
}

TEST(ModeRules, QualityFieldsRequiredForModeIndexes2To4) {
    for (Scheme s : kSchemes) {
        Form f(s);
        // The number of modes comes from the scheme's own texts. QMR1122 has four, indexes 0 to 3,
        // so index 4 is never clicked there. The run starts at -1, no mode, which must leave the
        // three fields optional.
        const int modes = static_cast<int>(schemeTexts(s).modeItems.size());
        for (int m = -1; m < modes; ++m) {
            f->clickMode(m);
            const bool req = m >= 2 && m <= 4;
            for (Control c : {HCodeBox2, Edit10, MaskEdit5}) EXPECT_EQ(f->required(c), req) << m;
        }
    }
}

TEST(ModeRules, Qmr1122LabelsHeadingsAndSubMode) {
    Form f(Scheme::QMR1122);
    // Index 2 settles the wording by itself: the labels and the list heading change to the quality
    // certificate and no sub-mode is offered.
    f->clickMode(2);
    EXPECT_EQ(f->label15(), "品管證書機構");
    EXPECT_EQ(f->label16(), "品管證書編號");
    EXPECT_EQ(f->list(ListId::AdvSG1).heading(5), "品管證書機構");
    EXPECT_FALSE(f->subModeShown());

    // At index 3 the wording also depends on the code in HCodeBox6. While that is empty the issuer
    // label is the factory inspection one, so the label left by index 2 has to be replaced.
    f->clickMode(3);
    EXPECT_EQ(f->label15(), "工廠檢查機構");
    EXPECT_TRUE(f->subModeShown());
    EXPECT_TRUE(f->visible(HCodeBox6));
    (void)f->setText(HCodeBox6, "02");
    // Code 02 selects the quality certificate wording, and the list heading must follow the label;
    // code 01 below goes back to factory inspection.
    EXPECT_EQ(f->label16(), "品管證書編號");
    EXPECT_EQ(f->list(ListId::AdvSG1).heading(6), "品管證書編號");
    (void)f->setText(HCodeBox6, "01");
    EXPECT_EQ(f->label15(), "工廠檢查機構");

    f->clickMode(0);  // hiding keeps the sub-mode's code
    EXPECT_FALSE(f->subModeShown());
    EXPECT_EQ(f->text(HCodeBox6), "01");
    // Mode rules only ever read the mode index, shown group or not.
    f->clickKindButton(B::RadioButton2);
    f->clickSubKind(1);
    EXPECT_FALSE(f->modeGroupShown());
    f->clickMode(2);
    EXPECT_TRUE(f->required(HCodeBox2));
}

TEST(ModeRules, Qmr1121LabelsNeverChange) {
    Form f(Scheme::QMR1121);
    // Both triggers that change the captions under QMR1122, mode index 2 and sub-mode code 02, are
    // applied here, and the start-up captions must survive them.
    f->clickMode(2);
    (void)f->setText(HCodeBox6, "02");
    EXPECT_EQ(f->label15(), "品管證書核發機構");
    EXPECT_EQ(f->label16(), "品管系統驗證證書編號");
    EXPECT_FALSE(f->subModeShown());
}

TEST(IssuerCountry, TakenFromTheIssuerCodeAndDrivesTheEnglishNames) {
    struct Case {
        const char* issuer;
        const char* country;
        const char* countryName;
        bool englishRequired;
    };
    // The country is the part of the issuer code before the hyphen, so KR-KFQ gives KR. English
    // names become optional only for TW; an empty issuer gives an empty country, which counts as
    // not TW.
    const Case cases[] = {
        {"KR-KFQ", "KR", "南韓", true},
        {"UK-BSI", "UK", "", true},  // not in the country list, the code stands
        {"TW-SGS", "TW", "台灣,中華民國", false},
        {"", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.issuer);
        // Starting from a TW issuer makes the English names optional first, so a case that expects
        // them required has to see the change happen.
        Form f(Scheme::QMR1121);
        (void)f->setText(HCodeBox2, "TW-ETC");  // start from a Taiwanese issuer
        EXPECT_EQ(f->setText(HCodeBox2, c.issuer), Flow::Go);
        EXPECT_EQ(f->text(HCodeBox_Orgcountry), c.country);
        EXPECT_EQ(f->shownName(HCodeBox_Orgcountry), c.countryName);
        for (Control e : {Edit_companyeng, EDIT12, Edit_factoryename, Edit_facaddename})
            EXPECT_EQ(f->required(e), c.englishRequired) << fieldInfo(e).name;
    }
}

TEST(Recognition, RuleSevenWithItsFiveConditions) {
    struct Case {
        Scheme scheme;
        int mode;
        const char* issuer;
        const char* site;
        bool refused;
    };
    // A refusal needs mode index 2 or 3, an issuer whose country is not TW, and a different,
    // non-regional site country. JP-JQA with site TW at index 2 compares JP with TW and is
    // refused, while site JP passes. Codes are compared as they stand, so UK against GB counts as
    // different.
    const Case cases[] = {
        {Scheme::QMR1121, 2, "JP-JQA", "TW", true},   // 模式二加四
        {Scheme::QMR1121, 3, "JP-JQA", "TW", true},   // 模式二加五
        {Scheme::QMR1121, 4, "JP-JQA", "TW", false},  // 模式二加六
        {Scheme::QMR1121, 1, "JP-JQA", "TW", false},
        {Scheme::QMR1121, 2, "TW-SGS", "JP", false},
        {Scheme::QMR1121, 2, "JP-JQA", "JP", false},
        {Scheme::QMR1121, 2, "US-DQS", "US1", false},  // regional codes never refuse
        {Scheme::QMR1121, 2, "UK-BSI", "GB", true},
        {Scheme::QMR1121, 2, "", "GB", false},
        {Scheme::QMR1122, 2, "JP-JQA", "TW", true},
        {Scheme::QMR1122, 3, "KR-KFQ", "TW", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.issuer) + " / " + c.site + " mode " + std::to_string(c.mode));
        // The rule must hold whichever field is entered last, because setting either one completes
        // the pair.
        for (bool issuerFirst : {true, false}) {
            Form f(c.scheme);
            f->clickMode(c.mode);
            Flow last;
            if (issuerFirst) {
                (void)f->setText(HCodeBox2, c.issuer);
                last = f->setText(HCodeBox3, c.site);
            } else {
                (void)f->setText(HCodeBox3, c.site);
                last = f->setText(HCodeBox2, c.issuer);
            }
            EXPECT_EQ(last, c.refused ? Flow::Stop : Flow::Go);
            EXPECT_EQ(f->checkOrgCountry(), c.refused);
            const auto refusal = errorEvent(messages::NotRecognised);
            // Two messages are expected for a refusal: one from the second setText and one from
            // the direct checkOrgCountry call. The first setText adds none, since the pair is not
            // complete yet.
            const std::vector<testing::UiEvent> expected =
                c.refused ? std::vector<testing::UiEvent>{refusal, refusal}
                          : std::vector<testing::UiEvent>{};
            EXPECT_EQ(f.ui.shown(), expected);
            // The refusal keeps what was entered.
            EXPECT_EQ(f->text(HCodeBox3), c.site);
            EXPECT_EQ(f->text(HCodeBox2), c.issuer);
        }
    }
}

TEST(CaseChangePresets, ByChangeItem) {
    struct Case {
        const char* code;
        bool beforeReadOnly;
        const char* before;
        bool afterReadOnly;
        const char* after;
    };
    // A preset locks one side with a fixed text and empties the other: 16 locks the text before
    // the change, while 25, 17 and 19 lock the text after it. Code 01 has no preset, yet it still
    // empties both.
    const Case cases[] = {
        {"16", true, "增列系列型號", false, ""},
        {"25", false, "", true, "刪除系列型號"},
        {"17", false, "", true, "註銷系列型號"},
        {"19", false, "", true, "減列生產廠場"},
        {"01", false, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Both texts are filled before the code is set, which shows that choosing an item
        // overwrites what was already typed.
        Form f(Scheme::QMR1121);
        (void)f->setText(Edit19, "舊");
        (void)f->setText(Edit20, "新");
        (void)f->setText(HCodeBox4, c.code);
        EXPECT_EQ(f->readOnly(Edit19), c.beforeReadOnly);
        EXPECT_EQ(f->text(Edit19), c.before);
        EXPECT_EQ(f->readOnly(Edit20), c.afterReadOnly);
        EXPECT_EQ(f->text(Edit20), c.after);
    }
    // "增列系列型號" then "申請人中文名稱": both editable and empty; no item leaves them.
    Form f(Scheme::QMR1121);
    (void)f->setText(HCodeBox4, "16");
    (void)f->setText(HCodeBox4, "01");
    EXPECT_FALSE(f->readOnly(Edit19));
    EXPECT_EQ(f->text(Edit19), "");
    (void)f->setText(Edit19, "甲");
    (void)f->setText(HCodeBox4, "99");  // no such item
    EXPECT_EQ(f->text(Edit19), "甲");
    // A read-only field takes no typing.
    (void)f->setText(HCodeBox4, "16");
    (void)f->edit(Edit19, "x");
    // edit stands for typing and respects the read-only mark. setText does not go through that
    // check, as loading a case-change row in the list tests relies on.
    EXPECT_EQ(f->text(Edit19), "增列系列型號");
}

TEST(CopyApplicant, OfferedUntilARowCarriesTheTaxNumber) {
    Form f(Scheme::QMR1121);
    (void)f->setText(Edit41, " 12345675 ");
    (void)f->setText(Edit1, "佐立公司");
    (void)f->setText(Edit2, "台北市");
    (void)f->setText(Edit42, "99999999");  // entry controls are cleared by the addition

    // Answering no adds no row and still lets the page be left; the offer is made again on the
    // next exit.
    f.ui.answers = {false};
    EXPECT_EQ(f->TabSheet14Exit(), Flow::Go);
    EXPECT_EQ(f->list(ListId::AdvSG1).countCell(), "0");

    f.ui.answers = {true};
    (void)f->TabSheet14Exit();
    const DetailList& sites = f->list(ListId::AdvSG1);
    EXPECT_EQ(sites.countCell(), "1");
    // The tax number is stored without its surrounding blanks. The country stays empty because the
    // applicant page has none to copy, so the row is written without the checks that addRow makes
    // for a site.
    EXPECT_EQ(sites.row(1),
              (DetailList::Row{"12345675", "", "佐立公司", "台北市", "", "", "", "", ""}));
    // Row 2 is the new entry row, so the copy leaves the list as an ordinary addition would.
    EXPECT_EQ(sites.currentRow(), 2u);
    EXPECT_EQ(f->text(Edit42), "");

    (void)f->TabSheet14Exit();  // asks nothing now
    // Three exits produce two questions: the last finds the tax number in row 1 and stays silent.
    EXPECT_EQ(f.ui.shown(),
              (std::vector<testing::UiEvent>{questionEvent(messages::CopyApplicant),
                                             questionEvent(messages::CopyApplicant)}));
}

TEST(CopyApplicant, NotOfferedWithoutDataPageOrTaxNumber) {
    Form f(Scheme::QMR1121);
    (void)f->TabSheet14Exit();  // empty tax number
    (void)f->setText(Edit41, "12345675");
    // RadioButton3 replaces the data page TabSheet2 with TabSheet13, so no offer is made although
    // a tax number is now present.
    f->clickKindButton(B::RadioButton3);
    (void)f->TabSheet14Exit();
    EXPECT_TRUE(f.ui.shown().empty());
}

TEST(PrefixRefill, WhenPageOneComesOnScreen) {
    for (Scheme s : kSchemes) {
        Form f(s);
        f->showPage(TabSheet14);
        (void)f->setText(MaskEdit2, CertPrefix(s));
        // turnTo and showPage are both used, because either way of reaching page one has to refill
        // a bare prefix.
        f->turnTo(TabSheet1);
        EXPECT_EQ(f->text(MaskEdit2), prefixFilledCertNumber(s));
        f->showPage(TabSheet14);
        (void)f->setText(MaskEdit2, std::string(CertPrefix(s)) + "123");
        // Text beyond the prefix marks a number in progress, so it must come through the page
        // change unaltered.
        f->showPage(TabSheet1);
        EXPECT_EQ(f->text(MaskEdit2), std::string(CertPrefix(s)) + "123");
    }
}

TEST(ProductPage, TurnsToTheSchemesSubPage) {
    for (Scheme s : kSchemes) {
        Form f(s);
        f->showPage(TabSheet8);  // outer pages first: 產品資料 comes on screen on the way
        // Arriving on the product page selects the scheme's own sub-page, so the inner page has to
        // be set after the outer one. In the reverse order TabSheet8 would be replaced at once.
        EXPECT_EQ(f->activePage(PageControl::PageControl3), TabSheet8);
        // Leaving and coming back by the outer page forgets TabSheet8 and lands on the scheme's
        // sub-page again.
        f->showPage(TabSheet5);
        f->showPage(TabSheet6);
        EXPECT_EQ(f->activePage(PageControl::PageControl3),
                  s == Scheme::QMR1121 ? TabSheet7 : TabSheet4);
        EXPECT_TRUE(f->onScreen(TabSheet6));
        EXPECT_FALSE(f->onScreen(TabSheet5));
    }
}

TEST(Clear, EmptiesTheSectionsInUseOnly) {
    Form f(Scheme::QMR1121);
    f->clickKindButton(B::RadioButton2);
    f->clickSubKind(2);  // 證書資料變更
    (void)f->setText(HCodeBox4, "01");
    (void)f->setText(Edit19, "甲");
    (void)f->setText(Edit20, "乙");
    ASSERT_EQ(f->addRow(ListId::AdvSG6), Flow::Go);
    (void)f->setText(Edit31, "聯絡");
    (void)f->setText(Memo1, "原因");  // a page not in use

    // The row, Edit31 and Memo1 all hold data at this point, so the clear below shows what is left
    // alone when its page is not in use.
    f->clickSubKind(0);  // 增列系列型號: the case-change page is no longer in use
    EXPECT_EQ(f->clearCommand(), Flow::Go);
    EXPECT_EQ(f->list(ListId::AdvSG6).countCell(), "1");
    EXPECT_EQ(f->text(Edit31), "聯絡");
    EXPECT_EQ(f->text(Memo1), "原因");

    f->clickSubKind(2);
    (void)f->setText(Edit1, "公司");
    (void)f->setText(MaskEdit2, "CI1234567890AB");
    // The mode is set just before the clear so that the last two checks can tell a kept selection
    // from a default one.
    f->clickMode(3);
    (void)f->ClearScreen();
    EXPECT_EQ(f->list(ListId::AdvSG6).countCell(), "0");
    EXPECT_EQ(f->text(Edit31), "");
    EXPECT_EQ(f->text(Edit1), "");
    // A cleared MaskEdit2 is not an empty string: it gets the scheme's prefix back, padded with
    // blanks.
    EXPECT_EQ(f->text(MaskEdit2), "CI            ");
    EXPECT_EQ(f->text(Memo1), "原因");
    EXPECT_EQ(f->ApplyKind(), 6);
    EXPECT_EQ(f->modeIndex(), 3);
}

TEST(Clear, CommandSelectsTheFirstInstitutionAndEmptiesTheStatusLine) {
    Form f(Scheme::QMR1121);
    f->showStatus("舊訊息");
    (void)f->setText(Edit11, "電扇");
    (void)f->clearCommand();
    // The command does not return to the start-up state, where this box is empty: it leaves the
    // first institution selected.
    EXPECT_EQ(f->text(HiComboBox1), "財團法人台灣電子檢驗中心");
    EXPECT_EQ(f->statusText(), "");
    EXPECT_EQ(f->text(Edit11), "");
    // The emptied status text must be the last event sent, so nothing the command does may report
    // after it.
    EXPECT_EQ(f.ui.events.back(), testing::statusEvent(""));
}

TEST(FileSelections, KindAndModuleAsTheReaderSetsThem) {
    Form f(Scheme::QMR1122);
    f->selectApplyKind(7);
    // Kind 7 stands for two choices at once, RadioButton2 and sub-kind item 3. Kind 5 below
    // changes the button and leaves item 3 in place.
    EXPECT_EQ(f->selection(), (KindSelection{B::RadioButton2, 3, 0}));
    EXPECT_FALSE(f->modeGroupShown());
    f->selectApplyKind(9);  // selects nothing
    EXPECT_EQ(f->ApplyKind(), 7);
    f->selectApplyKind(5);
    EXPECT_EQ(f->selection(), (KindSelection{B::RadioButton3, 3, 0}));
    // A number past the end selects the last mode instead of being ignored, unlike an unknown
    // kind, which leaves the selection alone.
    f->selectModule(7);  // beyond the last of four modes
    EXPECT_EQ(f->modeIndex(), 3);
    EXPECT_TRUE(f->subModeShown());
    f->selectModule(1);
    EXPECT_EQ(f->record().module(), 1);
}

}  // namespace
}  // namespace zuli::application
