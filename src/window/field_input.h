#pragma once
// How each field is typed: the input method it asks for when it gets the focus (the machine's
// Chinese one for Chinese text, Latin input for codes, numbers, dates and English text) and
// the hints it gives the platform's input methods.

#include <Qt>
#include <cstdint>

#include "application/fields.h"

class QWidget;

namespace zuli::components {
class ImeSettings;
}

namespace zuli::window {

enum class FieldInput : std::uint8_t {
    Chinese,
    Latin,   // English names, model and report numbers
    Code,    // capitals and digits
    Digits,  // tax numbers
    Telephone,
    Email,
    Date,
    Choice,  // picked from a list, never typed
};

FieldInput fieldInput(application::Control c);
Qt::InputMethodHints inputHints(FieldInput input);

// The hints on the widget that takes the control's keys, and its input method.
void applyFieldInput(application::Control c, QWidget* typed, components::ImeSettings& ime);

}  // namespace zuli::window
