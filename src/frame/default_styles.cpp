#include "frame/default_styles.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <variant>

#include "components/qt/style_set.h"

namespace zuli::frame {

namespace {

using components::TStyleSlot;

// A fixed colour, or a role of the desktop's palette where the window should follow the
// desktop's colours.
using StyleColour = std::variant<Qt::GlobalColor, QPalette::ColorRole>;

struct StyleRow {
    TStyleSlot slot;
    StyleColour colour;
};

constexpr std::array<StyleRow, components::kStyleCount> kStyleColours{{
    {TStyleSlot::Display, QPalette::ToolTipBase},  // info background
    {TStyleSlot::InQuery, Qt::yellow},
    {TStyleSlot::MustKeyin, Qt::cyan},       // aqua
    {TStyleSlot::Code, Qt::green},           // lime
    {TStyleSlot::None, QPalette::Base},      // window colour
    {TStyleSlot::Ignore, QPalette::Button},  // button face
}};

}  // namespace

QFont DefaultStyleFont() {
    QFont font;
    font.setFamilies(
        {QString::fromUtf8(kDefaultFontFamily), QString::fromUtf8(kFallbackFontFamily)});
    font.setPointSize(kDefaultFontPointSize);
    return font;
}

QFont DefaultFrameFont() {
    QFont font = DefaultStyleFont();
    font.setPointSize(kFrameFontPointSize);
    return font;
}

QColor DefaultStyleColor(TStyleSlot slot) {
    for (const StyleRow& row : kStyleColours) {
        if (row.slot != slot) continue;
        if (const auto* fixed = std::get_if<Qt::GlobalColor>(&row.colour)) return QColor(*fixed);
        return QApplication::palette().color(QPalette::Active,
                                             std::get<QPalette::ColorRole>(row.colour));
    }
    return {};
}

void ApplyDefaultStyles(components::TStyleSet& set) {
    const QFont font = DefaultStyleFont();
    for (TStyleSlot slot : components::kStyleSlots) {
        components::TStyleCont& style = set.style(slot);
        style.setColor(DefaultStyleColor(slot));
        style.setFont(font);
    }
}

}  // namespace zuli::frame
