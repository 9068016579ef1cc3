#include "frame/default_styles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>
#include <variant>

#include "components/qt/style_set.h"

namespace zuli::frame {

namespace {

using components::StyleSlot;

// A fixed colour, or a role of the desktop's palette where the window should follow the
// desktop's colours.
using StyleColour = std::variant<Qt::GlobalColor, QPalette::ColorRole>;

struct StyleRow {
    StyleSlot slot;
    StyleColour colour;
};

constexpr std::array<StyleRow, components::kStyleCount> kStyleColours{{
    {StyleSlot::Display, QPalette::ToolTipBase},  // info background
    {StyleSlot::InQuery, Qt::yellow},
    {StyleSlot::MustKeyin, Qt::cyan},       // aqua
    {StyleSlot::Code, Qt::green},           // lime
    {StyleSlot::None, QPalette::Base},      // window colour
    {StyleSlot::Ignore, QPalette::Button},  // button face
}};

}  // namespace

QFont DefaultStyleFont() {
    // Where 細明體 is not installed the free face is named alone: the window looks the same, and
    // a face that is not there costs each font of it a search of every installed face at start.
    static const QStringList families = [] {
        const QString ming = QString::fromUtf8(kDefaultFontFamily);
        const QString free = QString::fromUtf8(kFallbackFontFamily);
        return QFontDatabase::hasFamily(ming) ? QStringList{ming, free} : QStringList{free};
    }();
    QFont font;
    font.setFamilies(families);
    font.setPointSize(kDefaultFontPointSize);
    return font;
}

QFont DefaultFrameFont() {
    QFont font = DefaultStyleFont();
    font.setPointSize(kFrameFontPointSize);
    return font;
}

QColor DefaultStyleColor(StyleSlot slot) {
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
    for (StyleSlot slot : components::kStyleSlots) {
        components::TStyleCont& style = set.style(slot);
        style.setColor(DefaultStyleColor(slot));
        style.setFont(font);
    }
}

}  // namespace zuli::frame
