#pragma once
// The library's labels: a platform label that a style set can colour and size.

#include <QLabel>

#include "components/qt/style_set.h"

namespace zuli::components {

class THCustomLabel : public QLabel, public StyleColorTarget, public StyleFontTarget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

  public:
    explicit THCustomLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    explicit THCustomLabel(const QString& caption, QWidget* parent = nullptr)
        : QLabel(caption, parent) {}

    // The background; a label shows its own colour only once one was given.
    QColor Color() const;
    void setColor(const QColor& color);
    void applyStyleColor(const QColor& color) override { setColor(color); }
    void applyStyleFont(const QFont& font) override { setFont(font); }
};

// The label of the windows: a custom label with a style link.
class THLabel : public THCustomLabel, public StyledControl {
    Q_OBJECT
  public:
    using THCustomLabel::THCustomLabel;
    TStyleLink& StyleLink() override { return styleLink_; }

  private:
    TStyleLink styleLink_{this};
};

}  // namespace zuli::components
