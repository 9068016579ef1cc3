#include "printing/page_builder.h"

#include <string>
#include <utility>

namespace zuli::printing {
namespace {

class Builder {
  public:
    Builder(const Report& report, const PageSink& sink)
        : report_(report), header_(report.definition().band(BandKind::PageHeader)), sink_(sink) {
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

    // Hands on the last page.
    void finish() { sink_(std::move(page_)); }

  private:
    // The page so far goes to the sink before the next one starts: no more than one page is
    // held, however long the list.
    void startPage() {
        if (started_) sink_(std::move(page_));
        started_ = true;
        page_ = Page{};
        y_ = 0;
        bodyOnPage_ = false;
        if (header_) place(*header_, nullptr);
    }

    void place(const BandDef& band, const std::string* entry) {
        const TemplateDef& def = report_.definition();
        Page& page = page_;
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
                           .framed = item.framed,
                           .layout = std::nullopt};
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
    const PageSink& sink_;
    Page page_;
    bool started_ = false;
    double y_ = 0;
    bool bodyOnPage_ = false;
};

}  // namespace

void buildPages(const Report& report, const PageSink& sink) {
    const TemplateDef& def = report.definition();
    Builder b(report, sink);
    if (const BandDef* title = def.band(BandKind::Title)) b.add(*title);
    if (const BandDef* detail = def.band(BandKind::Detail)) b.add(*detail);
    if (const BandDef* list = def.band(BandKind::List))
        for (std::size_t i = 0; i < report.listCount(); ++i) {
            const std::string entry = report.listItem(i);
            b.add(*list, &entry);
        }
    if (const BandDef* summary = def.band(BandKind::Summary)) b.add(*summary);
    b.finish();
}

std::vector<Page> buildPages(const Report& report) {
    std::vector<Page> pages;
    buildPages(report, [&](Page&& p) { pages.push_back(std::move(p)); });
    return pages;
}

}  // namespace zuli::printing
