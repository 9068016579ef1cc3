// Geometry of the letters, checklists and the approval page: their bands, everything on the
// paper, the recipient lines, the date labels in the blanks of their date line, and no Kai
// text running into another text or label.

#include "printing/letter_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/text.h"
#include "printing/page_builder.h"
#include "printing/report.h"

namespace zuli::printing {
namespace {

TEST(LetterTemplates, Bands) {
    for (const TemplateDef* t : letterTemplates()) {
        SCOPED_TRACE(t->name);
        if (t == &approvalTemplate) {
            EXPECT_NE(t->band(BandKind::PageHeader), nullptr);
            EXPECT_NE(t->band(BandKind::List), nullptr);
            EXPECT_EQ(t->listLabel, "lbl_reason");
            continue;
        }
        ASSERT_EQ(t->bands.size(), 1u);
        EXPECT_EQ(t->bands[0].kind, BandKind::Title);
        EXPECT_GE(t->bands[0].height, 1043);
        EXPECT_LE(t->bands[0].height, 1044);
        // The title centred at the top, as the template names it.
        const ItemDef& title = t->bands[0].items[0];
        EXPECT_EQ(title.caption, t->title);
        EXPECT_EQ(title.align, Align::Centre);
        EXPECT_EQ(title.font.points, 20);
        for (const ItemDef& i : t->bands[0].items) {
            EXPECT_GE(i.left, 0) << i.caption;
            EXPECT_LE(i.left + i.width, kContentWidth) << i.caption;
            EXPECT_LE(i.top + i.height, t->bands[0].height) << i.caption;
        }
    }
}

TEST(LetterTemplates, RecipientLines) {
    for (const TemplateDef* t : {&Tqmr1121_r03, &Tqmr1121_r04, &Tqmr1121_r05, &Tqmr1121_r06}) {
        const ItemDef* recipient = t->find("QRLabel26");
        const ItemDef* english = t->find("QRLabel29");
        ASSERT_TRUE(recipient && english) << t->name;
        EXPECT_EQ(recipient->caption, "佐立署");
        EXPECT_EQ(recipient->font.points, 16);
        EXPECT_EQ(english->caption, "To:ZULI");
        EXPECT_EQ(english->font.points, 10);
        EXPECT_GT(english->top, recipient->top);
        // "此致" above them.
        bool closing = false;
        for (const ItemDef& i : t->bands[0].items)
            closing = closing || (i.caption == "此致" && i.top < recipient->top);
        EXPECT_TRUE(closing) << t->name;
    }
    // The voluntary declaration has a fixed addressee.
    EXPECT_EQ(Tqmr1121_rV4.find("QRLabel26"), nullptr);
    std::vector<std::string_view> captions;
    for (const ItemDef& i : Tqmr1121_rV4.bands[0].items) captions.push_back(i.caption);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "驗證機關（構）："), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "To: Certification Body:"),
              captions.end());
}

// Kai prints a Big5 byte half an em wide.
double halfEm(const ItemDef& i) { return i.font.points * 96.0 / 72.0 / 2.0; }

// The byte offset of `sub` in `s`.
std::size_t offsetOf(std::string_view s, std::string_view sub) {
    return text::big5Length(s.substr(0, s.find(sub)));
}

// lbl_y, lbl_m and lbl_d cover the blanks before 年, 月 and 日 of their date line.
TEST(LetterTemplates, DateLabelsInTheBlanksOfTheDateLine) {
    for (const TemplateDef* t :
         {&Tqmr1121_r03, &Tqmr1121_r04, &Tqmr1121_r05, &Tqmr1121_r06, &Tqmr1121_rV4}) {
        SCOPED_TRACE(t->name);
        const ItemDef* line = nullptr;
        for (const ItemDef& i : t->bands[0].items)
            if (i.caption.starts_with("中 華 民 國")) line = &i;
        ASSERT_NE(line, nullptr);
        const double x = line->left, w = halfEm(*line);
        const std::string_view c = line->caption;
        struct Slot {
            const char* label;
            double from, to;  // the blanks between the character before and the one after
        };
        const Slot slots[] = {
            {"lbl_y", x + w * double(offsetOf(c, "國") + 2), x + w * double(offsetOf(c, "年"))},
            {"lbl_m", x + w * double(offsetOf(c, "年") + 2), x + w * double(offsetOf(c, "月"))},
            {"lbl_d", x + w * double(offsetOf(c, "月") + 2), x + w * double(offsetOf(c, "日"))},
        };
        for (const Slot& s : slots) {
            const ItemDef* label = t->find(s.label);
            ASSERT_NE(label, nullptr) << s.label;
            EXPECT_EQ(label->top, line->top) << s.label;
            EXPECT_GE(label->left, s.from - 0.5) << s.label;
            EXPECT_LE(label->left + label->width, s.to + 0.5) << s.label;
            EXPECT_EQ(label->align, Align::Centre) << s.label;
        }
        // r04's date is for the applicant to write.
        Report report(*t);
        if (t == &Tqmr1121_r04) {
            EXPECT_EQ(report.caption("lbl_y"), " ");
        } else {
            EXPECT_EQ(report.caption("lbl_y"), "一百一十一");
        }
    }
}

