#include "printing/qt/page_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace zuli::printing {

namespace {

QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Face from bit 40, bold at bit 32, size in hundredths of a point below: 10.5 points gives 1050.
// Sizes that round to the same hundredth share a key.
quint64 keyOf(const FontSpec& f) {
    return (quint64(f.face) << 40) | (quint64(f.bold) << 32) | quint64(std::lround(f.points * 100));
}

// Advances and line heights of one role at kReference points on a 1200-per-inch page; outline
// fonts without hinting scale linearly, so every size is measured from these.
constexpr double kReference = 72.0;
constexpr int kMeasureDpi = 1200;

class QtTextMetrics final : public TextMetrics {
  public:
    double advance(char32_t c, const FontSpec& font) const override {
        Role& r = role(font);
        double& a = r.advance(c);
        if (a < 0) {
            const char32_t one[] = {c};
            a = r.metrics.horizontalAdvance(QString::fromUcs4(one, 1)) * kGrid;
        }
        return a * font.points / kReference;
    }
    LineMetrics line(const FontSpec& font) const override {
        const Role& r = role(font);
        const double k = font.points / kReference * kGrid;
        return {r.ascent * k, r.descent * k, r.leading * k};
    }

  private:
    static constexpr double kGrid = kGridPerInch / kMeasureDpi;  // grid points per pixel
    // A role's metrics, asked of the font once: every item of a long list asks again.
    struct Role {
        explicit Role(const QFontMetricsF& m) : metrics(m) {}
        QFontMetricsF metrics;
        double ascent = metrics.ascent(), descent = metrics.descent(), leading = metrics.leading();
        // Advances in blocks of 256 characters, made when one of them is first asked; -1: not
        // measured yet.
        std::unordered_map<char32_t, std::unique_ptr<double[]>> blocks;
        double& advance(char32_t c) {
            const char32_t b = c >> 8;
            if (b != lastBlock || !last) {
                auto& block = blocks[b];
                if (!block) {
                    block = std::make_unique<double[]>(256);
                    std::fill_n(block.get(), 256, -1.0);
                }
                last = block.get();
                lastBlock = b;
            }
            return last[c & 0xFF];
        }
        double* last = nullptr;
        char32_t lastBlock = 0;
    };
    Role& role(const FontSpec& font) const {
        // Mostly the role asked for last: the characters of one text come one after the other.
        if (last_ && font.face == lastFace_ && font.bold == lastBold_) return *last_;
        const FontSpec reference{font.face, kReference, font.bold};
        const quint64 key = keyOf(reference);
        lastFace_ = font.face;
        lastBold_ = font.bold;
        if (auto it = roles_.find(key); it != roles_.end()) return *(last_ = it->second.get());
        static QImage page = [] {
            QImage image(1, 1, QImage::Format_Mono);
            image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
            image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
            return image;
        }();
        auto r = std::make_unique<Role>(QFontMetricsF(fontFor(reference), &page));
        return *(last_ = roles_.emplace(key, std::move(r)).first->second.get());
    }
    mutable std::map<quint64, std::unique_ptr<Role>> roles_;
    mutable Role* last_ = nullptr;
    mutable Typeface lastFace_{};
    mutable bool lastBold_ = false;
};

}  // namespace

// Families in order of preference; the Latin faces end with a Chinese one for characters they
// lack.
QStringList familiesFor(Typeface face) {
    switch (face) {
        case Typeface::Kai:
            return {QStringLiteral("標楷體"), QStringLiteral("DFKai-SB"), QStringLiteral("BiauKai"),
                    QStringLiteral("TW-Kai"), QStringLiteral("AR PL UKai TW")};
        case Typeface::Arial:
            return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("AR PL UKai TW")};
        case Typeface::TimesNewRoman:
            return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                    QStringLiteral("AR PL UKai TW")};
    }
    return {};
}

QFont fontFor(const FontSpec& wanted) {
    QFont font;
    font.setFamilies(familiesFor(wanted.face));
    font.setPointSizeF(wanted.points);
    font.setBold(wanted.bold);
    // Positions are designed in whole characters; hinting or kerning would move them.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Outline glyphs scale linearly, which the measuring at a single reference size depends on.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return font;
}

