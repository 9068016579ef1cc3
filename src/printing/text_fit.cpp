#include "printing/text_fit.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zuli::printing {

namespace {

struct Char {
    char32_t code;
    std::size_t at;  // byte offset in the text
};

// Each scalar value of UTF-8 text with its offset, in order; a broken byte stands for itself.
template <class Visit>
void forEachChar(std::string_view s, Visit&& visit) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80         ? 1
                              : (b >> 5) == 6  ? 2
                              : (b >> 4) == 14 ? 3
                              : (b >> 3) == 30 ? 4
                                               : 1;
        if (n == 1 || i + n > s.size()) {
            visit(Char{b, i});
            ++i;
            continue;
        }
        char32_t c = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        visit(Char{c, i});
        i += n;
    }
}

std::vector<Char> decode(std::string_view s) {
    std::vector<Char> out;
    out.reserve(s.size());
    forEachChar(s, [&](Char c) { out.push_back(c); });
    return out;
}

bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }
// Chinese characters, kana, full-width forms and CJK punctuation: a line may break around them.
bool isWide(char32_t c) { return c >= 0x2E80 && c != 0xFEFF; }
bool isClosing(char32_t c) {
    static constexpr std::u32string_view closing = U",.;:!?)]}，。、；：？！）」』】》〉〕｝］…";
    return closing.find(c) != std::u32string_view::npos;
}
bool isOpening(char32_t c) {
    static constexpr std::u32string_view opening = U"([{（「『【《〈〔｛［";
    return opening.find(c) != std::u32string_view::npos;
}
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// May a line end between a and b?
bool breakBetween(char32_t a, char32_t b) {
    // The order of these tests matters. A blank never starts a line, a break after a blank is
    // allowed even before punctuation, and the punctuation test must precede the wide-character
    // test, or a full stop such as 。 could open a line. The last test keeps codes such as "WLD-02"
    // whole, because a digit follows the hyphen.
    if (isBlank(b)) return false;
    if (isBlank(a)) return true;
    if (isClosing(b) || isOpening(a)) return false;
    if (isWide(a) || isWide(b)) return true;
    return a == U'-' && !isDigit(b);
}

// Font size in grid units, for comparison with line pitches and box heights.
double emOf(const FontSpec& f) { return f.points * kGridPerInch / 72.0; }

FontSpec atSize(FontSpec f, double points) {
    f.points = points;
    return f;
}

bool onlyBlanks(std::string_view s) {
    bool blank = true;
    forEachChar(s, [&](Char c) { blank = blank && (c.code <= U' ' || c.code == 0x3000); });
    return blank;
}

// CR LF and lone CR both end a line; a break at the very end adds no visible line.
std::vector<std::string_view> paragraphsOf(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(from));
            break;
        }
        out.push_back(text.substr(from, end - from));
        // The pair is skipped as one break, or CR LF would yield an extra empty paragraph.
        // "A\r\nB\r\n" becomes "A", "B" and an empty tail that is dropped below, while empty lines
        // in the middle stay.
        from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    while (out.size() > 1 && onlyBlanks(out.back())) out.pop_back();
    return out;
}

// Baselines of n lines of that pitch in a box `height` high, by the item's vertical alignment.
double firstBaseline(const PlacedItem& item, double block, double ascent) {
    double y = 0;
    // A block as high as the box or higher starts at the top, whatever the alignment, so that its
    // first line stays inside.
    if (block < item.height) {
        if (item.valign == VAlign::Centre) y = (item.height - block) / 2;
        if (item.valign == VAlign::Bottom) y = item.height - block;
    }
    return y + ascent;
}

double xOf(const PlacedItem& item, double drawnWidth) {
    return item.align == Align::Centre ? (item.width - drawnWidth) / 2 : 0.0;
}

