// Geometry of the templates: the anchoring positions, the fixed-size labels, frames and fee
// tables, band heights, everything on the paper and no Chinese text running into another.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "components/text.h"
#include "printing/template_def.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

// Compares the static template definitions with fixed numbers and with general layout rules;
// nothing is printed. Small helpers look up labels, frames and rules, and the tests then check
// single positions, the structure of the tables, the band heights and, across all templates, that
// labels sit on their lines and texts keep apart. Positions are grid points relative to the band
// an item belongs to, so items are compared with each other within one band. Asking for a label
// that does not exist throws, which fails the test instead of passing on a null pointer.
const ItemDef& labelOf(const TemplateDef& t, std::string_view name) {
    const ItemDef* item = t.find(name);
    if (!item) throw std::runtime_error("no label " + std::string(name));
    return *item;
}

// Disabled items are left out. The pointers refer into the template itself, and items come in the
// order of the bands, without a hint which band they are from.
std::vector<const ItemDef*> itemsOf(const TemplateDef& t, ItemKind kind) {
    std::vector<const ItemDef*> out;
    for (const BandDef& b : t.bands)
        for (const ItemDef& i : b.items)
            if (i.kind == kind && i.enabled) out.push_back(&i);
    return out;
}

// Needs the exact upper left corner and gives null if no enabled frame has it, so callers assert
// the result before they use it.
const ItemDef* rectAt(const TemplateDef& t, int left, int top) {
    for (const ItemDef* r : itemsOf(t, ItemKind::Rect))
        if (r->left == left && r->top == top) return r;
    return nullptr;
}

struct Geometry {
    int left, top, width, height;
};

// Uses EXPECT rather than ASSERT, so one run reports each of the four numbers that is off.
void expectGeometry(const ItemDef& item, Geometry g) {
    EXPECT_EQ(item.left, g.left);
    EXPECT_EQ(item.top, g.top);
    EXPECT_EQ(item.width, g.width);
    EXPECT_EQ(item.height, g.height);
}

TEST(Templates, TellingPositions) {
    const ItemDef& institution = labelOf(Tqmr1121_r12, "QRLabel138");
    expectGeometry(institution, {215, 7, 289, 28});
    EXPECT_EQ(institution.font.points, 18);
    EXPECT_EQ(institution.align, Align::Centre);

    const ItemDef& company = labelOf(Tqmr1121_r12, "QRLabel108");
    expectGeometry(company, {212, 134, 207, 35});
    EXPECT_EQ(company.font.points, 11);

    // Box and frame belong together: this box ends at 569 across and 505 down, well within the
    // frame below, which reaches from 537 to 689 and from 460 to 682.
    const ItemDef& firstMode = labelOf(Tqmr1121_r12, "QRLabel82");
    expectGeometry(firstMode, {550, 488, 19, 17});
    EXPECT_EQ(firstMode.font.points, 12);

    const ItemDef* modeFrame = rectAt(Tqmr1121_r12, 537, 460);
    ASSERT_NE(modeFrame, nullptr);
    expectGeometry(*modeFrame, {537, 460, 152, 222});

    const ItemDef& sites = labelOf(Tqmr1121_r02_2, "QRLabel2");
    // The label ends at 3 + 182 = 185, inside the band of 240 that the Bands test demands.
    expectGeometry(sites, {2, 3, 713, 182});
    EXPECT_EQ(sites.font.points, 12);
}

