// Filling both application forms from the record: labels, font sizes, boxes, and that a fill
// depends on its record alone.

#include "printing/application_form.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "printing/page_builder.h"
#include "printing/print_job.h"

namespace zuli::printing {
namespace {

using application::ApplyRecord;
using application::ListId;
using application::Scheme;

// Turns a kind number into the button and sub-kind the form works with, by way of choiceOfKind. A
// kind without a sub-kind leaves the record's earlier subKind as it was. The module counts from 1
// and modeIndex from 0, so module 7 is stored as 6. A failed ASSERT returns from this helper
// alone, and the calling test runs on.
void setKind(ApplyRecord& r, int kind, int module = 1) {
    const auto choice = application::choiceOfKind(kind);
    ASSERT_TRUE(choice.has_value());
    r.selection.button = choice->button;
    if (choice->subKind) r.selection.subKind = *choice->subKind;
    r.selection.modeIndex = module - 1;
}

// Fails the test when the record refuses the value, naming section and key, so that a misspelled
// key isn't taken for an empty field. ASSERT needs a function returning void, which is why this
// one hands nothing back.
void set(ApplyRecord& r, std::string_view section, std::string_view key, std::string value) {
    ASSERT_TRUE(r.setValue(section, key, std::move(value))) << section << "." << key;
}

// Appends below the rows already there. As filledRecord puts one row in each list it fills, a test
// that needs an exact number of rows has to clear the list first.
void addRows(ApplyRecord& r, ListId id, std::vector<application::DetailList::Row> rows) {
    for (auto& row : rows) r.list(id).appendRow(std::move(row));
}

// An applicant, a product and one row in each list.
ApplyRecord filledRecord(Scheme scheme) {
    // Both schemes get the same values, so a difference between the two forms comes from their
    // fill functions and templates. Other tests count on these values, among them the single row
    // in each list.
    ApplyRecord r(scheme);
    set(r, "APPLY_DATA", "NAMECHINESE", "佐立電子股份有限公司");
    set(r, "APPLY_DATA", "ADDRESSCHINESE", "台北市中山區民權東路100號");
    set(r, "APPLY_DATA", "COMPANYID", "12345675");
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    set(r, "APPLY_DATA", "NAMEOFCONTACT", "李小華");
    set(r, "APPLY_DATA", "TELOFCONTACT", "02-25001234");
    set(r, "APPLY_DATA", "FAXOFCONTACT", "02-25005678");
    set(r, "APPLY_DATA", "EMAIL", "office@zuli.example");
    set(r, "APPLY_DATA", "ContEMAIL", "lee@zuli.example");
    set(r, "PRODUCET_DATA", "CNAME", "電源供應器");
    set(r, "PRODUCET_DATA", "ENAME", "Power supply");
    set(r, "PRODUCET_DATA", "TYPE", "PS-100");
    set(r, "APPLY_KIND", "FACTURE_CODE", "1A234");
    // The job tests depend on this entry: its name is expected in the page heading, and blanking
    // it leaves the job without a page.
    r.setValue("", "TO_ORG", "財團法人台灣電子檢驗中心");
    // Of the six cells of a site row, the third to the sixth reach the form, as QRLabel116 to
    // QRLabel119. The first two aren't expected on any label here.
    addRows(r, ListId::AdvSG1,
            {{"12345675", "TW", "佐立一廠", "桃園市龜山區工業路1號", "TW-SGS", "Q-001"}});
    addRows(r, ListId::AdvSG2, {{"8504.40.90.00.1-A"}});
    addRows(r, ListId::AdvSG3, {{"PS-100A"}});
    // The first cell is expected in QRLabel125 and the second in QRLabel126.
    addRows(r, ListId::AdvSG4, {{"SL2-IN-E-0001", "R-2024-001"}});
    return r;
}

// The scheme picks both the template and the fill function, and the two must match because the
// forms don't have the same labels. Every call starts from a new Report, so the result can serve
// as the reference for a form that is filled twice.
Report filled(const ApplyRecord& r) {
    Report form(r.scheme() == Scheme::QMR1121 ? Tqmr1121_r12 : Tqmr1121_rV2);
    if (r.scheme() == Scheme::QMR1121)
        PrepareAP12_1(r, form);
    else
        PrepareAPV2(r, form);
    return form;
}

// --- Company name ------------------------------------------------------------------------

struct NameCase {
    std::string name;
    // The whole caption of QRLabel108, with the CR LF that follows every complete piece.
    std::string expected;
    // 11 for a name left in one piece, 9 for a name that was split.
    double points;
};

class CompanyName : public ::testing::TestWithParam<NameCase> {};

// Length is counted with two bytes to a Chinese character, not three as in UTF-8: 佐立 and 45 x make
// 4 + 45 = 49 bytes, which stays on one line at 11 points. One byte more starts the splitting and
// the smaller font.
TEST_P(CompanyName, SplitsInto25BytePiecesFrom50Bytes) {
    ApplyRecord r = filledRecord(Scheme::QMR1121);
    set(r, "APPLY_DATA", "NAMECHINESE", GetParam().name);
    const Report form = filled(r);
    EXPECT_EQ(form.caption("QRLabel108"), GetParam().expected);
    EXPECT_EQ(form.fontSize("QRLabel108"), GetParam().points);
}

// One full piece. 60 x give two of these and a rest of 10 without a line break after it, while 50
// x end in the break after the second piece.
const std::string k25(25, 'x');
// Cuts are measured from the start of the name, not from the cut before. The last case has 1 + 37
// × 2 = 75 bytes: its pieces end at bytes 25, 49 and 75, so the second holds 24 bytes and the
// third 26. Measuring from the moved cut would put the third end at 74 and give different lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompanyName,
    ::testing::Values(
        NameCase{std::string(49, 'x'), std::string(49, 'x'), 11},
        NameCase{std::string(50, 'x'), k25 + "\r\n" + k25 + "\r\n", 9},
        NameCase{std::string(60, 'x'), k25 + "\r\n" + k25 + "\r\n" + std::string(10, 'x'), 9},
        NameCase{"佐立" + std::string(45, 'x'), "佐立" + std::string(45, 'x'), 11},
        // 25 Chinese characters: the cut at byte 25 would halve the 13th and moves
        // back before it; the cut at byte 50 stands, so two lines, nothing after.
        NameCase{"一二三四五六七八九十一二三四五六七八九十一二三四五",
                 "一二三四五六七八九十一二\r\n三四五六七八九十一二三四五\r\n", 9},
        // One moved cut leaves the next ones where they are: 'x' then Chinese puts
        // byte 25 on a boundary, 50 inside a character, 75 on a boundary again.
        NameCase{"x佐立電子股份有限公司佐立電子股份有限公司佐立電子股份有限公司佐立電子股份有",
                 "x佐立電子股份有限公司佐立\r\n電子股份有限公司佐立電子\r\n股份有限公司佐立電子股份"
                 "有\r\n",
                 9}));

// The same 60 bytes that make three lines on the commodity form stay in one piece here. This plain
// test can share its suite name with the fixture above, since parameterised tests are registered
// under the prefix Cases/.
TEST(CompanyName, VoluntaryFormKeepsTheWholeNameAtItsSize) {
    ApplyRecord r = filledRecord(Scheme::QMR1122);
    set(r, "APPLY_DATA", "NAMECHINESE", std::string(60, 'x'));
    const Report form = filled(r);
    EXPECT_EQ(form.caption("QRLabel108"), std::string(60, 'x'));
    EXPECT_EQ(form.fontSize("QRLabel108"), 11);
}

// --- Applicant, product and the lists ----------------------------------------------------

using Captions = std::map<std::string, std::string>;

// Checks just the labels in the map; a label left out of it isn't looked at. A name the form
// doesn't have makes caption throw, which fails the test instead of passing as an empty text.
void expectCaptions(const Report& form, const Captions& expected) {
    for (const auto& [label, text] : expected)
        EXPECT_EQ(form.caption(label), text) << form.definition().name << " " << label;
}

// The record holds two different e-mail addresses on purpose: this form has to show the contact's,
// ContEMAIL, and not the company's EMAIL.
TEST(ApplicantBlock, CommodityForm) {
    expectCaptions(filled(filledRecord(Scheme::QMR1121)),
                   {{"QRLabel109", "台北市中山區民權東路100號"},
                    {"QRLabel110", "王大明"},
                    {"QRLabel111", "12345675"},
                    {"QRLabel112", "李小華"},
                    {"QRLabel113", "02-25001234"},
                    {"QRLabel114", "02-25005678"},
                    {"QRLabel_c_email", "lee@zuli.example"},
                    {"QRLabel121", "電源供應器"},
                    {"QRLabel122", "Power supply"},
                    {"QRLabel123", "PS-100"}});
}

// An empty field isn't treated alike everywhere: fax and e-mail get the word 空白, the telephone
// label gets an empty text. Giving all of them one common rule would break this on both forms.
TEST(ApplicantBlock, EmptyFaxAndEmailPrintBlankButEmptyTelephonePrintsNothing) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        ApplyRecord r = filledRecord(scheme);
        // Both e-mail keys are emptied because the commodity form prints ContEMAIL and the
        // voluntary form EMAIL.
        for (const char* key : {"TELOFCONTACT", "FAXOFCONTACT", "EMAIL", "ContEMAIL"})
            set(r, "APPLY_DATA", key, "");
        const Report form = filled(r);
        EXPECT_EQ(form.caption("QRLabel113"), "");
        EXPECT_EQ(form.caption("QRLabel114"), "空白");
        // The e-mail label has another name on each form, and asking the voluntary form for
        // QRLabel_c_email throws, so the scheme has to be checked first.
        if (scheme == Scheme::QMR1121)
            EXPECT_EQ(form.caption("QRLabel_c_email"), "空白");
        else
            EXPECT_EQ(form.caption("QRLabel115"), "空白");
    }
}

