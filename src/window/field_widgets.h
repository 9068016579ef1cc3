#pragma once
// The entry controls of the main window, one widget per field of the field table, made with
// that table's object name, limit, mask, letter case, hint and code list, and the small set of
// operations the form view needs to show the model's state on them and read the user's input.

#include <QColor>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "application/fields.h"
#include "application/scheme.h"
#include "window/edit_mask.h"

class QLabel;
class QWidget;

namespace zuli::window {

// The required marking.
inline const QColor kRequiredColor{0, 255, 255};  // aqua
inline const QColor kOptionalColor{255, 255, 255};
inline const QColor kReadOnlyColor{192, 192, 192};

class FieldWidgets {
  public:
    // No widget is made yet: each comes with its page (make), null until then.
    explicit FieldWidgets(application::Scheme scheme);
    ~FieldWidgets();
    FieldWidgets(const FieldWidgets&) = delete;
    FieldWidgets& operator=(const FieldWidgets&) = delete;

    // The control's widget, its caption and note, made in `parent` (whose font they keep);
    // a code box is left empty until fill.
    void make(application::Control c, QWidget* parent);
    // The names and codes of a code box. Filled once the box has its final font, since every
    // change of font makes its list measure every name again.
    void fill(application::Control c);

    QWidget* widget(application::Control c) const { return widgets_[controlIndex(c)]; }
    // The caption beside the field; the few the rules change are named ("Label15").
    QLabel* label(application::Control c) const { return labels_[controlIndex(c)]; }
    // The second caption after the field ("（共五碼）"), or none.
    QLabel* note(application::Control c) const { return notes_[controlIndex(c)]; }
    // The control a widget belongs to: the widget itself or one of its parents (a code box's
    // parts belong to the code box).
    std::optional<application::Control> controlOf(const QWidget* w) const;
    // The widget that receives the keys typed into the control.
    QWidget* keyTarget(application::Control c) const;

    // The value as the model holds it: a code box's code, the combo box's item text, a masked
    // edit's value without its separators where the mask says so, a memo's lines joined by CR LF.
    std::string value(application::Control c) const;
    // Shows a value of the model; no change signal counts as the user's.
    void show(application::Control c, std::string_view value);

    void setColor(application::Control c, const QColor& color);
    QColor color(application::Control c) const;
    void setReadOnly(application::Control c, bool on);

    const EditMask* mask(application::Control c) const { return masks_[controlIndex(c)].get(); }
    // A masked edit showing a value its mask cannot show, without the mask.
    bool unmasked(application::Control c) const;

  private:
    application::Scheme scheme_;
    std::array<QWidget*, application::kControlCount> widgets_{};
    std::array<QLabel*, application::kControlCount> labels_{};
    std::array<QLabel*, application::kControlCount> notes_{};
    std::array<std::unique_ptr<EditMask>, application::kControlCount> masks_{};
};

QString qstr(std::string_view s);

}  // namespace zuli::window