// Every value label stands on the line it is written on: a label above its underline (a rule, or
// the lower edge of its frame, right under its box), a tick box on the line of the caption
// beside it. The exceptions are labels with no such line.
TEST(Templates, EveryValueLabelSitsOnItsLine) {
    // `why` is not read by any code; it records the reason beside each entry.
    struct Exception {
        std::string_view templateName, label, why;
    };
    const std::vector<Exception> exceptions{
        {"Tqmr1121_r12", "QRLabel138", "the institution's heading"},
        {"Tqmr1121_r12", "QRLabel139", "the line under the heading"},
        {"Tqmr1121_r12", "representative", "small print above the signature line"},
        {"Tqmr1121_r12", "QRLabel129", "the date beside the declaration"},
        {"Tqmr1121_rV2", "QRLabel117", "the factory address of two lines"},
        {"Tqmr1121_r12", "lblReceiptNo", "the register's number beside 受理編號, no line there"},
        {"Tqmr1121_rV2", "lblReceiptNo", "the register's number beside 受理編號, no line there"},
    };
    // Tells whether a label is exempt, either as the list label of its template or by template and
    // label name together. The same label name in another template is still checked.
    const auto excepted = [&](const TemplateDef& t, const ItemDef& i) {
        // A list's label takes its whole band.
        if (!t.listLabel.empty() && i.name == t.listLabel) return true;
        for (const Exception& e : exceptions)
            if (e.templateName == t.name && e.label == i.name) return true;
        return false;
    };
    std::size_t checked = 0;
    for (const TemplateDef* t : allTemplates()) {
        for (const BandDef& band : t->bands) {
            for (const ItemDef& l : band.items) {
                if (!l.enabled || !l.isLabel() || l.kind != ItemKind::Text || excepted(*t, l))
                    continue;
                SCOPED_TRACE(std::string(t->name) + " " + std::string(l.name));
                // Distance to the nearest line found so far. If the band has no candidate at all
                // it keeps this huge value, and the label fails below.
                int off = std::numeric_limits<int>::max();
                for (const ItemDef& c : band.items) {
                    if (!c.enabled || &c == &l) continue;
                    // Tick boxes are measured against captions, other labels against rules and
                    // frames.
                    if (l.framed) {
                        // A caption qualifies if it is fixed, unframed text that starts at or
                        // beyond the right edge of the box.
                        if (c.kind != ItemKind::Text || c.isLabel() || c.framed ||
                            c.left < l.left + l.width)
                            continue;
                        // Twice the middle, so that odd heights need no fractions. A box at 488
                        // with height 17 gives 993, a caption line of 16 at the same top 992; the
                        // difference of 1, halved, counts as 0.
                        const int mid = 2 * c.top + items::lineHeight(c.font);
                        off = std::min(off, std::abs(mid - (2 * l.top + l.height)) / 2);
                    } else if (c.kind == ItemKind::HRule || c.kind == ItemKind::Rect) {
                        // The line has to pass below the point 2 to the right of the label's left
                        // edge; lines that begin further right or end before it belong to
                        // something else.
                        if (c.left > l.left + 2 || c.left + c.width < l.left + 2) continue;
                        // For a rule this is its own position, for a frame the lower edge.
                        const int line = c.kind == ItemKind::HRule ? c.top : c.top + c.height;
                        // A label at 134 with height 35 ends at 169, so a line from 167 to 171 is
                        // near enough for the limit of 2 below.
                        off = std::min(off, std::abs(line - (l.top + l.height)));
                    }
                }
                EXPECT_LE(off, 2) << "grid points off its line";
                ++checked;
            }
        }
    }
    // The rule must have met the forms' labels, not only the exceptions.
    EXPECT_GT(checked, 50u);
}

TEST(Templates, SeparatorOf176Hyphens) {
    for (const TemplateDef* t : {&Tqmr1121_r12, &Tqmr1121_rV2}) {
        int found = 0;
        for (const ItemDef* i : itemsOf(*t, ItemKind::Text)) {
            // Keeps captions made of hyphens alone. The first condition also drops empty captions,
            // which the second by itself would let through.
            if (i->caption.find('-') == std::string_view::npos ||
                i->caption.find_first_not_of('-') != std::string_view::npos)
                continue;
            ++found;
            EXPECT_EQ(i->caption.size(), 176u);
            EXPECT_EQ(i->font.points, 10);
            EXPECT_EQ(i->left, 7);
            EXPECT_EQ(i->width, 705);
            // At half an em each, 176 hyphens of 10 points take 176 × 6.67, about 1173 grid
            // points, far more than the width of 705. The line fits only because it is shrunk.
            EXPECT_EQ(i->fit, Fit::Shrink);
            if (t == &Tqmr1121_r12) {
                EXPECT_EQ(i->top, 889);
            }
        }
        // Exactly one per form: a missing separator would otherwise pass unnoticed, as the loop
        // would have nothing to check.
        EXPECT_EQ(found, 1) << t->name;
    }
}