TEST(ApplicantBlock, VoluntaryFormPrintsTheCompanyEmail) {
    const Report form = filled(filledRecord(Scheme::QMR1122));
    EXPECT_EQ(form.caption("QRLabel115"), "office@zuli.example");
    EXPECT_THROW(form.caption("QRLabel_c_email"), std::out_of_range);
}

struct ListCase {
    // Becomes part of the test's name, so it must differ from the other cases.
    const char* what;
    ListId list;
    // The full content of the list for this case; the row from filledRecord is removed first.
    std::vector<application::DetailList::Row> rows;
    Captions expected;
};

class ListFields : public ::testing::TestWithParam<std::tuple<Scheme, ListCase>> {};

// The rule for sites, series models and test reports: no row prints 空白, one row prints its own
// cells with 空白 for an empty one, and two or more rows print 如附表 in all the fields of that list.
TEST_P(ListFields, FirstRowOrSeeAttachedOrBlank) {
    const auto& [scheme, c] = GetParam();
    ApplyRecord r = filledRecord(scheme);
    // Without this the row from filledRecord would stay on top: the cases without rows would print
    // its cells, and those with one row would have two and print 如附表.
    r.list(c.list).clear();
    addRows(r, c.list, c.rows);
    expectCaptions(filled(r), c.expected);
}

