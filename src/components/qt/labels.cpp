/*
 * Keeps the background in the palette's Window role and turns on filling, since a label otherwise
 * lets its parent show through.
 */
#include "components/qt/labels.h"

namespace zuli::components {

QColor THCustomLabel::Color() const { return palette().color(QPalette::Window); }

void THCustomLabel::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

}  // namespace zuli::components
