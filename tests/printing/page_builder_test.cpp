// Laying filled templates out into pages: bands in order, list bands never split, the page
// header on every page, disabled items left out, labels printing their captions.

#include "printing/page_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuli::printing {
namespace {

std::vector<std::string> entries(std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i) + ".entry");
    return out;
}

std::vector<const PlacedItem*> listLabels(const Page& page) {
    std::vector<const PlacedItem*> out;
    for (const PlacedItem& i : page.items)
        if (i.name == "QRLabel2") out.push_back(&i);
    return out;
}

struct ListCase {
    const TemplateDef* t;
    std::size_t entries;
    std::vector<std::size_t> perPage;
};

class ListPages : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListPages, WholeBandsUnderTheHeaderOfEveryPage) {
    const ListCase& c = GetParam();
    Report report(*c.t);
    report.setListItems(entries(c.entries));
    const std::vector<Page> pages = buildPages(report);
    ASSERT_EQ(pages.size(), c.perPage.size());

    const int header = c.t->band(BandKind::PageHeader)->height;
    const int band = c.t->band(BandKind::List)->height;
    const ItemDef& labelDef = *c.t->find("QRLabel2");
    std::size_t next = 1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_GE(pages[p].items.size(), 2u);
        EXPECT_EQ(pages[p].items[0].text, "附表：");
        EXPECT_EQ(pages[p].items[1].text, c.t->title);
        EXPECT_EQ(pages[p].items[1].top, c.t->band(BandKind::PageHeader)->items[1].top);

        const auto labels = listLabels(pages[p]);
        ASSERT_EQ(labels.size(), c.perPage[p]);
        // The detail band follows the header on the first page only.
        const double firstBand = header + (p == 0 ? 2 : 0);
        for (std::size_t k = 0; k < labels.size(); ++k, ++next) {
            EXPECT_EQ(labels[k]->text, std::to_string(next) + ".entry");
            const double bandTop = labels[k]->top - labelDef.top;
            EXPECT_DOUBLE_EQ(bandTop, firstBand + double(k) * band);
            EXPECT_LE(bandTop + band, kContentHeight);
        }
    }
    EXPECT_EQ(next, c.entries + 1);
}

// Room per page: 1047 - header (and 2 for the detail band on page one), in whole bands; the
// summary band (8 or 9) needs no page of its own here.
INSTANTIATE_TEST_SUITE_P(Cases, ListPages,
                         ::testing::Values(ListCase{&Tqmr1121_r02_2, 5, {4, 1}},
                                           ListCase{&Tqmr1121_r02_3, 100, {39, 39, 22}},
                                           ListCase{&Tqmr1121_r02_5, 17, {17}},
                                           ListCase{&Tqmr1121_r02_5, 18, {17, 1}},
                                           ListCase{&Tqmr1121_r02_6, 0, {0}}));

TEST(ListPages, SummaryThatDoesNotFitStartsAPage) {
    // 39 code lines fill page one to 64 + 2 + 975 = 1041; the summary (9) needs a new page.
    Report report(Tqmr1121_r02_3);
    report.setListItems(entries(39));
    const auto pages = buildPages(report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(listLabels(pages[1]).size(), 0u);
    EXPECT_EQ(pages[1].items.at(1).text, "商品號列清單");
}

TEST(FormPage, OnePageWithoutTheDisabledItems) {
    Report r12(Tqmr1121_r12);
    r12.setCaption("QRLabel111", "12345675");
    r12.setCaption("QRLabel115", "never@printed");
    r12.setFontSize("QRLabel108", 9);
    const auto pages = buildPages(r12);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].label("QRLabel111")->text, "12345675");
    EXPECT_EQ(pages[0].label("QRLabel108")->font.points, 9);
    EXPECT_EQ(pages[0].label("QRLabel115"), nullptr);
    int emailCaptions = 0;
    for (const PlacedItem& i : pages[0].items)
        if (i.text == "電子郵件：") ++emailCaptions;
    EXPECT_EQ(emailCaptions, 2);  // beside the person in charge and the contact person
    EXPECT_EQ(pages[0].label("QRLabel138")->text, "財團法人台灣電子檢驗中心");
}

TEST(Report, UnknownLabelIsRefused) {
    Report r12(Tqmr1121_r12);
    EXPECT_THROW(r12.setCaption("QRLabel999", "x"), std::out_of_range);
    EXPECT_THROW(r12.caption("QRLabel75"), std::out_of_range);  // a box of the other form
}

}  // namespace
}  // namespace zuli::printing
