/*
 * Decides how a field is typed and tells its widget. applyFieldInput sorts the control into one
 * input class through fieldInput, turns that class into Qt's input-method hints with inputHints,
 * then sets up the edit's input method from the same class. The sorting looks first at a short
 * list of controls and then at the field table.
 */
#include "window/field_input.h"

#include <QWidget>
#include <utility>

#include "components/qt/ime.h"

namespace zuli::window {

namespace {

using enum application::Control;

// Plain edits not typed in Chinese; the others are told apart by their masks, key filters
// and kinds.
constexpr std::pair<application::Control, FieldInput> kPlainEdits[] = {
    {Edit7, FieldInput::Email},
    {Edit_c_email, FieldInput::Email},
    {Edit29, FieldInput::Email},
    {Edit38, FieldInput::Email},
    {Edit_companyeng, FieldInput::Latin},
    {EDIT12, FieldInput::Latin},
    {Edit_factoryename, FieldInput::Latin},
    {Edit_facaddename, FieldInput::Latin},
    {Edit10, FieldInput::Latin},
    {Edit13, FieldInput::Latin},
    {Edit14, FieldInput::Latin},
    {Edit15, FieldInput::Latin},
    {Edit16, FieldInput::Latin},
    {Edit17, FieldInput::Latin},
    {MaskEdit8, FieldInput::Date},  // 091年01月31日
};

}  // namespace

// The first rule that matches wins, so their order matters: a telephone field that also has
// upperCase set is Telephone, not Code, and a combo box is Choice whatever its key filter. What no
// rule claims counts as Chinese text.
FieldInput fieldInput(application::Control c) {
    for (const auto& [control, input] : kPlainEdits)
        if (control == c) return input;
    const application::FieldInfo& f = fieldInfo(c);
    if (f.kind == application::ControlKind::ComboBox) return FieldInput::Choice;
    if (isDateField(c)) return FieldInput::Date;
    if (f.keyFilter == application::KeyFilterType::Telephone) return FieldInput::Telephone;
    if (f.keyFilter == application::KeyFilterType::TaxNumber) return FieldInput::Digits;
    if (f.kind == application::ControlKind::CodeBox || f.upperCase) return FieldInput::Code;
    return FieldInput::Chinese;
}

Qt::InputMethodHints inputHints(FieldInput input) {
    switch (input) {
        case FieldInput::Chinese:
        case FieldInput::Choice:
            return Qt::ImhNone;
        case FieldInput::Latin:
            return Qt::ImhLatinOnly;
        case FieldInput::Code:
            return Qt::ImhLatinOnly | Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText;
        case FieldInput::Digits:
            return Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText;
        case FieldInput::Telephone:
            return Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText;
        case FieldInput::Email:
            return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
        case FieldInput::Date:
            return Qt::ImhDate | Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText;
    }
    // Reached by a value outside the enumerators. Without a default case, compilers can warn when
    // a new enumerator has no hints.
    return Qt::ImhNone;
}

void applyFieldInput(application::Control c, QWidget* typed, components::ImeSettings& ime) {
    const FieldInput input = fieldInput(c);
    typed->setInputMethodHints(inputHints(input));
    // A choice from a list gets its hints, but its input method settings stay as they were.
    if (input == FieldInput::Choice) return;
    if (input == FieldInput::Chinese) {
        ime.setUseDefaultIME(true);
    } else {
        ime.setImeName(QString());
        ime.setImeMode(components::ImeMode::imClose);
    }
}

}  // namespace zuli::window