FittedText fitLines(const PlacedItem& item, const std::vector<std::string_view>& paragraphs,
                    const TextMetrics& m) {
    FittedText out;
    out.points = item.font.points;
    const LineMetrics lm = m.line(item.font);
    const double pitch = lm.lineSpacing();
    // No leading follows the last line. With ascent 10, descent 3 and leading 2, three lines take
    // 3 * 15 - 2 = 43.
    const double block = pitch * double(paragraphs.size()) - lm.leading;
    double baseline = lm.ascent;
    if (item.valign == VAlign::Centre) baseline += (item.height - block) / 2;
    if (item.valign == VAlign::Bottom) baseline += item.height - block;
    for (std::string_view p : paragraphs) {
        FittedLine line{std::string(p), 0, baseline, 1};
        const double width = textWidth(p, item.font, m);
        double drawn = width;
        // A width of zero or less means no limit, so such an item is never narrowed.
        if (item.fit == Fit::Shrink && item.width > 0 && width > item.width) {
            const double ratio = item.width / width;
            if (ratio >= kNarrowest) {
                line.scaleX = ratio;
            } else {
                // Narrowed as far as letters stay legible, then smaller on the same baseline.
                line.scaleX = kNarrowest;
                out.points = std::min(out.points, item.font.points * ratio / kNarrowest);
            }
            drawn = item.width;
        }
        line.x = item.width > 0 ? xOf(item, drawn) : 0.0;
        out.lines.push_back(std::move(line));
        baseline += pitch;
    }
    // Lines of one label print at one size: the smallest any of them needs.
    if (out.points < item.font.points)
        for (FittedLine& l : out.lines) {
            // The first pass measured at the template size, so widths, scales and offsets are
            // worked out again at the common size. A shorter line may need no narrowing now.
            // Baselines stay as they were.
            const double width = textWidth(l.text, atSize(item.font, out.points), m);
            l.scaleX = std::min(1.0, item.width / width);
            if (l.scaleX < kNarrowest) l.scaleX = kNarrowest;
            l.x = xOf(item, width * l.scaleX);
        }
    out.fits = out.points >= kSmallestPoints - 1e-9;
    return out;
}

// Neither wrapped nor made smaller, or the blanks in front would no longer place the parts:
// it fits when every line does and all of them fit the box's height.
FittedText fitPlaced(const PlacedItem& item, const std::vector<std::string_view>& paragraphs,
                     const TextMetrics& m) {
    FittedText out;
    out.points = item.font.points;
    const LineMetrics lm = m.line(item.font);
    const double n = double(paragraphs.size());
    // Lines may close up as wrapped ones do.
    double pitch = lm.lineSpacing();
    out.fits = pitch * n - lm.leading <= item.height + 1e-9;
    if (!out.fits) {
        // The height is shared out evenly, but the pitch stops at the tightest one allowed; if the
        // even share is below that, the text does not fit.
        pitch = std::max(kTightestPitch * emOf(item.font), item.height / n);
        out.fits = item.height / n >= kTightestPitch * emOf(item.font) - 1e-9;
    }
    double baseline = lm.ascent;
    for (std::string_view p : paragraphs) {
        out.fits = out.fits && textWidth(p, item.font, m) <= item.width + 1e-9;
        out.lines.push_back({std::string(p), 0, baseline, 1});
        baseline += pitch;
    }
    return out;
}

// breakLines, with each line's width (its advances summed in order, as textWidth sums them).
void breakInto(std::string_view paragraph, double width, const FontSpec& font,
               const TextMetrics& metrics, std::vector<std::string>& lines,
               std::vector<double>& widths) {
    const std::vector<Char> chars = decode(paragraph);
    std::vector<double> adv(chars.size());
    double total = 0;
    for (std::size_t i = 0; i < chars.size(); ++i)
        total += adv[i] = metrics.advance(chars[i].code, font);
    if (total <= width + 1e-9) {
        lines.emplace_back(paragraph);
        widths.push_back(total);
        return;
    }

    const auto byteAt = [&](std::size_t i) {
        return i < chars.size() ? chars[i].at : paragraph.size();
    };
    const auto emit = [&](std::size_t from, std::size_t to) {
        while (to > from && isBlank(chars[to - 1].code))
            --to;  // blanks at a line's end take no room
        lines.emplace_back(paragraph.substr(byteAt(from), byteAt(to) - byteAt(from)));
        double w = 0;
        for (std::size_t k = from; k < to; ++k) w += adv[k];
        widths.push_back(w);
    };
    std::size_t start = 0;
    while (start < chars.size()) {
        double w = 0;
        std::size_t i = start, lastBreak = start;
        for (; i < chars.size(); ++i) {
            if (i > start && breakBetween(chars[i - 1].code, chars[i].code)) lastBreak = i;
            if (!isBlank(chars[i].code) && i > start && w + adv[i] > width + 1e-9) break;
            w += adv[i];
        }
        if (i == chars.size()) {
            emit(start, i);
            break;
        }
        const std::size_t end = lastBreak > start ? lastBreak : i;  // within a word: anywhere
        emit(start, end);
        start = end;
        while (start < chars.size() && isBlank(chars[start].code)) ++start;
    }
}

