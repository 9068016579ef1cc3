#pragma once
// Character widths of a monospaced stand-in for the printing fonts: a Chinese or full-width
// character is one em wide, every other character half an em; lines are 1.1 em apart.

#include "printing/page_model.h"
#include "printing/text_metrics.h"

namespace zuli::printing {

class FixedMetrics final : public TextMetrics {
  public:
    double advance(char32_t c, const FontSpec& font) const override {
        return em(font) * (c >= 0x2E80 ? 1.0 : 0.5);
    }
    LineMetrics line(const FontSpec& font) const override {
        return {0.88 * em(font), 0.12 * em(font), 0.1 * em(font)};
    }

  private:
    static double em(const FontSpec& f) { return f.points * kGridPerInch / 72.0; }
};

inline const FixedMetrics kFixedMetrics;

}  // namespace zuli::printing