const application::DetailList::Row kSite = {"1", "TW", "一廠", "桃園市", "TW-SGS", "Q-1"};

// Combine runs the 11 cases on both schemes, 22 tests in all. The case with ten sites guards the
// step from one digit to two: the text "10" also starts with 1, yet must count as more than one
// row.
INSTANTIATE_TEST_SUITE_P(
    BothSchemes, ListFields,
    ::testing::Combine(
        ::testing::Values(Scheme::QMR1121, Scheme::QMR1122),
        ::testing::Values(
            ListCase{"no site",
                     ListId::AdvSG1,
                     {},
                     {{"QRLabel116", "空白"},
                      {"QRLabel117", "空白"},
                      {"QRLabel118", "空白"},
                      {"QRLabel119", "空白"}}},
            ListCase{"one site without issuer or number",
                     ListId::AdvSG1,
                     {{"1", "TW", "一廠", "桃園市", "", ""}},
                     {{"QRLabel116", "一廠"},
                      {"QRLabel117", "桃園市"},
                      {"QRLabel118", "空白"},
                      {"QRLabel119", "空白"}}},
            ListCase{"one site",
                     ListId::AdvSG1,
                     {kSite},
                     {{"QRLabel118", "TW-SGS"}, {"QRLabel119", "Q-1"}}},
            ListCase{"two sites",
                     ListId::AdvSG1,
                     {kSite, kSite},
                     {{"QRLabel116", "如附表"},
                      {"QRLabel117", "如附表"},
                      {"QRLabel118", "如附表"},
                      {"QRLabel119", "如附表"}}},
            ListCase{"ten sites: the count text compares greater than 1",
                     ListId::AdvSG1,
                     std::vector<application::DetailList::Row>(10, kSite),
                     {{"QRLabel116", "如附表"}, {"QRLabel119", "如附表"}}},
            ListCase{"no series model", ListId::AdvSG3, {}, {{"QRLabel124", "空白"}}},
            ListCase{"one series model", ListId::AdvSG3, {{"M-1"}}, {{"QRLabel124", "M-1"}}},
            ListCase{"two series models",
                     ListId::AdvSG3,
                     {{"M-1"}, {"M-2"}},
                     {{"QRLabel124", "如附表"}}},
            ListCase{"no test report",
                     ListId::AdvSG4,
                     {},
                     {{"QRLabel125", "空白"}, {"QRLabel126", "空白"}}},
            ListCase{"one test report",
                     ListId::AdvSG4,
                     {{"L-1", "R-1"}},
                     {{"QRLabel125", "L-1"}, {"QRLabel126", "R-1"}}},
            ListCase{"two test reports",
                     ListId::AdvSG4,
                     {{"L-1", "R-1"}, {"L-2", "R-2"}},
                     {{"QRLabel125", "如附表"}, {"QRLabel126", "如附表"}}})),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a test name, and no two names
        // alike. The scheme prefix separates the two runs of a case, and other characters become
        // underscores: "no site" turns into r12_no_site and rV2_no_site.
        std::string name =
            std::string(std::get<0>(info.param) == Scheme::QMR1121 ? "r12_" : "rV2_") +
            std::get<1>(info.param).what;
        // The cast is needed because isalnum is undefined for a negative char other than EOF.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct CodeCase {
    std::size_t rows;
    Captions expected;
};

