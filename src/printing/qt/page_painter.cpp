#include "printing/qt/page_painter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace zuli::printing {

namespace {

// Gaps between the wrapped lines of a box may close up to this share of the font's size when
// the box is too low for them; beyond that the text runs below the box rather than be cut.
constexpr double kTightestPitch = 0.92;
constexpr double kNarrowest = 0.75;

QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// CR LF and lone CR both end a line.
QStringList splitLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A break at the very end (the company name's last full piece) adds no visible line.
    while (lines.size() > 1 && lines.last().trimmed().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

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
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return font;
}

PagePainter::PagePainter(QPainter& painter, const QPagedPaintDevice& device)
    : painter_(painter), device_(device) {
    const double dpi = device.logicalDpiY();
    scale_ = dpi / kGridPerInch;
    // Painter coordinates start at the paint rectangle of the page layout, or at the paper's
    // corner in full-page mode (a printer set up for the templates).
    const QPageLayout layout = device.pageLayout();
    const QPointF paintTopLeft = layout.mode() == QPageLayout::FullPageMode
                                     ? QPointF(0, 0)
                                     : layout.paintRectPixels(int(dpi)).topLeft();
    const double margin = kMarginMm / kMmPerInch * dpi;
    origin_ = QPointF(margin, margin) - paintTopLeft;
}

const PagePainter::Face& PagePainter::face(const FontSpec& wanted) {
    const quint64 key = (quint64(wanted.face) << 40) | (quint64(wanted.bold) << 32) |
                        quint64(std::lround(wanted.points * 100));
    if (auto it = faces_.constFind(key); it != faces_.constEnd()) return **it;
    QFont font = fontFor(wanted);
    auto f = std::make_unique<Face>(Face{font, QFontMetricsF(font, &device_)});
    Face* raw = f.get();
    owned_.push_back(std::move(f));
    faces_.insert(key, raw);
    return *raw;
}

QPointF PagePainter::at(double left, double top) const {
    return origin_ + QPointF(px(left), px(top));
}

void PagePainter::paint(const Page& page) {
    QPen pen(Qt::black);
    pen.setWidthF(px(1.0));
    pen.setCapStyle(Qt::FlatCap);
    painter_.setBrush(Qt::NoBrush);
    for (const PlacedItem& item : page.items) {
        painter_.setPen(pen);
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
}

void PagePainter::drawText(const PlacedItem& item) {
    const QString text = toQString(item.text);
    if (text.trimmed().isEmpty()) return;
    const Face& f = face(item.font);
    painter_.setFont(f.font);
    if (item.fit == Fit::Wrap)
        drawWrapped(item, text, f);
    else
        drawLines(item, splitLines(text), f);
}

void PagePainter::drawLines(const PlacedItem& item, const QStringList& lines, const Face& f) {
    const double pitch = f.metrics.lineSpacing();
    const double block = pitch * double(lines.size()) - f.metrics.leading();
    double y = at(0, item.top).y();
    if (item.valign == VAlign::Centre) y += (px(item.height) - block) / 2;
    if (item.valign == VAlign::Bottom) y += px(item.height) - block;
    const double x = at(item.left, 0).x();
    for (const QString& line : lines) {
        drawLine(line, x, y + f.metrics.ascent(), px(item.width), item.align,
                 item.fit == Fit::Shrink, f);
        y += pitch;
    }
}

void PagePainter::drawWrapped(const PlacedItem& item, const QString& text, const Face& f) {
    const double width = px(item.width);
    QStringList lines;
    for (const QString& paragraph : splitLines(text)) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, f.font, const_cast<QPaintDevice*>(&device_));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    const double height = px(item.height);
    const double em = item.font.points / 72.0 * device_.logicalDpiY();
    double pitch = f.metrics.lineSpacing();
    const double n = double(lines.size());
    const double natural = pitch * n - f.metrics.leading();
    if (natural > height) pitch = std::max(kTightestPitch * em, height / n);
    const double block = std::min(pitch * n, natural);
    double y = at(0, item.top).y();
    if (block < height) {
        if (item.valign == VAlign::Centre) y += (height - block) / 2;
        if (item.valign == VAlign::Bottom) y += height - block;
    }
    const double x = at(item.left, 0).x();
    for (const QString& line : lines) {
        drawLine(line, x, y + f.metrics.ascent(), width, item.align, false, f);
        y += pitch;
    }
}

void PagePainter::drawLine(const QString& line, double x, double baseline, double width,
                           Align align, bool shrink, const Face& f) {
    if (line.isEmpty()) return;
    const bool measure = align == Align::Centre || (shrink && width > 0);
    if (!measure) {
        painter_.drawText(QPointF(x, baseline), line);
        return;
    }
    const double advance = f.metrics.horizontalAdvance(line);
    if (shrink && width > 0 && advance > width) {
        // Narrowed letters stay legible down to three quarters of their width; a text that
        // needs more gets smaller as well, on the same baseline.
        const double ratio = width / advance;
        painter_.save();
        painter_.translate(x, baseline);
        painter_.scale(ratio, std::min(1.0, ratio / kNarrowest));
        painter_.drawText(QPointF(0, 0), line);
        painter_.restore();
        return;
    }
    if (align == Align::Centre) x += (width - advance) / 2;
    painter_.drawText(QPointF(x, baseline), line);
}

}  // namespace zuli::printing