// A Kai text is its non-blank runs: a run of blanks two bytes or wider (ASCII or ideographic)
// is room for a label.
struct Piece {
    double left, right, top, bottom;
    std::string what;
};

std::vector<Piece> kaiPieces(const ItemDef& i) {
    std::vector<Piece> out;
    const double w = halfEm(i);
    const double top = i.top, bottom = i.top + i.font.points * 96.0 / 72.0;
    const std::string_view s = i.caption;
    double x = i.left;
    if (i.align == Align::Centre) x += (i.width - double(text::big5Length(s)) * w) / 2;
    std::size_t bytes = 0, start = 0, blanks = 0;
    std::string run;
    auto flush = [&] {
        if (!text::trim(run).empty())
            out.push_back(
                {x + double(start) * w, x + double(bytes - blanks) * w, top, bottom, run});
        run.clear();
    };
    for (std::size_t p = 0; p < s.size();) {
        const std::size_t len = (static_cast<unsigned char>(s[p]) < 0x80) ? 1 : 3;
        const std::string_view ch = s.substr(p, len);
        const bool blank = ch == " " || ch == "\t" || ch == "　";
        const std::size_t width = len == 1 ? 1 : 2;
        if (blank) {
            blanks += width;
            if (blanks >= 2 && !run.empty()) {
                bytes -= blanks - width;  // the run ended where its blanks began
                flush();
                bytes += blanks - width;
            }
        } else {
            if (run.empty() || blanks >= 2) {
                if (!run.empty()) flush();
                start = bytes;
            }
            if (!run.empty() && blanks == 1) run += ' ';
            blanks = 0;
            run += ch;
        }
        bytes += width;
        p += len;
    }
    bytes -= blanks;
    blanks = 0;
    flush();
    return out;
}

TEST(LetterTemplates, KaiTextsAndLabelsApart) {
    for (const TemplateDef* t : letterTemplates()) {
        for (const BandDef& band : t->bands) {
            std::vector<Piece> pieces;
            for (const ItemDef& i : band.items) {
                if (!i.enabled || i.kind != ItemKind::Text) continue;
                if (i.isLabel()) {
                    pieces.push_back({double(i.left), double(i.left + i.width), double(i.top),
                                      double(i.top + i.height), std::string(i.name)});
                } else if (i.font.face == Typeface::Kai) {
                    for (const Piece& p : kaiPieces(i)) {
                        EXPECT_LE(p.right, kContentWidth + 0.5) << t->name << " " << p.what;
                        pieces.push_back(p);
                    }
                }
            }
            for (std::size_t a = 0; a < pieces.size(); ++a)
                for (std::size_t b = a + 1; b < pieces.size(); ++b) {
                    const Piece &p = pieces[a], &q = pieces[b];
                    const bool overlap = p.left < q.right - 0.5 && q.left < p.right - 0.5 &&
                                         p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5;
                    EXPECT_FALSE(overlap) << t->name << ": " << p.what << " / " << q.what;
                }
        }
    }
}

// The checklists print the same for every application: nothing in them is a label, and the
// one disabled item never reaches the page.
TEST(LetterTemplates, ChecklistsHaveNoLabels) {
    for (const TemplateDef* t : {&Tqmr1121_r01, &Tqmr1121_rV1}) {
        Report report(*t);
        EXPECT_TRUE(report.labelNames().empty()) << t->name;
        ASSERT_EQ(buildPages(report).size(), 1u);
    }
    const std::vector<Page> r01 = buildPages(Report(Tqmr1121_r01));
    for (const PlacedItem& i : r01.at(0).items) EXPECT_NE(i.text, "□樣品或");
    bool disabled = false;
    for (const ItemDef& i : Tqmr1121_r01.bands[0].items)
        disabled = disabled || (!i.enabled && i.caption == "□樣品或");
    EXPECT_TRUE(disabled);
}

}  // namespace
}  // namespace zuli::printing