class CommodityCodes : public ::testing::TestWithParam<CodeCase> {};

// Codes follow a rule of their own: up to three are printed one to a label, and from four on the
// first label says 如附表 while the other two stay empty. With no code the first label is empty, not
// 空白.
TEST_P(CommodityCodes, UpToThreeOnTheForm) {
    ApplyRecord r = filledRecord(Scheme::QMR1121);
    // Has to be a reference: a copy would take the new codes and leave the record with its one
    // original row.
    auto& codes = r.list(ListId::AdvSG2);
    codes.clear();
    for (std::size_t i = 1; i <= GetParam().rows; ++i)
        codes.appendRow({"code" + std::to_string(i)});
    // A half-typed entry row below the data rows is no code.
    codes.setCell(1, codes.entryRow(), "typing");
    expectCaptions(filled(r), GetParam().expected);
}

// 3 and 4 rows are the two sides of the limit. The case with 2 rows would show the half-typed
// entry in QRLabel131 if that row were counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommodityCodes,
    ::testing::Values(
        CodeCase{0, {{"QRLabel120", ""}, {"QRLabel130", ""}, {"QRLabel131", ""}}},
        CodeCase{2, {{"QRLabel120", "code1"}, {"QRLabel130", "code2"}, {"QRLabel131", ""}}},
        CodeCase{3, {{"QRLabel120", "code1"}, {"QRLabel130", "code2"}, {"QRLabel131", "code3"}}},
        CodeCase{4, {{"QRLabel120", "如附表"}, {"QRLabel130", ""}, {"QRLabel131", ""}}}));

// --- Boxes and kind-dependent fields -----------------------------------------------------

struct BoxCase {
    const char* what;
    Scheme scheme;
    int kind;
    // Counted from 1, as setKind expects it.
    int module;
    // The complete set of ticks: a box of the form that isn't named here must be empty.
    std::set<std::string> ticked;
    // Further labels whose text depends on the kind. An empty map means that the case checks boxes
    // alone.
    Captions captions;
};

class Boxes : public ::testing::TestWithParam<BoxCase> {};

// Every box checked on the commodity form. A box left out here could be ticked wrongly without a
// test noticing. The first seven stand in the order of the modes: mode 3 ticks the third,
// QRLabel84, and mode 7 the seventh, QRLabel132.
const std::vector<std::string> kR12Boxes = {"QRLabel82",  "QRLabel83",  "QRLabel84",  "QRLabel85",
                                            "QRLabel86",  "QRLabel87",  "QRLabel132", "QRLabel89",
                                            "QRLabel102", "QRLabel103", "QRLabel104", "QRLabel105",
                                            "QRLabel106", "QRLabel107"};
