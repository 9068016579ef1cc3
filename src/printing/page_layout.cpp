#include "printing/page_layout.h"

#include <cmath>

#include "components/text.h"
#include "printing/text_fit.h"

namespace zuli::printing {

namespace {

// An entry of the continuation page holds at most this much of a rest, which its box takes at
// a readable size whatever the characters.
constexpr std::size_t kEntryBytes = 400;

bool hasWide(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// The Chinese caption printed beside a label: the nearest fixed text on its left, on its line or
// up to one line below (the company name's box starts above its caption), up to its colon.
std::string captionOf(const Page& page, const PlacedItem& label, std::string_view title) {
    const PlacedItem* best = nullptr;
    double bestDy = 0;
    for (const PlacedItem& i : page.items) {
        if (i.kind != ItemKind::Text || !i.name.empty() || i.left >= label.left) continue;
        const double dy = i.top - label.top;
        if (dy < -6 || dy > 24 || !hasWide(i.text)) continue;
        if (!best || std::abs(dy) < std::abs(bestDy) ||
            (std::abs(dy) == std::abs(bestDy) && i.left > best->left)) {
            best = &i;
            bestDy = dy;
        }
    }
    if (!best) return std::string(title);
    // Blanks that space a caption out on the form ("廠    址：") mean nothing on its own.
    std::string caption;
    for (char c : best->text)
        if (c != ' ') caption += c;
    for (std::string_view colon : {"：", ":"})
        if (const auto at = caption.rfind(colon); at != std::string::npos) {
            caption.resize(at + colon.size());
            break;
        }
    return caption;
}

}  // namespace

void layOutPage(Page& page, std::string_view title, const TextMetrics& metrics,
                std::vector<Overflow>& overflow) {
    for (PlacedItem& item : page.items) {
        if (item.kind != ItemKind::Text) continue;
        FittedText fitted = fitText(item, metrics);
        if (!fitted.fits && !item.name.empty()) {
            std::string shown = cutToFit(item, kContinuedMarker, metrics);
            const std::size_t front = shown.size() - kContinuedMarker.size();
            std::string_view rest = std::string_view(item.text).substr(front);
            while (!rest.empty() &&
                   (rest.front() == ' ' || rest.front() == '\r' || rest.front() == '\n'))
                rest.remove_prefix(1);
            overflow.push_back({captionOf(page, item, title), std::string(rest)});
            item.text = std::move(shown);
            fitted = fitText(item, metrics);
        }
        item.layout = std::move(fitted);
    }
}

std::vector<std::string> continuationEntries(const std::vector<Overflow>& overflow) {
    std::vector<std::string> entries;
    for (const Overflow& o : overflow) {
        const std::vector<std::string> pieces = text::splitBig5(o.rest, kEntryBytes);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            entries.push_back(o.field + "（續" + (i > 0 ? std::to_string(i + 1) : "") + "）\r\n" +
                              pieces[i]);
    }
    return entries;
}

}  // namespace zuli::printing