TEST(Templates, FixedSizeLabelsOfTheCommodityForm) {
    // Only width and height of `size` are compared; the zeros for left and top are placeholders,
    // not expected positions.
    struct Case {
        const char* name;
        Geometry size;
        bool centred;
    };
    for (const Case& c :
         {Case{"QRLabel108", {0, 0, 207, 35}, false}, Case{"QRLabel117", {0, 0, 534, 30}, false},
          Case{"QRLabel123", {0, 0, 337, 24}, false}, Case{"QRLabel124", {0, 0, 300, 16}, false},
          Case{"QRLabel127", {0, 0, 188, 17}, true}, Case{"QRLabel128", {0, 0, 188, 17}, true},
          Case{"QRLabel129", {0, 0, 351, 17}, true},
          // 306 wide, not 330, so that a full value stays clear of the closing parenthesis.
          Case{"representative", {0, 0, 306, 14}, true}}) {
        const ItemDef& l = labelOf(Tqmr1121_r12, c.name);
        EXPECT_EQ(l.width, c.size.width) << c.name;
        EXPECT_EQ(l.height, c.size.height) << c.name;
        // A label that fits freely would not be held to the width and height checked above.
        EXPECT_NE(l.fit, Fit::Free) << c.name;
        // Works in both directions: a label listed as not centred must not be centred either.
        EXPECT_EQ(l.align == Align::Centre, c.centred) << c.name;
    }
}

// The fee table: a frame with inner rules that split it into four rows and `columns` columns.
void expectFeeTable(const TemplateDef& t, const ItemDef& frame, std::size_t columns) {
    // Counts only horizontal rules strictly between the frame's upper and lower edge that have its
    // full width, so the frame's own edges and shorter rules do not count. Three such rules make
    // four rows.
    std::vector<int> inner, verticals;
    for (const ItemDef* r : itemsOf(t, ItemKind::HRule))
        if (r->top > frame.top && r->top < frame.top + frame.height && r->left == frame.left &&
            r->width == frame.width)
            inner.push_back(r->top);
    // The same for columns, with rules of the frame's full height: n columns need n - 1 of them,
    // four for a table of five.
    for (const ItemDef* r : itemsOf(t, ItemKind::VRule))
        if (r->left > frame.left && r->left < frame.left + frame.width && r->top == frame.top &&
            r->height == frame.height)
            verticals.push_back(r->left);
    EXPECT_EQ(inner.size(), 3u) << t.name;
    EXPECT_EQ(verticals.size(), columns - 1) << t.name;
}

TEST(Templates, FeeTables) {
    const ItemDef* r12 = rectAt(Tqmr1121_r12, 35, 928);
    ASSERT_NE(r12, nullptr);
    expectGeometry(*r12, {35, 928, 656, 96});
    expectFeeTable(Tqmr1121_r12, *r12, 5);

    const ItemDef* rV2 = nullptr;
    // The frame's position in this form is not fixed by the test, so it is recognised by its width
    // of 656, the same as in the other form.
    for (const ItemDef* r : itemsOf(Tqmr1121_rV2, ItemKind::Rect))
        if (r->width == 656) rV2 = r;
    ASSERT_NE(rV2, nullptr);
    expectFeeTable(Tqmr1121_rV2, *rV2, 6);
}

// Strict on all four sides: an item that touches the frame's edge is not inside. Both must come
// from the same band, or their coordinates cannot be compared.
bool inside(const ItemDef& item, const ItemDef& frame) {
    return item.left > frame.left && item.top > frame.top &&
           item.left + item.width < frame.left + frame.width &&
           item.top + item.height < frame.top + frame.height;
}

