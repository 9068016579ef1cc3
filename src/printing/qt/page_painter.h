#pragma once
// Draws built pages onto any paged device (printer, preview, PDF writer): grid points become
// device pixels, typeface roles become installed families.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <memory>
#include <vector>

#include "printing/page_model.h"

class QPainter;
class QPagedPaintDevice;

namespace zuli::printing {

// Families tried in order for a typeface role; the last of each is a free font we install.
QStringList familiesFor(Typeface face);
// The font of a role at a point size, for the given device (points use the device's dpi).
QFont fontFor(const FontSpec& wanted);

class PagePainter {
  public:
    // The painter must be active on `device`; the device's page layout decides the origin.
    PagePainter(QPainter& painter, const QPagedPaintDevice& device);

    void paint(const Page& page);

  private:
    struct Face {
        QFont font;
        QFontMetricsF metrics;
    };
    const Face& face(const FontSpec& wanted);
    double px(double grid) const { return grid * scale_; }
    QPointF at(double left, double top) const;

    void drawText(const PlacedItem& item);
    void drawLines(const PlacedItem& item, const QStringList& lines, const Face& f);
    void drawWrapped(const PlacedItem& item, const QString& text, const Face& f);
    void drawLine(const QString& line, double x, double baseline, double width, Align align,
                  bool shrink, const Face& f);

    QPainter& painter_;
    const QPaintDevice& device_;
    double scale_;    // device pixels per grid point
    QPointF origin_;  // content area's top left in painter coordinates
    QHash<quint64, Face*> faces_;
    std::vector<std::unique_ptr<Face>> owned_;
};

}  // namespace zuli::printing