// The wrapped lines at one size, with whether they fit the box and at which pitch.
struct Wrapped {
    std::vector<std::string> lines;
    std::vector<double> widths;  // of each line at that size
    double pitch = 0, block = 0;
    bool fits = false;
};

Wrapped wrapAt(const PlacedItem& item, const std::vector<std::string_view>& paragraphs,
               const FontSpec& font, const TextMetrics& m) {
    Wrapped w;
    for (std::string_view p : paragraphs) {
        if (p.empty()) {
            w.lines.emplace_back();
            w.widths.push_back(0);
            continue;
        }
        breakInto(p, item.width, font, m, w.lines, w.widths);
    }
    const LineMetrics lm = m.line(font);
    const double n = double(w.lines.size());
    const double natural = lm.lineSpacing() * n - lm.leading;
    w.pitch = lm.lineSpacing();
    w.block = natural;
    w.fits = natural <= item.height + 1e-9;
    if (!w.fits) {
        // Lines close up before the text gets smaller.
        w.pitch = std::max(kTightestPitch * emOf(font), item.height / n);
        w.block = std::min(w.pitch * n, natural);
        w.fits = item.height / n >= kTightestPitch * emOf(font) - 1e-9;
    }
    return w;
}

FittedText fitWrapped(const PlacedItem& item, const std::vector<std::string_view>& paragraphs,
                      const TextMetrics& m) {
    const double start = item.font.points;
    FontSpec font = item.font;
    Wrapped w = wrapAt(item, paragraphs, font, m);
    // Half a point at a time, down to the smallest readable size.
    for (double pt = std::floor(start * 2 - 1e-9) / 2; !w.fits && pt >= kSmallestPoints - 1e-9;
         pt -= 0.5) {
        font.points = pt;
        w = wrapAt(item, paragraphs, font, m);
    }
    FittedText out;
    out.points = font.points;
    out.fits = w.fits;
    const LineMetrics lm = m.line(font);
    double baseline = firstBaseline(item, w.block, lm.ascent);
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
        out.lines.push_back({std::move(w.lines[i]), xOf(item, w.widths[i]), baseline, 1});
        baseline += w.pitch;
    }
    return out;
}

}  // namespace

double textWidth(std::string_view utf8, const FontSpec& font, const TextMetrics& metrics) {
    double w = 0;
    forEachChar(utf8, [&](Char c) { w += metrics.advance(c.code, font); });
    return w;
}

std::vector<std::string> breakLines(std::string_view paragraph, double width, const FontSpec& font,
                                    const TextMetrics& metrics) {
    std::vector<std::string> lines;
    std::vector<double> widths;
    breakInto(paragraph, width, font, metrics, lines, widths);
    return lines;
}

FittedText fitText(const PlacedItem& item, const TextMetrics& metrics) {
    // Nothing to draw counts as fitting, with no lines at all.
    if (onlyBlanks(item.text)) return {item.font.points, {}, true};
    const std::vector<std::string_view> paragraphs = paragraphsOf(item.text);
    if (item.fit == Fit::Wrap) return fitWrapped(item, paragraphs, metrics);
    if (item.fit == Fit::Placed) return fitPlaced(item, paragraphs, metrics);
    return fitLines(item, paragraphs, metrics);
}

std::string cutToFit(const PlacedItem& item, std::string_view marker, const TextMetrics& metrics) {
    const std::vector<Char> chars = decode(item.text);
    PlacedItem probe = item;
    const auto fitsWith = [&](std::size_t n) {
        std::string front = item.text.substr(0, n < chars.size() ? chars[n].at : item.text.size());
        while (!front.empty() &&
               (front.back() == ' ' || front.back() == '\r' || front.back() == '\n'))
            front.pop_back();
        // Blanks and line ends before the marker are dropped, so it follows the last visible
        // character. The marker is added even when the whole text is kept, so call this only for a
        // text that fitText has rejected.
        probe.text = front + std::string(marker);
        return fitText(probe, metrics).fits ? std::optional<std::string>(probe.text) : std::nullopt;
    };
    std::size_t lo = 0, hi = chars.size();  // the longest front that fits lies in [lo, hi]
    while (lo < hi) {
        // Rounding up is needed for the loop to end: with lo 3 and hi 4, rounding down would try 3
        // for ever. The search takes it that a front shorter than a fitting one fits as well.
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fitsWith(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // If not even the bare marker fits, it is returned all the same.
    return fitsWith(lo).value_or(std::string(marker));
}

}  // namespace zuli::printing