TEST(Templates, ModeBoxesStandInTheirFrame) {
    const ItemDef* r12 = rectAt(Tqmr1121_r12, 537, 460);
    ASSERT_NE(r12, nullptr);
    for (const char* box : {"QRLabel82", "QRLabel83", "QRLabel84", "QRLabel85", "QRLabel86",
                            "QRLabel87", "QRLabel132"}) {
        EXPECT_TRUE(inside(labelOf(Tqmr1121_r12, box), *r12)) << box;
        EXPECT_TRUE(labelOf(Tqmr1121_r12, box).framed) << box;
    }
    const ItemDef* rV2 = nullptr;
    // Found by its left edge alone, as its top is not prescribed here.
    for (const ItemDef* r : itemsOf(Tqmr1121_rV2, ItemKind::Rect))
        if (r->left == 537) rV2 = r;
    ASSERT_NE(rV2, nullptr);
    for (const char* box : {"QRLabel82", "QRLabel83", "QRLabel75"})
        EXPECT_TRUE(inside(labelOf(Tqmr1121_rV2, box), *rV2)) << box;
}

TEST(Templates, Bands) {
    // An absent band gives nullopt rather than a height, so the checks below can also demand that
    // a band does not exist.
    auto height = [](const TemplateDef& t, BandKind k) {
        const BandDef* b = t.band(k);
        return b ? std::optional<int>(b->height) : std::nullopt;
    };
    EXPECT_EQ(height(Tqmr1121_r12, BandKind::Title), 1067);
    EXPECT_EQ(height(Tqmr1121_rV2, BandKind::Title), 1045);
    struct List {
        const TemplateDef* t;
        int band;
    };
    for (auto [t, band] :
         {List{&Tqmr1121_r02_2, 240}, List{&Tqmr1121_r02_3, 25}, List{&Tqmr1121_r02_4, 30},
          List{&Tqmr1121_r02_5, 55}, List{&Tqmr1121_r02_6, 86}}) {
        SCOPED_TRACE(t->name);
        EXPECT_EQ(height(*t, BandKind::List), band);
        EXPECT_EQ(height(*t, BandKind::Detail), 2);
        EXPECT_EQ(height(*t, BandKind::Title), std::nullopt);
        // A missing header becomes 0 and fails the lower limit; the summary below is treated the
        // same way.
        const int header = height(*t, BandKind::PageHeader).value_or(0);
        EXPECT_GE(header, 64);
        EXPECT_LE(header, 67);
        const int summary = height(*t, BandKind::Summary).value_or(0);
        EXPECT_GE(summary, 8);
        EXPECT_LE(summary, 9);
        EXPECT_EQ(t->listLabel, "QRLabel2");
        ASSERT_NE(t->find("QRLabel2"), nullptr);
        // "附表：" on the left and the title centred, on every page.
        std::vector<std::string_view> captions;
        // The first two items of the header are expected in this order, label text and then title,
        // so the order in the template definition matters. at() throws if there are fewer.
        for (const ItemDef& i : t->band(BandKind::PageHeader)->items) captions.push_back(i.caption);
        EXPECT_EQ(captions.at(0), "附表：");
        EXPECT_EQ(captions.at(1), t->title);
        EXPECT_EQ(t->band(BandKind::PageHeader)->items[1].align, Align::Centre);
    }
}

TEST(Templates, DisabledItemsAreTheCommodityFormsEmailAtTheTopRight) {
    std::vector<std::string> disabled;
    // Items are listed by name, or by caption if they have no name, in the order of the
    // definition. The last expected entry is empty: an item with neither name nor caption.
    for (const ItemDef& i : Tqmr1121_r12.bands[0].items)
        if (!i.enabled)
            disabled.push_back(i.name.empty() ? std::string(i.caption) : std::string(i.name));
    EXPECT_EQ(disabled,
              (std::vector<std::string>{"電子郵件：", "QRLabel115", "E-mail address", ""}));
    // Here no disabled item is demanded; if there is one, it must be QRLabel132.
    for (const ItemDef& i : Tqmr1121_rV2.bands[0].items)
        if (!i.enabled) {
            EXPECT_EQ(i.name, "QRLabel132");
        }
    // The same label is among the disabled ones of the commodity form above, so the two forms must
    // differ here.
    EXPECT_TRUE(labelOf(Tqmr1121_rV2, "QRLabel115").enabled);
}

// Kai has half-width Latin letters, so its texts are as wide as their Big5 bytes say. A text
// with a run of blanks inside is two pieces with room for a label between them.
struct Piece {
    // Edges in grid points, fractional because text widths are computed rather than taken from the
    // template.
    double left, right, top, bottom;
    std::string what;
};

