#include "printing/page_builder.h"

#include <string>

namespace zuli::printing {
namespace {

class Builder {
  public:
    explicit Builder(const Report& report)
        : report_(report), header_(report.definition().band(BandKind::PageHeader)) {
        startPage();
    }

    // A band that does not fit below what the page already holds goes to the next page; on a
    // page holding nothing else it prints where it is (the single-page forms run a little into
    // the bottom margin, as designed).
    void add(const BandDef& band, const std::string* entry = nullptr) {
        if (bodyOnPage_ && y_ + band.height > kContentHeight) startPage();
        place(band, entry);
        bodyOnPage_ = true;
    }

    std::vector<Page> take() { return std::move(pages_); }

  private:
    void startPage() {
        pages_.emplace_back();
        y_ = 0;
        bodyOnPage_ = false;
        if (header_) place(*header_, nullptr);
    }

    void place(const BandDef& band, const std::string* entry) {
        const TemplateDef& def = report_.definition();
        Page& page = pages_.back();
        for (const ItemDef& item : band.items) {
            if (!item.enabled) continue;
            PlacedItem out{.kind = item.kind,
                           .name = std::string(item.name),
                           .left = static_cast<double>(item.left),
                           .top = static_cast<double>(item.top) + y_,
                           .width = static_cast<double>(item.width),
                           .height = static_cast<double>(item.height),
                           .text = std::string(item.caption),
                           .font = item.font,
                           .align = item.align,
                           .valign = item.valign,
                           .fit = item.fit,
                           .framed = item.framed};
            if (item.isLabel()) {
                out.text =
                    (entry && item.name == def.listLabel) ? *entry : report_.caption(item.name);
                out.font.points = report_.fontSize(item.name);
                if (def.printRule) def.printRule(out);
            }
            page.items.push_back(std::move(out));
        }
        y_ += band.height;
    }

    const Report& report_;
    const BandDef* header_;
    std::vector<Page> pages_;
    double y_ = 0;
    bool bodyOnPage_ = false;
};

}  // namespace

std::vector<Page> buildPages(const Report& report) {
    const TemplateDef& def = report.definition();
    Builder b(report);
    if (const BandDef* title = def.band(BandKind::Title)) b.add(*title);
    if (const BandDef* detail = def.band(BandKind::Detail)) b.add(*detail);
    if (const BandDef* list = def.band(BandKind::List))
        for (const std::string& entry : report.listItems()) b.add(*list, &entry);
    if (const BandDef* summary = def.band(BandKind::Summary)) b.add(*summary);
    return b.take();
}

}  // namespace zuli::printing