const TextMetrics& qtTextMetrics() {
    // Kept to the end of the program: fonts must not go after the GUI application.
    static const QtTextMetrics* metrics = new QtTextMetrics;
    return *metrics;
}

PagePainter::PagePainter(QPainter& painter, const QPagedPaintDevice& device,
                         const TextMetrics& metrics)
    : painter_(painter), metrics_(metrics) {
    const double dpi = device.logicalDpiY();
    // Device pixels per grid point: 12.5 at 1200 dpi.
    scale_ = dpi / kGridPerInch;
    // Painter coordinates start at the paint rectangle of the page layout, or at the paper's
    // corner in full-page mode (a printer set up for the templates).
    const QPageLayout layout = device.pageLayout();
    const QPointF paintTopLeft = layout.mode() == QPageLayout::FullPageMode
                                     ? QPointF(0, 0)
                                     : layout.paintRectPixels(int(dpi)).topLeft();
    const double margin = kMarginMm / kMmPerInch * dpi;
    // At 600 dpi the margin is about 236 pixels. With a paint rectangle that starts 10 mm in, the
    // two cancel to about zero; in full-page mode the whole margin remains.
    origin_ = QPointF(margin, margin) - paintTopLeft;
}

const QFont& PagePainter::face(const FontSpec& wanted) {
    const quint64 key = keyOf(wanted);
    if (auto it = faces_.constFind(key); it != faces_.constEnd()) return *it;
    return *faces_.insert(key, fontFor(wanted));
}

QPointF PagePainter::at(double left, double top) const {
    return origin_ + QPointF(px(left), px(top));
}

void PagePainter::paint(const Page& page) {
    QPen pen(Qt::black);
    pen.setWidthF(px(1.0));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(pen);
    fontSet_ = false;  // the painter is not ours between pages
    // Qt's PDF writer finds every glyph it draws by a search through the glyphs of its font in
    // the order they were first drawn. Texts of ASCII alone (numbers, codes, most list rows)
    // go first, so that the characters every page repeats stay at the front of that search;
    // all is drawn in black, so the order does not show.
    for (const PlacedItem& item : page.items)
        if (item.kind == ItemKind::Text && isAscii(item.text)) drawItem(item);
    for (const PlacedItem& item : page.items)
        if (item.kind != ItemKind::Text || !isAscii(item.text)) drawItem(item);
}

void PagePainter::drawItem(const PlacedItem& item) {
    switch (item.kind) {
        case ItemKind::HRule:
            painter_.drawLine(at(item.left, item.top), at(item.left + item.width, item.top));
            break;
        case ItemKind::VRule:
            painter_.drawLine(at(item.left, item.top), at(item.left, item.top + item.height));
            break;
        case ItemKind::Rect:
            painter_.drawRect(
                QRectF(at(item.left, item.top), QSizeF(px(item.width), px(item.height))));
            break;
        case ItemKind::Text:
            if (item.framed)
                painter_.drawRect(
                    QRectF(at(item.left, item.top), QSizeF(px(item.width), px(item.height))));
            drawText(item);
            break;
    }
}

void PagePainter::drawText(const PlacedItem& item) {
    std::optional<FittedText> own;
    if (!item.layout) own = fitText(item, metrics_);
    const FittedText& fitted = item.layout ? *item.layout : *own;
    if (fitted.lines.empty()) return;
    FontSpec font = item.font;
    font.points = fitted.points;
    // Each setFont gives the painter a new font whose engines Qt looks up again at the next
    // drawing; a font kept from the text before keeps them.
    if (const quint64 key = keyOf(font); !fontSet_ || key != fontKey_) {
        painter_.setFont(face(font));
        fontKey_ = key;
        fontSet_ = true;
    }
    for (const FittedLine& line : fitted.lines) {
        if (line.text.empty()) continue;
        const QPointF pos = at(item.left + line.x, item.top + line.baseline);
        if (line.scaleX == 1.0) {
            painter_.drawText(pos, toQString(line.text));
            continue;
        }
        painter_.save();
        painter_.translate(pos);
        painter_.scale(line.scaleX, 1.0);
        painter_.drawText(QPointF(0, 0), toQString(line.text));
        painter_.restore();
    }
}

}  // namespace zuli::printing
