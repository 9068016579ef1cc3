// The declarations, letters and the approval page: every label each fill sets, the dates in
// Chinese numerals, the font rules, the recipient and its English addressee line.

#include "printing/letters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "application/codelists.h"
#include "printing/letter_templates.h"
#include "printing/page_builder.h"

namespace zuli::printing {
namespace {

using application::ApplyRecord;
using application::ListId;
using application::Scheme;

// Pins the day the fills print, so the expected numerals don't depend on when the tests run. It
// falls in the Republic of China year 2024 - 1911 = 113, printed as 一百一十三, 十二 and 三十一.
const calendar::FixedClock kNewYearsEve({2024, 12, 31});

// A void function because ASSERT_TRUE returns from the function it stands in; the builders below
// return a record and could not use it themselves. A refused value therefore ends this helper,
// marks the test failed and names the key, while the calling builder carries on.
void set(ApplyRecord& r, std::string_view section, std::string_view key, std::string value) {
    ASSERT_TRUE(r.setValue(section, key, std::move(value))) << key;
}

// The two counts drive the cases of ProductBlock: `codes` rows go into AdvSG2 and `models` rows
// into AdvSG3. Zero leaves that list without rows.
ApplyRecord product(int codes, int models) {
    ApplyRecord r(Scheme::QMR1121);
    set(r, "PRODUCET_DATA", "CNAME", "電源供應器");
    set(r, "PRODUCET_DATA", "ENAME", "Power supply");
    set(r, "PRODUCET_DATA", "TYPE", "PS-100");
    set(r, "APPLY_DATA", "NAMECHINESE", "佐立電子股份有限公司");
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    // Numbered from 1, so product(3, 1) holds 8504.40.90.00.1-A to 8504.40.90.00.3-A, the same
    // strings as code1 to code3 in the test.
    for (int i = 1; i <= codes; ++i)
        r.list(ListId::AdvSG2).appendRow({"8504.40.90.00." + std::to_string(i) + "-A"});
    for (int i = 1; i <= models; ++i) r.list(ListId::AdvSG3).appendRow({"M" + std::to_string(i)});
    return r;
}

// Collects several labels into one map so that a single comparison covers the group and a failure
// prints all of it. The map sorts by name, so the order of `names` doesn't matter. A name the
// template lacks makes caption() throw instead of passing as an empty text.
std::map<std::string, std::string> captions(const Report& r,
                                            std::initializer_list<std::string_view> names) {
    std::map<std::string, std::string> out;
    for (std::string_view n : names) out[std::string(n)] = r.caption(n);
    return out;
}

// One report per template for all cases, so a case also shows that nothing of the one
// before it stays.
TEST(ProductBlock, CodesAndSeriesModels) {
    Report r03(Tqmr1121_r03), r04(Tqmr1121_r04), rV4(Tqmr1121_rV4);
    struct Case {
        int codes, models;
        std::string c1, c2, c3, series;
    };
    const std::string code1 = "8504.40.90.00.1-A", code2 = "8504.40.90.00.2-A",
                      code3 = "8504.40.90.00.3-A";
    // Up to three codes print one to a label from the left, and unused labels are empty; four
    // codes print 如附表 in the first label alone. For series models, none prints 空白, one prints
    // itself, and two or more print 如附表. The order matters because the reports are reused: going
    // from 3 codes to 2 must empty the third label, and going from 2 to 0 the other two.
    const Case cases[] = {
        {4, 2, "如附表", "", "", "如附表"}, {1, 0, code1, "", "", "空白"},
        {3, 1, code1, code2, code3, "M1"},  {2, 5, code1, code2, "", "如附表"},
        {0, 1, "", "", "", "M1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.codes) + " codes, " + std::to_string(c.models) + " models");
        const ApplyRecord r = product(c.codes, c.models);
        PrepareAP03(r, r03, kNewYearsEve);
        PrepareAP04(r, r04);
        PrepareAPV4(r, rV4, kNewYearsEve);
        // Expected alike on the three letters, which share these label names. The names mean
        // something only within a template: QRLabel38 is the applicant here but the product name
        // on r05.
        const std::map<std::string, std::string> block = {{"QRLabel27", "電源供應器"},
                                                          {"QRLabel28", "Power supply"},
                                                          {"QRLabel32", "PS-100"},
                                                          {"QRLabel34", c.series},
                                                          {"QRLabel38", "佐立電子股份有限公司"},
                                                          {"QRLabel39", "王大明"}};
        for (const Report* letter : {&r03, &r04, &rV4})
            EXPECT_EQ(captions(*letter, {"QRLabel27", "QRLabel28", "QRLabel32", "QRLabel34",
                                         "QRLabel38", "QRLabel39"}),
                      block)
                << letter->definition().name;
        // The code labels are compared on r03 and r04 alone; rV4 takes part just in the shared
        // block above.
        for (const Report* letter : {&r03, &r04})
            EXPECT_EQ(captions(*letter, {"QRLabel17", "QRLabel46", "QRLabel49"}),
                      (std::map<std::string, std::string>{
                          {"QRLabel17", c.c1}, {"QRLabel46", c.c2}, {"QRLabel49", c.c3}}));
    }
}

TEST(LetterDates, TodayInChineseNumeralsExceptOnTheConformityDeclaration) {
    struct Case {
        calendar::Date today;
        std::string y, m, d;
    };
    // The years are 2024, 2005, 2011 and 2016 less 1911: 113, 94, 100 and 105. They cover the
    // irregular spots of the numerals: a plain hundred is 一百, a missing ten is filled with 零
    // (一百零五), ten after a hundred keeps its 一 (一百一十三), but ten by itself is 十 and eleven 十一.
    const Case cases[] = {{{2024, 12, 31}, "一百一十三", "十二", "三十一"},
                          {{2005, 1, 10}, "九十四", "一", "十"},
                          {{2011, 11, 20}, "一百", "十一", "二十"},
                          {{2016, 10, 5}, "一百零五", "十", "五"}};
    Report r03(Tqmr1121_r03), r04(Tqmr1121_r04), r05(Tqmr1121_r05), r06(Tqmr1121_r06),
        rV4(Tqmr1121_rV4);
    ApplyRecord r = product(1, 1);
    // Gives PrepareAP06 a certificate in row 1, the row asked for below.
    r.list(ListId::AdvSG7).appendRow({"CI123456789012"});
    for (const Case& c : cases) {
        const calendar::FixedClock clock(c.today);
        PrepareAP03(r, r03, clock);
        // Takes no clock, unlike the other four fills.
        PrepareAP04(r, r04);
        PrepareAP05(r, r05, clock);
        PrepareAP06(r, 1, r06, clock);
        PrepareAPV4(r, rV4, clock);
        const std::map<std::string, std::string> dated = {
            {"lbl_y", c.y}, {"lbl_m", c.m}, {"lbl_d", c.d}};
        for (const Report* letter : {&r03, &r05, &r06, &rV4})
            EXPECT_EQ(captions(*letter, {"lbl_y", "lbl_m", "lbl_d"}), dated)
                << letter->definition().name << " " << c.y;
        // A single blank, not an empty text: the date labels of r04 must still hold it after each
        // fill.
        EXPECT_EQ(
            captions(r04, {"lbl_y", "lbl_m", "lbl_d"}),
            (std::map<std::string, std::string>{{"lbl_y", " "}, {"lbl_m", " "}, {"lbl_d", " "}}));
    }
}

// Applicant and agent use the same keys, NAMECHINESE and NAMEOFMANAGER, in different sections;
// their values differ so that a mix-up shows. The product name has blanks around it, which the
// fill must trim. `certDate` is the validity date as stored: three digits of year, two of month,
// two of day.
ApplyRecord authorisation(std::string certDate) {
    ApplyRecord r(Scheme::QMR1121);
    set(r, "APPLY_KIND", "APPLY_NO", "CI123456789012");
    set(r, "APPLY_DATA", "NAMECHINESE", "佐立電子股份有限公司");
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    set(r, "DESIGNED_DATA", "PRODNAME", "  電源供應器 ");
    set(r, "DESIGNED_DATA", "NAMECHINESE", "佐立貿易有限公司");
    set(r, "DESIGNED_DATA", "ADDRESSCHINESE", "新北市板橋區文化路一段1號");
    set(r, "DESIGNED_DATA", "NAMEOFMANAGER", "林董事");
    set(r, "DESIGNED_DATA", "COMPANYUID", "10000009");
    set(r, "DESIGNED_DATA", "NAMEOFCONTACT", "林小姐");
    set(r, "DESIGNED_DATA", "TELOFCONTACT", "(02)8888-1234");
    set(r, "DESIGNED_DATA", "CERTDATE", std::move(certDate));
    return r;
}

TEST(AuthorisationLetter, EveryLabel) {
    Report r05(Tqmr1121_r05);
    // The certificate number is expected in two labels, QRLabel39 and QRLabel56, and the stored
    // date 1131231 is split over QRLabel63, QRLabel46 and QRLabel49.
    PrepareAP05(authorisation("1131231"), r05, kNewYearsEve);
    EXPECT_EQ(captions(r05, {"QRLabel38", "QRLabel39", "QRLabel56", "QRLabel63", "QRLabel46",
                             "QRLabel49", "QRLabel50", "QRLabel51", "QRLabel19", "QRLabel52",
                             "QRLabel53", "QRLabel54", "QRLabel59", "QRLabel61"}),
              (std::map<std::string, std::string>{{"QRLabel38", "電源供應器"},
                                                  {"QRLabel39", "CI123456789012"},
                                                  {"QRLabel56", "CI123456789012"},
                                                  {"QRLabel63", "一百一十三"},
                                                  {"QRLabel46", "十二"},
                                                  {"QRLabel49", "三十一"},
                                                  {"QRLabel50", "佐立電子股份有限公司"},
                                                  {"QRLabel51", "王大明"},
                                                  {"QRLabel19", "佐立貿易有限公司"},
                                                  {"QRLabel52", "新北市板橋區文化路一段1號"},
                                                  {"QRLabel53", "林董事"},
                                                  {"QRLabel54", "10000009"},
                                                  {"QRLabel59", "林小姐"},
                                                  {"QRLabel61", "(02)8888-1234"}}));
}

// The parts are cut by position and lose their leading zeros: 0910131 gives 091, 01 and 31,
// printed as 九十一, 一 and 三十一. A part that isn't there prints empty, so 11312 has a year and a month
// but no day. The clock stays at one day while the stored dates vary, which shows that these
// labels follow the record. The empty date comes after a full one and must clear its numerals.
TEST(AuthorisationLetter, ValidityDate) {
    struct Case {
        const char* stored;
        std::string y, m, d;
    };
    Report r05(Tqmr1121_r05);
    for (const Case& c :
         {Case{"1131231", "一百一十三", "十二", "三十一"},
          Case{"0910131", "九十一", "一", "三十一"}, Case{"1050710", "一百零五", "七", "十"},
          Case{"", "", "", ""}, Case{"11312", "一百一十三", "十二", ""}}) {
        PrepareAP05(authorisation(c.stored), r05, kNewYearsEve);
        EXPECT_EQ(captions(r05, {"QRLabel63", "QRLabel46", "QRLabel49"}),
                  (std::map<std::string, std::string>{
                      {"QRLabel63", c.y}, {"QRLabel46", c.m}, {"QRLabel49", c.d}}))
            << c.stored;
    }
}

// The applicant comes from APPLY_DATA and the other party from TRANS_DATA_M, with one AdvSG7 row
// per certificate. Both parameters are taken by value, so moving out of them leaves the caller's
// strings alone.
ApplyRecord conversion(std::vector<std::string> certificates, std::string applicant) {
    ApplyRecord r(Scheme::QMR1121);
    set(r, "APPLY_DATA", "NAMECHINESE", std::move(applicant));
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    set(r, "APPLY_DATA", "ADDRESSCHINESE", "台北市中正區");
    set(r, "APPLY_DATA", "TELOFCONTACT", "(02)2345-6789");
    set(r, "APPLY_DATA", "COMPANYID", "12345675");
    set(r, "TRANS_DATA_M", "NAMECHINESE", "存續公司");
    set(r, "TRANS_DATA_M", "NAMEOFMANAGER", "張董事");
    set(r, "TRANS_DATA_M", "ADDRESSCHINESE", "台中市");
    for (std::string& c : certificates) r.list(ListId::AdvSG7).appendRow({std::move(c)});
    return r;
}

TEST(TransferAgreement, OnePerCertificateWithTheSameParties) {
    const ApplyRecord r =
        conversion({"CI000000000001", "CI000000000002", "CI000000000003"}, "佐立");
    Report r06(Tqmr1121_r06);
    const std::map<std::string, std::string> parties = {
        {"QRLabel50", "存續公司"},      {"QRLabel51", "張董事"},  {"QRLabel12", "台中市"},
        {"QRLabel52", "佐立"},          {"QRLabel53", "王大明"},  {"QRLabel54", "台北市中正區"},
        {"QRLabel32", "(02)2345-6789"}, {"QRLabel45", "12345675"}};
    // Rows count from 1. Row 4 is one past the last certificate: its number must print empty,
    // replacing that of row 3 in the reused report, while the parties are still filled in.
    for (std::size_t row = 1; row <= 4; ++row) {
        PrepareAP06(r, row, r06, kNewYearsEve);
        const std::string number = row <= 3 ? "CI00000000000" + std::to_string(row) : "";
        EXPECT_EQ(r06.caption("QRLabel39"), number);
        EXPECT_EQ(r06.caption("QRLabel56"), number);
        EXPECT_EQ(captions(r06, {"QRLabel50", "QRLabel51", "QRLabel12", "QRLabel52", "QRLabel53",
                                 "QRLabel54", "QRLabel32", "QRLabel45"}),
                  parties);
    }
}

// The limits are 38, 46 and 52 bytes: up to 38 prints at 16 points, 39 to 46 at 12, 47 to 52 at
// 10, and anything longer at 8. The cases sit on both sides of each limit. The length is the Big5
// one, not that of the UTF-8 string: the 20 Chinese characters at the end take 60 bytes in UTF-8,
// which would give 8 points instead of 12.
TEST(TransferAgreement, SizesByLength) {
    struct Case {
        std::size_t bytes;
        double points;
    };
    Report r06(Tqmr1121_r06);
    for (const Case& c : {Case{14, 16}, Case{38, 16}, Case{39, 12}, Case{46, 12}, Case{47, 10},
                          Case{52, 10}, Case{53, 8}, Case{120, 8}}) {
        const std::string text(c.bytes, 'C');
        // The same text serves as certificate number and applicant, so one fill checks the rule on
        // two labels with different sources.
        PrepareAP06(conversion({text}, text), 1, r06, kNewYearsEve);
        EXPECT_EQ(r06.fontSize("QRLabel39"), c.points) << c.bytes;
        EXPECT_EQ(r06.fontSize("QRLabel52"), c.points) << c.bytes;
    }
    // Chinese counts two bytes a character: 20 characters are 40 bytes.
    EXPECT_EQ(transferFontSize("佐立電子股份有限公司佐立電子股份有限公司"), 12);
}

// The label as the built page prints it.
const PlacedItem& printed(const std::vector<Page>& pages, std::string_view name) {
    // label() gives null for an item that isn't on the page; throwing here reports the name
    // instead of dereferencing null. The result refers into `pages` and is valid only as long as
    // they are.
    const PlacedItem* item = pages.at(0).label(name);
    if (!item) throw std::runtime_error("not printed: " + std::string(name));
    return *item;
}

// Captions are set directly, without a fill, so the size must be chosen when the pages are built.
// On r03 the limit is 100 bytes, then 12 points, but QRLabel38 keeps 16. On r04 and rV4 QRLabel32
// drops to 11 points above 45 bytes and QRLabel34 above 40, while QRLabel27 of r04 keeps 16 even
// at 101.
TEST(LetterFontRules, DecidedAsThePagePrints) {
    struct Case {
        const TemplateDef* def;
        const char* label;
        std::size_t bytes;
        double points;
    };
    const Case cases[] = {
        {&Tqmr1121_r03, "QRLabel27", 100, 16}, {&Tqmr1121_r03, "QRLabel27", 101, 12},
        {&Tqmr1121_r03, "QRLabel28", 101, 12}, {&Tqmr1121_r03, "QRLabel32", 101, 12},
        {&Tqmr1121_r03, "QRLabel34", 101, 12}, {&Tqmr1121_r03, "QRLabel38", 101, 16},
        {&Tqmr1121_r04, "QRLabel32", 46, 11},  {&Tqmr1121_r04, "QRLabel32", 10, 16},
        {&Tqmr1121_r04, "QRLabel32", 45, 16},  {&Tqmr1121_r04, "QRLabel34", 41, 11},
        {&Tqmr1121_r04, "QRLabel34", 40, 16},  {&Tqmr1121_r04, "QRLabel27", 101, 16},
        {&Tqmr1121_rV4, "QRLabel32", 46, 11},  {&Tqmr1121_rV4, "QRLabel34", 41, 11},
        {&Tqmr1121_rV4, "QRLabel34", 12, 16},
    };
    // The same reports throughout: a short text after a long one is back at 16 points.
    Report r03(Tqmr1121_r03), r04(Tqmr1121_r04), rV4(Tqmr1121_rV4);
    for (const Case& c : cases) {
        Report& report = c.def == &Tqmr1121_r03 ? r03 : c.def == &Tqmr1121_r04 ? r04 : rV4;
        report.setCaption(c.label, std::string(c.bytes, 'x'));
        // The pages are a temporary that lives until the comparison is done; keeping the returned
        // reference in a variable would leave it dangling.
        EXPECT_EQ(printed(buildPages(report), c.label).font.points, c.points)
            << c.def->name << " " << c.label << " " << c.bytes;
    }
}

TEST(Addressee, EnglishNameOfTheRecipient) {
    const auto all = application::institutions();
    ASSERT_EQ(all.size(), 8u);
    for (const TemplateDef* def : {&Tqmr1121_r03, &Tqmr1121_r04, &Tqmr1121_r05, &Tqmr1121_r06}) {
        Report letter(*def);
        EXPECT_EQ(letter.caption("QRLabel26"), "佐立署");
        EXPECT_EQ(letter.caption("QRLabel29"), "To:ZULI");
        // Starts at 1, so the first entry of the list is not tried as a recipient.
        for (std::size_t i = 1; i < all.size(); ++i) {
            setRecipient(letter, all[i].name);
            // Gets nothing but the letter, so it has to work from the recipient already in it;
            // setRecipient must come first.
            setAddresseeLine(letter);
            EXPECT_EQ(letter.caption("QRLabel29"), all[i].english) << def->name << " " << i;
        }
        // A recipient that names no institution prints the template's own line.
        for (std::string_view other : {"", "佐立署", "財團法人台灣電子檢驗中心 "}) {
            // The loop above left an English name in the line, so the fallback has to put the
            // template's text back. The match is exact: the last of these names ends in a blank
            // and finds no institution.
            setRecipient(letter, other);
            setAddresseeLine(letter);
            EXPECT_EQ(letter.caption("QRLabel29"), "To:ZULI") << def->name;
        }
    }
    EXPECT_EQ(englishInstitutionName("國立成功大學防火安全研究中心"),
              "Department of Certification Fire Protection and Safety Research Center National "
              "Cheng Kung University");
    EXPECT_EQ(englishInstitutionName("財團法人工業技術研究院"),
              "Industrial Technology Research Institute");
}

// Unlike the addressee line, recipientName trims the stored name before looking it up. It returns
// an empty text for a missing or unknown institution, and for a QMR1122 record even when the name
// is a known one.
TEST(Addressee, RecipientFromTheAcceptingInstitution) {
    ApplyRecord commodity(Scheme::QMR1121), voluntary(Scheme::QMR1122);
    EXPECT_EQ(recipientName(commodity), "");
    commodity.setValue("", "TO_ORG", " 財團法人工業技術研究院 ");
    EXPECT_EQ(recipientName(commodity), "財團法人工業技術研究院");
    commodity.setValue("", "TO_ORG", "某某中心");
    EXPECT_EQ(recipientName(commodity), "");
    voluntary.setValue("", "TO_ORG", "財團法人工業技術研究院");
    EXPECT_EQ(recipientName(voluntary), "");
}

TEST(ApprovalPage, ReasonLinesAndContact) {
    Report page(approvalTemplate);
    ApplyRecord r(Scheme::QMR1121);
    EXPECT_FALSE(hasApprovalReason(r));
    set(r, "APPROVE_CASE", "APPRVRSP", " \r\n  ");
    // Blanks and line breaks alone count as no reason, just like a value that was never set.
    EXPECT_FALSE(hasApprovalReason(r));

    std::string longLine;
    for (int i = 0; i < 50; ++i) longLine += "理";  // 100 bytes
    set(r, "APPROVE_CASE", "APPRVRSP", "第一行\r\n\r\n" + longLine + "\r\n第四行\r\n\r\n");
    set(r, "APPROVE_CASE", "CONTACT", "陳先生");
    set(r, "APPROVE_CASE", "CONTACTTEL", "(02)1234-5678");
    set(r, "APPROVE_CASE", "CONTACTFAX", "(02)1234-5679");
    EXPECT_TRUE(hasApprovalReason(r));
    PrepareApproval(r, page);
    // Lines wrap at 42 Chinese characters, 84 bytes in Big5. The 50 characters split into 42 and
    // 8; the offset is 42 * 3 because each takes three bytes in UTF-8. An empty line between texts
    // is kept, those at the end are dropped.
    EXPECT_EQ(page.listItems(), (std::vector<std::string>{"第一行", "", longLine.substr(0, 42 * 3),
                                                          longLine.substr(42 * 3), "第四行"}));
    EXPECT_EQ(captions(page, {"lbl_contact", "lbl_tel", "lbl_fax"}),
              (std::map<std::string, std::string>{{"lbl_contact", "陳先生"},
                                                  {"lbl_tel", "(02)1234-5678"},
                                                  {"lbl_fax", "(02)1234-5679"}}));

    // A reason longer than a page runs on under the title; the contact closes the last page.
    set(r, "APPROVE_CASE", "APPRVRSP", std::string(60, 'x') + std::string(120, '\n') + "end");
    // The reason now has 121 lines: the 60 letters, which fit on one line, 119 empty ones and
    // "end". The closing text keeps the empty lines from being dropped as trailing ones.
    PrepareApproval(r, page);
    const std::vector<Page> pages = buildPages(page);
    // With a single page, front and back would be the same one and the checks on the contact below
    // would contradict each other.
    ASSERT_GE(pages.size(), 2u);
    for (const Page& p : pages) {
        bool title = false;
        for (const PlacedItem& i : p.items) title = title || i.text == "核備申請資料";
        EXPECT_TRUE(title);
    }
    EXPECT_EQ(pages.front().label("lbl_contact"), nullptr);
    ASSERT_NE(pages.back().label("lbl_contact"), nullptr);
    EXPECT_EQ(pages.back().label("lbl_contact")->text, "陳先生");
}

}  // namespace
}  // namespace zuli::printing
