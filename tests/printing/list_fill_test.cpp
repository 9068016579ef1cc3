// The attached lists: the entry texts of every list, the 69-byte pieces of site names and
// addresses, the 230-byte band rule, the series-model font, and the pages the entries fill.

#include "printing/list_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/text.h"
#include "printing/page_builder.h"

namespace zuli::printing {
namespace {

using application::ApplyRecord;
using application::ListId;
using application::Scheme;

// Twenty blanks form the left margin of every printed line in a site entry, and they also separate
// the issuer from the number on the last line.
const std::string P(20, ' ');
const std::string CRLF = "\r\n";
std::string times(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}
std::string breaks(int n) { return times(CRLF, std::size_t(n)); }

// A name on one line is followed by four breaks, and a split name by two after each piece. One or
// two pieces thus take the same height, and the address starts on the same line. A third or fourth
// piece pushes it down by two lines more. A one-line address is followed by six breaks, one in two
// pieces by 2 + 2.
TEST(SiteEntry, NameAndAddressBlocks) {
    // The lengths sit at the edges of the 69-byte pieces: 69 is one full piece, 70 leaves one byte
    // over, 138 is two full pieces and 139 starts a third. The 250 bytes split into 69, 69, 69 and
    // a last piece of 43.
    const std::string a69(69, 'a'), a70(70, 'a'), a138(138, 'b'), a139(139, 'c'), a250(250, 'd');
    const std::string last = P + text::PadRight("TW-SGS", 30) + P + "Q-001";
    struct Case {
        const char* what;
        std::string name, address, expected;
    };
    const Case cases[] = {
        {"short texts", "佐立一廠", "桃園市",
         P + "佐立一廠" + breaks(4) + P + "桃園市" + breaks(6) + last},
        {"name of 69 bytes on one line", a69, "X",
         P + a69 + breaks(4) + P + "X" + breaks(6) + last},
        {"name of 70 bytes split after 69", a70, "X",
         P + a69 + breaks(2) + P + "a" + breaks(2) + P + "X" + breaks(6) + last},
        {"138 bytes: two pieces", a138, "X",
         P + a138.substr(0, 69) + breaks(2) + P + a138.substr(69) + breaks(2) + P + "X" +
             breaks(6) + last},
        {"139 bytes: three pieces", a139, "X",
         P + a139.substr(0, 69) + breaks(2) + P + a139.substr(69, 69) + breaks(2) + P + "c" +
             breaks(2) + P + "X" + breaks(6) + last},
        {"208 bytes and more: the fourth piece takes the rest", a250, "X",
         P + a250.substr(0, 69) + breaks(2) + P + a250.substr(69, 69) + breaks(2) + P +
             a250.substr(138, 69) + breaks(2) + P + a250.substr(207) + breaks(2) + P + "X" +
             breaks(6) + last},
        // 35 Chinese characters are 70 bytes: byte 69 is the first half of the 35th, so the
        // cut moves back before it and the second line holds one character.
        {"cut inside a character moves back", times("佐", 35), "X",
         P + times("佐", 34) + breaks(2) + P + "佐" + breaks(2) + P + "X" + breaks(6) + last},
        {"address of 70 bytes", "N", a70,
         P + "N" + breaks(4) + P + a69 + breaks(2) + P + "a" + breaks(2) + last},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siteEntry(c.name, c.address, "TW-SGS", "Q-001"), c.expected) << c.what;
}

TEST(SiteEntry, IssuerPaddedToThirtyBytes) {
    // An empty issuer still takes its 30 blanks, so the number begins after 20 + 30 + 20 = 70
    // bytes, as it does for a short issuer. The 33-byte issuer below is not cut and moves the
    // number three bytes to the right.
    EXPECT_EQ(siteEntry("N", "A", "", "R"),
              P + "N" + breaks(4) + P + "A" + breaks(6) + P + std::string(30, ' ') + P + "R");
    // Already 30 bytes or longer: as it is.
    const std::string issuer(33, 'i');
    EXPECT_EQ(siteEntry("N", "A", issuer, "R"),
              P + "N" + breaks(4) + P + "A" + breaks(6) + P + issuer + P + "R");
}

// The cells of a row are given in the column order of the list, since the fills pick their values
// by position. No rows at all gives a record with an empty list.
ApplyRecord recordWith(ListId list, const std::vector<std::vector<std::string>>& rows) {
    ApplyRecord r(Scheme::QMR1121);
    for (const auto& row : rows) r.list(list).appendRow(row);
    return r;
}

TEST(ListFill, EntriesOfEachList) {
    Report sites(Tqmr1121_r02_2), codes(Tqmr1121_r02_3), models(Tqmr1121_r02_4),
        reports(Tqmr1121_r02_5), certs(Tqmr1121_r02_6);
    const std::string rest = "----- 以下空白 -----";

    // The site entry uses the third to sixth cells; the running number and the country code in
    // front of them are not printed. This list also gets no closing 以下空白 line, unlike the other
    // lists in this test.
    const ApplyRecord record1 = recordWith(
        ListId::AdvSG1,
        {{"1", "TW", "甲廠", "甲址", "O1", "R1"}, {"2", "TW", "乙廠", "乙址", "O2", "R2"}});
    PrepareAP02_2(record1, sites);
    EXPECT_EQ(sites.listItems(), (std::vector<std::string>{siteEntry("甲廠", "甲址", "O1", "R1"),
                                                           siteEntry("乙廠", "乙址", "O2", "R2")}));

    const ApplyRecord record2 =
        recordWith(ListId::AdvSG2, {{"8504.40.90.00.1-A"}, {"8504.40.90.00.2-B"}});
    PrepareAP02_3(record2, codes);
    EXPECT_EQ(codes.listItems(),
              (std::vector<std::string>{"1.8504.40.90.00.1-A", "2.8504.40.90.00.2-B", rest}));

    const ApplyRecord record3 = recordWith(ListId::AdvSG3, {{"AB-100"}, {"AB-200"}});
    PrepareAP02_4(record3, models);
    EXPECT_EQ(models.listItems(), (std::vector<std::string>{"1.AB-100", "2.AB-200", rest}));

    const ApplyRecord record4 =
        recordWith(ListId::AdvSG5, {{"1", "CI000000000001", "1120101", "1150101"}});
    // The fourth cell, 1150101, does not appear in the entry. The number is padded to two places
    // before its dot, whereas the codes and models above start directly with "1.".
    PrepareAP02_6(record4, certs);
    EXPECT_EQ(certs.listItems(),
              (std::vector<std::string>{
                  " 1.證書類別：1\r\n   証書號碼：CI000000000001\r\n   登入日期：1120101", rest}));
}

TEST(ListFill, TenTestReportsNumberedToThreeBytes) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back({"L" + std::to_string(i), "R" + std::to_string(i)});
    Report reports(Tqmr1121_r02_5);
    const ApplyRecord record5 = recordWith(ListId::AdvSG4, rows);
    PrepareAP02_5(record5, reports);
    const auto& items = reports.listItems();
    // Ten reports and the closing line make eleven entries. The test must stop on any other count,
    // because the checks below index up to entry 10. A blank before the one-digit numbers makes "
    // 9." as wide as "10.", and the second line is indented by the same three bytes.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[0], " 1.認可試驗室編號：L1\r\n   試驗報告編號：R1");
    EXPECT_EQ(items[8], " 9.認可試驗室編號：L9\r\n   試驗報告編號：R9");
    EXPECT_EQ(items[9], "10.認可試驗室編號：L10\r\n   試驗報告編號：R10");
    EXPECT_EQ(items[10], "----- 以下空白 -----");
}

TEST(ListFill, EveryFillStartsFromAnEmptyList) {
    Report models(Tqmr1121_r02_4), sites(Tqmr1121_r02_2);
    const ApplyRecord record6 = recordWith(ListId::AdvSG3, {{"A"}, {"B"}, {"C"}});
    PrepareAP02_4(record6, models);
    const ApplyRecord record7 = recordWith(ListId::AdvSG3, {{"D"}});
    PrepareAP02_4(record7, models);
    EXPECT_EQ(models.listItems(), (std::vector<std::string>{"1.D", "----- 以下空白 -----"}));
    const ApplyRecord record8 = recordWith(ListId::AdvSG1, {{"1", "TW", "N", "A", "O", "R"}});
    PrepareAP02_2(record8, sites);
    // A record without sites must empty the list filled just before. Nothing at all remains, since
    // the site list has no closing line.
    const ApplyRecord none(Scheme::QMR1121);
    PrepareAP02_2(none, sites);
    EXPECT_TRUE(sites.listItems().empty());
}

PlacedItem siteLabel(std::string text) {
    PlacedItem label;
    label.name = "QRLabel2";
    label.text = std::move(text);
    // No rule sets 99 points, so every expected size proves that the rule assigned it, including
    // 12 for texts it leaves unchanged.
    label.font.points = 99;
    return label;
}

TEST(SiteBandRule, PiecesOf230Bytes) {
    const std::string t459(459, 'x');
    // The running alphabet makes a lost, repeated or swapped piece visible, which a row of equal
    // letters would hide.
    std::string t500;
    for (int i = 0; i < 500; ++i) t500 += char('a' + i % 26);
    std::string t690(690, 'y');
    struct Case {
        const char* what;
        std::string item, expected;
        double points;
    };
    // From 460 bytes on, the text is cut at multiples of 230 and the size drops to 11. The first
    // two pieces stay joined, and two breaks follow the second piece and each later one. A length
    // that is an exact multiple leaves an empty last piece that still adds its breaks: 690 bytes
    // give 230, 230, 230 and 0, hence the double breaks at the end. Chinese characters count as
    // two bytes here, so "a" and 250 of them make 501, not 751.
    const Case cases[] = {
        {"under 460 bytes: unchanged", t459, t459, 12},
        {"short", "abc", "abc", 12},
        {"500 bytes: breaks after byte 460 and at the end", t500,
         t500.substr(0, 460) + breaks(2) + t500.substr(460) + breaks(2), 11},
        {"690 bytes: no break after the first piece", t690,
         t690.substr(0, 460) + breaks(2) + t690.substr(460, 230) + breaks(2) + breaks(2), 11},
        // 230 bytes end inside the 116th character of "佐佐…" after one ASCII byte: the cut
        // moves back before it.
        {"cut inside a character", "a" + times("佐", 250),
         "a" + times("佐", 114) + times("佐", 115) + breaks(2) + times("佐", 21) + breaks(2), 11},
        // Every cut is counted from the start: the one at byte 230 moves back, the one at 460
        // stands (counted from the moved cut it would fall inside the last character).
        {"cuts counted from the start", "a" + times("佐", 115) + "b" + times("佐", 150),
         "a" + times("佐", 114) + "佐b" + times("佐", 114) + breaks(2) + times("佐", 36) +
             breaks(2),
         11},
        {"460 bytes: the second cut at the very end", "a" + times("佐", 227) + "QA-12",
         "a" + times("佐", 114) + times("佐", 113) + "QA-12" + breaks(2) + breaks(2), 11},
        // Byte 230 is a CR before its LF: the first piece ends before the CR, and the line
        // break stays whole at the start of the second; byte 460 stands.
        {"cut between CR and LF", std::string(229, 'z') + CRLF + std::string(229, 'w') + "v",
         std::string(229, 'z') + CRLF + std::string(229, 'w') + breaks(2) + "v" + breaks(2), 11},
    };
    for (const Case& c : cases) {
        PlacedItem label = siteLabel(c.item);
        // The rule rewrites the label in place, both text and size, so each case starts from a new
        // label.
        siteBandRule(label);
        EXPECT_EQ(label.text, c.expected) << c.what;
        EXPECT_EQ(label.font.points, c.points) << c.what;
    }
}

// The rules run as each entry prints: built pages show every band with its own size.
TEST(ListPrintRules, SeriesModelSizePerEntry) {
    Report models(Tqmr1121_r02_4);
    // The length that decides the size includes the number in front: "4." and 23 letters make 25
    // bytes and stay at 14 points, while "5." and 24 letters make 26 and drop to 10. Short models
    // follow long ones to show that the smaller size does not carry over to the next entry.
    const ApplyRecord record9 = recordWith(
        ListId::AdvSG3,
        {{"A1"}, {std::string(30, 'M')}, {"B2"}, {std::string(23, 'k')}, {std::string(24, 'k')}});
    PrepareAP02_4(record9, models);
    const std::vector<Page> pages = buildPages(models);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::pair<std::string, double>> printed;
    for (const PlacedItem& i : pages[0].items)
        if (i.name == "QRLabel2") printed.emplace_back(i.text, i.font.points);
    const std::vector<std::pair<std::string, double>> expected = {
        {"1.A1", 14},
        {"2." + std::string(30, 'M'), 10},
        {"3.B2", 14},
        {"4." + std::string(23, 'k'), 14},  // 25 bytes
        {"5." + std::string(24, 'k'), 10},  // 26 bytes
        {"----- 以下空白 -----", 14},
    };
    EXPECT_EQ(printed, expected);

    // The site template runs its band rule too.
    Report sites(Tqmr1121_r02_2);
    // The entries are put in directly, without a record or numbering, so their lengths are exactly
    // those the band rule sees: 500 bytes print at 11 points and the short text at 12.
    sites.setListItems({std::string(500, 's'), "short"});
    const std::vector<Page> sitePages = buildPages(sites);
    std::vector<double> sizes;
    for (const Page& p : sitePages)
        for (const PlacedItem& i : p.items)
            if (i.name == "QRLabel2") sizes.push_back(i.font.points);
    EXPECT_EQ(sizes, (std::vector<double>{11, 12}));
}

// Entries per page by band height; the page header on every page and no band across a page
// end.
TEST(ListPagination, BandsPerPage) {
    struct Case {
        const TemplateDef* def;
        ListId list;
        std::size_t columns;
        std::size_t rows;
        std::vector<std::size_t> perPage;  // list bands on each page
    };
    // The bands on the pages add up to the rows plus one for the closing line: 80 codes give 39 +
    // 39 + 3 = 81, and 100 models give 32 * 3 + 5 = 101. The 17 reports and 11 certificates fill a
    // page exactly, so the closing line alone takes the second. The sites have no such line, and 9
    // rows give 4 + 4 + 1.
    const Case cases[] = {
        {&Tqmr1121_r02_2, ListId::AdvSG1, 6, 9, {4, 4, 1}},
        {&Tqmr1121_r02_3, ListId::AdvSG2, 1, 80, {39, 39, 3}},
        {&Tqmr1121_r02_4, ListId::AdvSG3, 1, 100, {32, 32, 32, 5}},
        {&Tqmr1121_r02_5, ListId::AdvSG4, 2, 17, {17, 1}},
        {&Tqmr1121_r02_6, ListId::AdvSG5, 3, 11, {11, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.def->name);
        ApplyRecord record(Scheme::QMR1121);
        for (std::size_t r = 0; r < c.rows; ++r)
            record.list(c.list).appendRow(std::vector<std::string>(c.columns, "x"));
        Report report(*c.def);
        // The fill is chosen by the list, and a list without a line here would leave the report
        // unfilled, so a new case needs its own.
        if (c.list == ListId::AdvSG1) PrepareAP02_2(record, report);
        if (c.list == ListId::AdvSG2) PrepareAP02_3(record, report);
        if (c.list == ListId::AdvSG3) PrepareAP02_4(record, report);
        if (c.list == ListId::AdvSG4) PrepareAP02_5(record, report);
        if (c.list == ListId::AdvSG5) PrepareAP02_6(record, report);
        const std::vector<Page> pages = buildPages(report);
        const int band = c.def->band(BandKind::List)->height;
        std::vector<std::size_t> perPage;
        for (const Page& p : pages) {
            std::size_t n = 0;
            bool header = false, title = false;
            for (const PlacedItem& i : p.items) {
                header = header || i.text == "附表：";
                title = title || i.text == c.def->title;
                // This skip has to come after the two checks above, because the header and the
                // title are items with other names. Subtracting the label's offset within its band
                // from its place on the page gives the top of the band, and adding the band height
                // gives its lower edge.
                if (i.name != "QRLabel2") continue;
                ++n;
                // The band this label sits in ends on the page.
                EXPECT_LE(i.top - c.def->find("QRLabel2")->top + band, kContentHeight);
            }
            EXPECT_TRUE(header && title);
            perPage.push_back(n);
        }
        EXPECT_EQ(perPage, c.perPage);
    }
}

}  // namespace
}  // namespace zuli::printing
