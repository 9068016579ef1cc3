#pragma once
// Draws built pages onto any paged device (printer, preview, PDF writer): grid points become
// device pixels, typeface roles become installed families.

#include <QFont>
#include <QHash>
#include <QPointF>

#include "printing/page_model.h"
#include "printing/text_fit.h"
#include "printing/text_metrics.h"

class QPainter;
class QPagedPaintDevice;

namespace zuli::printing {

// Families tried in order for a typeface role; the last of each is a free font we install.
QStringList familiesFor(Typeface face);
// The font of a role at a point size, for the given device (points use the device's dpi).
QFont fontFor(const FontSpec& wanted);

// The installed fonts measured once per character and role (sizes scale), for laying texts out
// as the painter draws them. Needs the GUI application.
const TextMetrics& qtTextMetrics();

class PagePainter {
  public:
    // The painter must be active on `device`; the device's page layout decides the origin.
    PagePainter(QPainter& painter, const QPagedPaintDevice& device,
                const TextMetrics& metrics = qtTextMetrics());

    void paint(const Page& page);

  private:
    const QFont& face(const FontSpec& wanted);
    double px(double grid) const { return grid * scale_; }
    QPointF at(double left, double top) const;

    void drawItem(const PlacedItem& item);
    // Each line where the layout puts it: the text is shaped once, by the drawing itself.
    void drawText(const PlacedItem& item);

    QPainter& painter_;
    const TextMetrics& metrics_;
    double scale_;    // device pixels per grid point
    QPointF origin_;  // content area's top left in painter coordinates
    QHash<quint64, QFont> faces_;
    quint64 fontKey_ = 0;  // the painter's font since fontSet_
    bool fontSet_ = false;
};

}  // namespace zuli::printing