// The voluntary form has fewer boxes, and its mode 4 ticks two of them, QRLabel83 and QRLabel75.
const std::vector<std::string> kRV2Boxes = {"QRLabel82",  "QRLabel83",  "QRLabel75",
                                            "QRLabel89",  "QRLabel102", "QRLabel103",
                                            "QRLabel104", "QRLabel105", "QRLabel107"};

// The application number and the second address are filled in for every kind, so a case also shows
// that a kind with no use for them leaves them off the labels it lists.
TEST_P(Boxes, TickTheModeAndTheKind) {
    const BoxCase& c = GetParam();
    ApplyRecord r = filledRecord(c.scheme);
    set(r, "APPLY_KIND", "APPLY_NO",
        c.scheme == Scheme::QMR1121 ? "CI123456789012" : "V123456789012");
    set(r, "DESIGNED_DATA", "ADDRESSCHINESE", "新北市板橋區文化路1號");
    setKind(r, c.kind, c.module);
    const Report form = filled(r);
    // Goes through all boxes of the form and not just the expected ones, so one tick too many
    // fails as well as one too few. An empty box holds a full-width space, not an empty text.
    for (const std::string& box : c.scheme == Scheme::QMR1121 ? kR12Boxes : kRV2Boxes)
        EXPECT_EQ(form.caption(box), c.ticked.count(box) ? "ｖ" : "　") << box;
    expectCaptions(form, c.captions);
}

// Kinds 6 and 7 tick the same boxes and differ in QRLabel129, where kind 7 prints 核備案 and the
// application number. Kind 4 depends on the scheme: the commodity form ticks QRLabel106 and prints
// the second address, the voluntary form ticks QRLabel107 and prints 重新申請 with the number. Kind 5
// ticks no box and puts its mark in QRLabel129. Extension and conversion are also given a mode
// above 1, to show that it isn't ticked.
INSTANTIATE_TEST_SUITE_P(
    Cases, Boxes,
    ::testing::Values(
        BoxCase{"r12_new_mode7",
                Scheme::QMR1121,
                1,
                7,
                {"QRLabel89", "QRLabel132"},
                {{"QRLabel127", "1A234"},
                 {"QRLabel128", "空白"},
                 {"QRLabel129", ""},
                 {"representative", "  "}}},
        BoxCase{"r12_series_mode3",
                Scheme::QMR1121,
                2,
                3,
                {"QRLabel84", "QRLabel102", "QRLabel103"},
                {{"QRLabel127", "空白"}, {"QRLabel128", "CI123456789012"}}},
        BoxCase{
            "r12_extension_ticks_no_mode", Scheme::QMR1121, 3, 2, {"QRLabel102", "QRLabel104"}, {}},
        BoxCase{"r12_change",
                Scheme::QMR1121,
                6,
                1,
                {"QRLabel102", "QRLabel107"},
                {{"QRLabel129", ""}}},
        BoxCase{"r12_approval",
                Scheme::QMR1121,
                7,
                1,
                {"QRLabel102", "QRLabel107"},
                {{"QRLabel129", "核備案CI123456789012"}}},
        BoxCase{"r12_authorisation",
                Scheme::QMR1121,
                4,
                1,
                {"QRLabel102", "QRLabel106"},
                {{"representative", "新北市板橋區文化路1號"}, {"QRLabel129", ""}}},
        BoxCase{"r12_conversion",
                Scheme::QMR1121,
                5,
                1,
                {},
                {{"QRLabel129", "ｖ"}, {"QRLabel127", "空白"}, {"QRLabel128", "空白"}}},
        BoxCase{"rV2_new_mode4",
                Scheme::QMR1122,
                1,
                4,
                {"QRLabel89", "QRLabel83", "QRLabel75"},
                {{"QRLabel127", "1A234"}, {"QRLabel128", "  "}, {"QRLabel129", ""}}},
        BoxCase{"rV2_series_mode1",
                Scheme::QMR1122,
                2,
                1,
                {"QRLabel82", "QRLabel102", "QRLabel103"},
                {{"QRLabel128", "V123456789012"}, {"QRLabel127", "空白"}}},
        BoxCase{"rV2_reissue", Scheme::QMR1122, 3, 3, {"QRLabel102", "QRLabel104"}, {}},
        BoxCase{"rV2_change", Scheme::QMR1122, 6, 1, {"QRLabel102", "QRLabel107"}, {}},
        BoxCase{"rV2_approval",
                Scheme::QMR1122,
                7,
                1,
                {"QRLabel102", "QRLabel107"},
                {{"QRLabel129", "核備案V123456789012"}}},
        BoxCase{"rV2_reapplication",
                Scheme::QMR1122,
                4,
                1,
                {"QRLabel102", "QRLabel107"},
                {{"QRLabel129", "重新申請V123456789012"}}},
        BoxCase{"rV2_conversion", Scheme::QMR1122, 5, 2, {}, {{"QRLabel129", "ｖ"}}}),
    [](const auto& info) { return std::string(info.param.what); });

