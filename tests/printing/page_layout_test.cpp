// Laying the built pages out in their boxes, on a monospaced stand-in for the fonts: a value
// keeps its size when it fits, gets smaller down to the smallest readable size, and beyond that
// keeps the front that fits, marked, with the rest for the continuation page.

#include "printing/page_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "components/text.h"
#include "fixed_metrics.h"
#include "printing/list_fill.h"
#include "printing/page_builder.h"
#include "printing/text_fit.h"

namespace zuli::printing {
namespace {

using application::ApplyRecord;
using application::ListId;
using application::Scheme;

std::string times(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The label's lines stay inside its box: every baseline with the line's descent above its
// bottom, every line no wider than the box.
void expectInside(const PlacedItem& item) {
    ASSERT_TRUE(item.layout);
    FontSpec f = item.font;
    f.points = item.layout->points;
    const LineMetrics lm = kFixedMetrics.line(f);
    for (const FittedLine& l : item.layout->lines) {
        EXPECT_LE(l.baseline, item.height + 1e-6) << item.name << ": " << l.text;
        EXPECT_GE(l.baseline - lm.ascent, -1e-6) << item.name << ": " << l.text;
        EXPECT_LE(l.x + textWidth(l.text, f, kFixedMetrics) * l.scaleX, item.width + 1e-6)
            << item.name << ": " << l.text;
    }
}

std::string joined(const PlacedItem& item) {
    std::string out;
    for (const FittedLine& l : item.layout->lines) out += l.text;
    return out;
}

struct Case {
    const char* what;
    const char* label;
    std::string value;
    double largest, smallest;  // the size it may print at
    bool continued;
};

TEST(PageLayout, ValuesInTheirBoxesOfTheCommodityForm) {
    const Case cases[] = {
        {"short type keeps its size", "QRLabel123", "ZL-100", 10, 10, false},
        // 97 characters: three lines no longer fit at 10 points; smaller, inside the box.
        {"97-character type", "QRLabel123", times("交流馬達電容器", 13) + "交流馬達電容器額定電",
         9.5, 6, false},
        {"255-byte type", "QRLabel123", times("型", 127) + "x", 6.5, 6, true},
        {"short address", "QRLabel109", "台北市中正區", 11, 11, false},
        {"address at its 200 bytes", "QRLabel109", times("臺北市中正區重慶南路", 10), 6.5, 6, true},
        {"e-mail of 40 bytes", "QRLabel_c_email", std::string(40, 'm'), 8, 6, false},
        {"e-mail at its 60 bytes", "QRLabel_c_email", std::string(60, 'm'), 6.5, 6, true},
        {"authorised party's address at 200 bytes", "representative",
         times("新北市板橋區", 16) + "文化路", 6.5, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report r12(Tqmr1121_r12);
        r12.setCaption(c.label, c.value);
        Page page = buildPages(r12).at(0);
        std::vector<Overflow> overflow;
        layOutPage(page, Tqmr1121_r12.title, kFixedMetrics, overflow);
        const PlacedItem* item = page.label(c.label);
        ASSERT_TRUE(item);
        expectInside(*item);
        EXPECT_LE(item->layout->points, c.largest);
        EXPECT_GE(item->layout->points, c.smallest);
        ASSERT_EQ(overflow.size(), c.continued ? 1u : 0u);
        if (!c.continued) {
            EXPECT_EQ(item->text, c.value);
            continue;
        }
        // What the box shows and what continues make up the whole value, in order.
        ASSERT_TRUE(item->text.ends_with(kContinuedMarker)) << item->text;
        const std::string front = item->text.substr(0, item->text.size() - kContinuedMarker.size());
        EXPECT_FALSE(front.empty());
        EXPECT_EQ(front + overflow[0].rest, c.value);
        EXPECT_EQ(joined(*item), item->text);
    }
}

// The caption a continued value is named by on the continuation page and in the messages.
TEST(PageLayout, ContinuedValuesAreNamedByTheirCaptions) {
    Report r12(Tqmr1121_r12);
    r12.setCaption("QRLabel108", times("佐立電機股份有限公司", 15));
    r12.setCaption("QRLabel123", times("型", 127));
    r12.setCaption("QRLabel121", times("電容器", 40));
    Page page = buildPages(r12).at(0);
    std::vector<Overflow> overflow;
    layOutPage(page, Tqmr1121_r12.title, kFixedMetrics, overflow);
    std::vector<std::string> fields;
    for (const Overflow& o : overflow) fields.push_back(o.field);
    EXPECT_EQ(fields,
              (std::vector<std::string>{"公司或營業所名稱：", "(二)中文名稱：", "(四)型式："}));
}

// A 200-byte series model without break points stays inside its band of the series list,
// clear of the next entry.
TEST(PageLayout, LongSeriesModelStaysInItsBand) {
    ApplyRecord r(Scheme::QMR1121);
    r.list(ListId::AdvSG3).appendRow({std::string(200, 'M')});
    r.list(ListId::AdvSG3).appendRow({"B2"});
    Report models(Tqmr1121_r02_4);
    PrepareAP02_4(r, models);
    Page page = buildPages(models).at(0);
    std::vector<Overflow> overflow;
    layOutPage(page, Tqmr1121_r02_4.title, kFixedMetrics, overflow);
    EXPECT_TRUE(overflow.empty());
    std::vector<const PlacedItem*> entries;
    for (const PlacedItem& i : page.items)
        if (i.name == "QRLabel2") entries.push_back(&i);
    ASSERT_EQ(entries.size(), 3u);
    expectInside(*entries[0]);
    EXPECT_EQ(joined(*entries[0]), "1." + std::string(200, 'M'));
    EXPECT_LE(entries[0]->top + entries[0]->height, entries[1]->top);
}

TEST(PageLayout, ContinuationEntriesOfALongRest) {
    const std::vector<std::string> entries =
        continuationEntries({{"地址：", times("路", 250)}, {"(四)型式：", "x"}});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "地址：（續）\r\n" + times("路", 200));
    EXPECT_EQ(entries[1], "地址：（續2）\r\n" + times("路", 50));
    EXPECT_EQ(entries[2], "(四)型式：（續）\r\nx");
}

// A centred wrapped text: each line stands centred by the width of what it prints, whether
// it broke (at blanks, which then end no line), stood whole or had to get smaller first.
TEST(PageLayout, CentredWrappedLinesByTheirOwnWidths) {
    struct WrapCase {
        const char* what;
        std::string text;
        double width, height;
        std::size_t lines;
        bool smaller;
    };
    const WrapCase cases[] = {
        {"one line, whole", "ZL-100 型", 200, 40, 1, false},
        {"broken at blanks", "alpha beta gamma delta epsilon", 60, 200, 5, false},
        {"broken between Chinese characters", times("電容器", 5), 75, 200, 3, false},
        {"paragraphs, one of them empty", "AB  \r\n\r\n交流馬達 x", 100, 200, 3, false},
        {"smaller before it fits", times("交流馬達電容器", 4), 100, 30, 3, true},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlacedItem item;
        item.width = c.width;
        item.height = c.height;
        item.text = c.text;
        item.font = {Typeface::Kai, 10, false};
        item.align = Align::Centre;
        item.fit = Fit::Wrap;
        const FittedText fitted = fitText(item, kFixedMetrics);
        ASSERT_EQ(fitted.lines.size(), c.lines);
        EXPECT_EQ(fitted.points < item.font.points, c.smaller) << fitted.points;
        FontSpec font = item.font;
        font.points = fitted.points;
        for (const FittedLine& l : fitted.lines) {
            if (fitted.lines.size() > 1 && c.text.find('\r') == std::string::npos) {
                EXPECT_FALSE(l.text.ends_with(' ')) << l.text;
            }
            EXPECT_DOUBLE_EQ(l.x, (c.width - textWidth(l.text, font, kFixedMetrics)) / 2) << l.text;
        }
    }
}

}  // namespace
}  // namespace zuli::printing