std::vector<Piece> kaiPieces(const ItemDef& i) {
    std::vector<Piece> out;
    // A point is 4/3 grid points, and a Big5 byte takes half an em. At 12 points that is 8 per
    // byte, so a Chinese character of two bytes is 16 wide.
    const double half = i.font.points * 4.0 / 3.0 / 2.0;
    const double top = i.top, bottom = i.top + i.font.points * 4.0 / 3.0;
    std::string_view s = i.caption;
    double x = i.left;
    // Centres the whole caption, blanks included: 10 bytes at 12 points are 80 wide and start
    // 104.5 to the right in a box of 289.
    if (i.align == Align::Centre) x += (i.width - double(text::big5Length(s)) * half) / 2;
    std::size_t from = 0;
    while (from < s.size()) {
        // Two blanks or more end a piece; a single blank stays part of it.
        std::size_t gap = s.find("  ", from);
        if (gap == std::string_view::npos) gap = s.size();
        std::string_view piece = s.substr(from, gap - from);
        // Measured from everything before the piece, blanks too. With "年    月" at 12 points the
        // second piece starts after 2 + 4 bytes, 48 to the right of the text's start.
        const double start = x + double(text::big5Length(s.substr(0, from))) * half;
        // Leading blanks give an empty first piece, which is dropped, though they still shift what
        // follows.
        if (!text::trim(piece).empty())
            out.push_back({start, start + double(text::big5Length(piece)) * half, top, bottom,
                           std::string(piece)});
        // Jumps over the whole run of blanks. At the end of the caption, or with nothing but
        // blanks left, there is no further character and the loop ends.
        from = s.find_first_not_of(' ', gap);
        if (from == std::string_view::npos) break;
    }
    return out;
}

TEST(Templates, KaiTextsStayOnThePaperAndApart) {
    for (const TemplateDef* t : allTemplates()) {
        for (const BandDef& band : t->bands) {
            // Collected anew for each band, since coordinates start again with every band.
            std::vector<Piece> pieces;
            for (const ItemDef& i : band.items) {
                if (!i.enabled) continue;
                SCOPED_TRACE(std::string(t->name) + " " + std::string(i.caption));
                // These limits apply to each enabled item, rules and frames included, by its box
                // in the template. The text may be wider than that box, which is why it is
                // measured separately below.
                EXPECT_GE(i.left, 0);
                EXPECT_LE(i.left + i.width, kContentWidth);
                EXPECT_LE(i.top + i.height, band.height);
                // Rules and frames take no part in the overlap check, because labels are meant to
                // stand on or in them.
                if (i.kind != ItemKind::Text) continue;
                // The site list's label spans the band; its text keeps clear of the captions
                // by its own leading blanks.
                if (t == &Tqmr1121_r02_2 && i.name == "QRLabel2") continue;
                // A label counts with its whole box, whatever the caption, since a value may fill
                // it. A framed item does so too.
                if (i.isLabel() || i.framed) {
                    pieces.push_back({double(i.left), double(i.left + i.width), double(i.top),
                                      double(i.top + i.height),
                                      i.isLabel() ? std::string(i.name) : "box"});
                } else if (i.font.face == Typeface::Kai && i.fit == Fit::Free) {
                    // A free text is not held by its box, so its computed extent counts. The gaps
                    // between its pieces stay open for labels placed there.
                    for (const Piece& p : kaiPieces(i)) {
                        EXPECT_LE(p.right, kContentWidth + 0.5) << p.what;
                        EXPECT_GE(p.left, -0.5) << p.what;
                        pieces.push_back(p);
                    }
                }
            }
            for (std::size_t a = 0; a < pieces.size(); ++a)
                for (std::size_t b = a + 1; b < pieces.size(); ++b) {
                    const Piece &p = pieces[a], &q = pieces[b];
                    // Two pieces collide only if they share more than half a point both across and
                    // down. One ending at 100 and another starting at 99.6 on the same line still
                    // count as apart.
                    const bool overlap = p.left < q.right - 0.5 && q.left < p.right - 0.5 &&
                                         p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5;
                    EXPECT_FALSE(overlap) << t->name << ": " << p.what << " / " << q.what;
                }
        }
    }
}

}  // namespace
}  // namespace zuli::printing
