/*
 * Draws the navigator's glyphs with vector strokes on a grid of 16 by 16 units and wraps them as
 * icons. NavGlyphImage scales the grid to the wanted size, picks the colours and calls draw, which
 * holds the shape of each button. NavGlyph returns an icon whose engine puts this off until an
 * image is first needed, then keeps a normal and a disabled picture in two sizes. Shapes take
 * their colours from an Ink, so one drawing serves the coloured, grey and relief versions.
 */
#include "components/qt/nav_glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <optional>

namespace zuli::components {

namespace {

// Colours of one image; a disabled image is drawn in greys with a light relief.
struct Ink {
    // The braces in inkFor fill these by position: main, accent, paper, outline. A change of order
    // here must be made there too.
    QColor main;
    QColor accent;
    QColor paper;
    QColor outline;
};

Ink inkFor(TButtonID id, bool enabled) {
    // Disabled greys are the same for every button, so the id no longer matters.
    if (!enabled)
        return {QColor(128, 128, 128), QColor(160, 160, 160), QColor(236, 236, 236),
                QColor(128, 128, 128)};
    switch (id) {
        case tbbHelp:
            return {QColor(30, 90, 200), Qt::white, Qt::white, QColor(20, 60, 140)};
        case tbbAdd:
        case tbbOK:
            return {QColor(30, 150, 50), QColor(20, 100, 30), Qt::white, QColor(20, 100, 30)};
        case tbbModify:
            return {QColor(230, 170, 30), QColor(200, 60, 40), Qt::white, QColor(110, 70, 10)};
        case tbbDelete:
        case tbbCancel:
            return {QColor(210, 40, 40), QColor(140, 20, 20), Qt::white, QColor(140, 20, 20)};
        case tbbCopyRecord:
            return {QColor(40, 110, 190), QColor(90, 90, 90), Qt::white, QColor(60, 60, 60)};
        case tbbEnterQuery:
        case tbbExecQuery:
            return {QColor(70, 70, 70), QColor(30, 150, 50), QColor(200, 230, 255),
                    QColor(40, 40, 40)};
        case tbbClose:
            return {QColor(150, 90, 40), QColor(210, 40, 40), QColor(250, 235, 200),
                    QColor(90, 50, 20)};
        default:  // the moving buttons
            return {QColor(20, 70, 170), QColor(20, 70, 170), Qt::white, QColor(10, 40, 110)};
    }
}

void triangle(QPainter& p, bool left, double x0, double x1, const Ink& ink) {
    // The tip is at x0 when pointing left and at x1 when pointing right, halfway up at y = 8. The
    // arguments are therefore left and right edges in both cases, with x0 the smaller.
    const QPolygonF shape = left ? QPolygonF{{x1, 3.0}, {x1, 13.0}, {x0, 8.0}}
                                 : QPolygonF{{x0, 3.0}, {x0, 13.0}, {x1, 8.0}};
    p.setPen(QPen(ink.outline, 0.8));
    p.setBrush(ink.main);
    p.drawPolygon(shape);
}

void bar(QPainter& p, double x, const Ink& ink) {
    p.setPen(QPen(ink.outline, 0.8));
    p.setBrush(ink.main);
    p.drawRect(QRectF(x, 3.0, 2.0, 10.0));
}

void page(QPainter& p, const QRectF& r, const Ink& ink) {
    p.setPen(QPen(ink.outline, 1.0));
    p.setBrush(ink.paper);
    p.drawRect(r);
    p.setPen(QPen(ink.accent, 0.8));
    // The lines of writing keep clear of the frame. A page with top 1.5 and height 10 ends at
    // 11.5, so lines fall at 4, 6, 8 and 10.
    for (double y = r.top() + 2.5; y < r.bottom() - 1.0; y += 2.0) {
        p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.right() - 1.5, y));
    }
}