// A code made of spaces counts as empty, so the label says 空白 instead of looking unfilled.
TEST(Boxes, BlankApplicantCodePrintsBlank) {
    ApplyRecord r = filledRecord(Scheme::QMR1121);
    set(r, "APPLY_KIND", "FACTURE_CODE", "   ");
    EXPECT_EQ(filled(r).caption("QRLabel127"), "空白");
}

// RadioButton2 with subKind -1 is a group chosen without an item in it. That is no kind, so the
// mode boxes stay empty too.
TEST(Boxes, NoKindSelectedTicksNothing) {
    ApplyRecord r = filledRecord(Scheme::QMR1121);
    r.selection.button = application::KindButton::RadioButton2;
    r.selection.subKind = -1;
    const Report form = filled(r);
    for (const std::string& box : kR12Boxes) EXPECT_EQ(form.caption(box), "　") << box;
}

// --- A fill depends on its record alone ----------------------------------------------------

// Everything one fill can set: a long name, many rows, an approval with its number.
ApplyRecord busyRecord(Scheme scheme) {
    // Each list starts with the one row from filledRecord, and the rows added below take it over
    // its limit: two sites, models and reports, and four codes. The 80 letters make three pieces
    // of 25 and a rest of 5, at 9 points.
    ApplyRecord r = filledRecord(scheme);
    set(r, "APPLY_DATA", "NAMECHINESE", std::string(80, 'N'));
    set(r, "APPLY_KIND", "APPLY_NO",
        scheme == Scheme::QMR1121 ? "CI999999999999" : "V999999999999");
    set(r, "DESIGNED_DATA", "ADDRESSCHINESE", "被授權人地址");
    addRows(r, ListId::AdvSG1, {kSite});
    addRows(r, ListId::AdvSG2, {{"c2"}, {"c3"}, {"c4"}});
    addRows(r, ListId::AdvSG3, {{"M-2"}});
    addRows(r, ListId::AdvSG4, {{"L-2", "R-2"}});
    return r;
}

// A plain new application with one site and nothing else.
ApplyRecord quietRecord(Scheme scheme) {
    // Leaves most fields empty on purpose: a label that the fill skips when its field is empty
    // would still show the text of the busy record. The short name also has to bring the font back
    // from 9 to 11 points.
    ApplyRecord r(scheme);
    set(r, "APPLY_DATA", "NAMECHINESE", "小公司");
    addRows(r, ListId::AdvSG1, {{"1", "TW", "廠", "址", "", ""}});
    return r;
}

// Takes the label names from the first form, so both must come from the same template. Font sizes
// are compared as well, since a long company name changes the size and not just the text.
void expectSameLabels(const Report& a, const Report& b) {
    for (std::string_view name : a.labelNames()) {
        EXPECT_EQ(a.caption(name), b.caption(name)) << name;
        EXPECT_EQ(a.fontSize(name), b.fontSize(name)) << name;
    }
}

