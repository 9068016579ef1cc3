#pragma once
// How wide characters are and how tall lines are in a typeface role, in grid points. Laying
// texts out needs these; the Qt side measures the installed fonts, tests may use a fixed table.

#include "printing/page_model.h"

namespace zuli::printing {

struct LineMetrics {
    double ascent = 0, descent = 0, leading = 0;
    double lineSpacing() const { return ascent + descent + leading; }
};

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // Advance of one character (a Unicode scalar value) in that font, in grid points.
    virtual double advance(char32_t c, const FontSpec& font) const = 0;
    virtual LineMetrics line(const FontSpec& font) const = 0;
};

}  // namespace zuli::printing