void lens(QPainter& p, const Ink& ink) {
    p.setPen(QPen(ink.main, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first: its inner end lies about 4.2 units from the lens centre, inside the
    // radius of 4.5, and the filled glass then covers it.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.0, 14.0));
    p.setPen(QPen(ink.outline, 1.2));
    p.setBrush(ink.paper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
}

// Coordinates are grid units, not pixels. Pen, brush and font are left changed, so each case sets
// what it uses.
void draw(QPainter& p, TButtonID id, const Ink& ink) {
    switch (id) {
        case tbbHelp: {
            p.setPen(QPen(ink.outline, 1.0));
            p.setBrush(ink.main);
            p.drawEllipse(QPointF(8, 8), 7, 7);
            QFont f = p.font();
            // Also in grid units: the painter's scale makes it 24 pixels high in a 32-pixel image.
            f.setPixelSize(12);
            f.setBold(true);
            p.setFont(f);
            p.setPen(ink.accent);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        case tbbAdd:
            // Without an outline the two crossing bars merge into one plus sign.
            p.setPen(Qt::NoPen);
            p.setBrush(ink.main);
            p.drawRect(QRectF(6.5, 2, 3, 12));
            p.drawRect(QRectF(2, 6.5, 12, 3));
            break;
        case tbbModify: {
            // A pencil lying from lower left to upper right.
            p.save();
            // The origin moves to the middle and the x axis is turned to point up and right, so
            // the pencil can be drawn flat: tip at -8, body from -5 to 4, end piece up to 6.5. The
            // tip lands near (2.3, 13.7) on the grid.
            p.translate(8, 8);
            p.rotate(-45);
            p.setPen(QPen(ink.outline, 0.8));
            p.setBrush(ink.main);
            p.drawRect(QRectF(-5, -2, 9, 4));
            p.setBrush(ink.accent);
            p.drawRect(QRectF(4, -2, 2.5, 4));
            p.setBrush(ink.paper);
            p.drawPolygon(QPolygonF{{-5, -2}, {-5, 2}, {-8, 0}});
            p.restore();
            break;
        }
        case tbbDelete:
            p.setPen(Qt::NoPen);
            p.setBrush(ink.main);
            // The same bar as the level arm of tbbAdd, so the two glyphs match as plus and minus.
            p.drawRect(QRectF(2, 6.5, 12, 3));
            break;
        case tbbCopyRecord:
            page(p, QRectF(1.5, 1.5, 8, 10), ink);
            // Drawn second so that its filled paper hides the corner of the page behind.
            page(p, QRectF(6.5, 4.5, 8, 10), ink);
            break;
        case tbbOK:
            p.setPen(QPen(ink.main, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
            break;
        case tbbEnterQuery:
            lens(p, ink);
            break;
        case tbbExecQuery:
            lens(p, ink);
            p.setPen(QPen(ink.outline, 0.6));
            p.setBrush(ink.accent);
            // Lies within the glass, so it must come after lens, whose fill would hide it.
            p.drawPolygon(QPolygonF{{4.5, 3.5}, {4.5, 9.5}, {9.5, 6.5}});
            break;
        case tbbPrior:
            triangle(p, true, 4, 12, ink);
            break;
        case tbbNext:
            triangle(p, false, 4, 12, ink);
            break;
        case tbbFirst:
            // First and last mirror each other about x = 8: the bar at 2 to 4 becomes 12 to 14,
            // and the triangle at 5 to 13 becomes 3 to 11.
            bar(p, 2, ink);
            triangle(p, true, 5, 13, ink);
            break;
        case tbbLast:
            triangle(p, false, 3, 11, ink);
            bar(p, 12, ink);
            break;
        case tbbCancel:
            p.setPen(QPen(ink.main, 2.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
            break;
        case tbbClose:
            // A door standing open with an arrow leaving through it.
            p.setPen(QPen(ink.outline, 1.0));
            p.setBrush(ink.paper);
            p.drawRect(QRectF(2.5, 1.5, 8, 13));
            p.setBrush(ink.main);
            p.drawPolygon(QPolygonF{{2.5, 1.5}, {7.5, 3.5}, {7.5, 15.5}, {2.5, 14.5}});
            p.setPen(QPen(ink.accent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(9.0, 8.0), QPointF(14.5, 8.0));
            p.drawPolyline(QPolygonF{{12.0, 5.5}, {14.5, 8.0}, {12.0, 10.5}});
            break;
    }
}

}  // namespace

QPixmap NavGlyphImage(TButtonID id, bool enabled, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on one unit is size / 16 pixels: 1 at size 16, 2 at size 32.
    p.scale(size / 16.0, size / 16.0);
    if (!enabled) {
        // The relief of a disabled glyph: the shape once in white, one pixel down and right.
        const Ink white{Qt::white, Qt::white, Qt::white, Qt::white};
        p.save();
        // The shift is in grid units too, 0.8 pixels at size 16 and 1.6 at 32. Restoring
        // afterwards puts the grey shape back on the unshifted grid, over the relief.
        p.translate(0.8, 0.8);
        draw(p, id, white);
        p.restore();
    }
    draw(p, id, inkFor(id, enabled));
    return pixmap;
}

namespace {

QIcon drawnGlyph(TButtonID id) {
    QIcon icon;
    // Both modes are added for each size, so Qt does not have to derive its own greyed image for a
    // disabled button.
    for (int size : {16, 32}) {
        icon.addPixmap(NavGlyphImage(id, true, size), QIcon::Normal);
        icon.addPixmap(NavGlyphImage(id, false, size), QIcon::Disabled);
    }
    return icon;
}

// Draws a glyph's images the first time one is asked for: most buttons of a window are never
// shown, and drawing all of them would cost the window's start more than the rest of the
// navigator.
class LazyGlyph final : public QIconEngine {
  public:
    explicit LazyGlyph(TButtonID id) : id_(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The caller has scaled the size for the screen already.
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        // Must match the sizes in drawnGlyph; answering from constants avoids drawing just to be
        // asked.
        return {QSize(16, 16), QSize(32, 32)};
    }
    // There is always something to draw, and saying so here does not trigger the drawing.
    bool isNull() override { return false; }
    QIconEngine* clone() const override {
        auto* copy = new LazyGlyph(id_);
        // Images already drawn are shared with the copy; if there are none yet, the copy draws its
        // own when needed.
        copy->icon_ = icon_;
        return copy;
    }

  private:
    const QIcon& icon() {
        // Every path that needs real images comes through here, so they are drawn once per engine.
        if (!icon_) icon_ = drawnGlyph(id_);
        return *icon_;
    }

    TButtonID id_;
    std::optional<QIcon> icon_;
};

}  // namespace

// The icon takes ownership of the engine.
QIcon NavGlyph(TButtonID id) { return QIcon(new LazyGlyph(id)); }

}  // namespace zuli::components