TEST(SecondFill, LeavesNothingOfTheFirst) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        // These kinds write text that others don't: 4 the second address or 重新申請, 7 the 核備案 line.
        for (int firstKind : {4, 7}) {
            ApplyRecord first = busyRecord(scheme);
            setKind(first, firstKind, 3);
            Report reused(scheme == Scheme::QMR1121 ? Tqmr1121_r12 : Tqmr1121_rV2);
            const ApplyRecord second = quietRecord(scheme);
            if (scheme == Scheme::QMR1121) {
                PrepareAP12_1(first, reused);
                PrepareAP12_1(second, reused);
            } else {
                PrepareAPV2(first, reused);
                PrepareAPV2(second, reused);
            }
            SCOPED_TRACE(testing::Message() << "kind " << firstKind);
            // The reference is a new form filled with the second record alone, so any difference
            // comes from the first fill.
            expectSameLabels(reused, filled(second));
        }
    }
}

// --- Institution header and the job --------------------------------------------------------

TEST(InstitutionHeader, LaterRunShowsOnlyTheLaterInstitution) {
    // One Report takes all the calls, as the test is about what an earlier call leaves behind.
    Report r12(Tqmr1121_r12);
    ASSERT_TRUE(setInstitutionHeader(r12, "財團法人工業技術研究院"));
    EXPECT_EQ(r12.caption("QRLabel139"), "Industrial Technology Research Institute");
    // Spaces around the name don't prevent the match, and the caption shows the name without them.
    ASSERT_TRUE(setInstitutionHeader(r12, " 財團法人台灣大電力研究試驗中心 "));
    EXPECT_EQ(r12.caption("QRLabel138"), "財團法人台灣大電力研究試驗中心");
    EXPECT_EQ(r12.caption("QRLabel139"), "Taiwan Electric Research & Testing Center");
    // An empty or unknown name returns false and leaves the heading as it is, so after a false
    // result the form still carries the institution set before.
    EXPECT_FALSE(setInstitutionHeader(r12, ""));
    EXPECT_FALSE(setInstitutionHeader(r12, "某某公司"));
    EXPECT_EQ(r12.caption("QRLabel138"), "財團法人台灣大電力研究試驗中心");
}

TEST(ApplicationFormJob, OneFormPageHeadedByTheInstitution) {
    PrintTemplates templates;
    const auto pages = applicationFormJob(filledRecord(Scheme::QMR1121), templates);
    // ASSERT and not EXPECT, because reading pages[0] of an empty vector is undefined.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].label("QRLabel138")->text, "財團法人台灣電子檢驗中心");
    EXPECT_EQ(pages[0].label("QRLabel139")->text, "ELECTRONICS TESTING CENTER, TAIWAN");
    EXPECT_EQ(pages[0].label("QRLabel111")->text, "12345675");
    EXPECT_EQ(applicationFormJob(filledRecord(Scheme::QMR1122), templates).size(), 1u);
}

// Without an institution the job has no pages at all, rather than a form without a heading.
TEST(ApplicationFormJob, NoInstitutionNoForm) {
    PrintTemplates templates;
    ApplyRecord r = filledRecord(Scheme::QMR1121);
    r.setValue("", "TO_ORG", "");
    EXPECT_TRUE(applicationFormJob(r, templates).empty());
}

// --- Print-time rules ----------------------------------------------------------------------

TEST(SiteAddress, PrintsAt11PointsBelow68BytesAnd8FromThere) {
    // 67 and 68 bytes are the two sides of the limit. The size is read from the built page and not
    // from the filled form, since the rule takes effect in buildPages.
    for (auto [bytes, points] : {std::pair{67, 11.0}, {68, 8.0}}) {
        ApplyRecord r = filledRecord(Scheme::QMR1121);
        // A second site would turn the address into 如附表, and its length would no longer matter.
        r.list(ListId::AdvSG1).clear();
        addRows(r, ListId::AdvSG1,
                {{"1", "TW", "廠", std::string(std::size_t(bytes), 'a'), "", ""}});
        const auto page = buildPages(filled(r)).at(0);
        EXPECT_EQ(page.label("QRLabel117")->font.points, points) << bytes;
    }
    // The voluntary form has no such rule.
    ApplyRecord v = filledRecord(Scheme::QMR1122);
    v.list(ListId::AdvSG1).clear();
    // 100 bytes, far beyond the commodity form's limit, and still 11 points.
    addRows(v, ListId::AdvSG1, {{"1", "TW", "廠", std::string(100, 'a'), "", ""}});
    EXPECT_EQ(buildPages(filled(v)).at(0).label("QRLabel117")->font.points, 11);
}

}  // namespace
}  // namespace zuli::printing
