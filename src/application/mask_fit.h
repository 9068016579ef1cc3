#pragma once
// Whether a value can be shown through its field's entry mask ("!9aaaa;0;_") unchanged. A
// masked edit given a value that does not fit would move its characters to other places or
// drop them ("A1234" shown as "_A123"); such a value is shown as it is instead, and the
// completeness check names what is wrong.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "application/fields.h"

namespace zuli::application {

struct MaskMisfit {
    enum class Want { Digit, Letter, LetterOrDigit, Nothing };
    std::size_t position = 0;   // the offending character, counting from 1
    Want want = Want::Nothing;  // what its place takes; Nothing: the value is longer than the mask
    friend bool operator==(const MaskMisfit&, const MaskMisfit&) = default;
};

// The first character of the value that its place in the mask cannot take, or the first one
// past the mask's places; none when it fits. A blank stands for an empty place and fits
// anywhere. maxInputs cuts the mask after that many places (a field shorter than its mask).
std::optional<MaskMisfit> maskMisfit(std::string_view mask, std::string_view value,
                                     std::size_t maxInputs = std::string_view::npos);

// The same for a control's value, with the control's mask and limit; none for a control
// without a mask.
std::optional<MaskMisfit> maskMisfit(Control control, Scheme scheme, std::string_view value);

// What the check says: "「申請人代碼」的「A1234」第 1 碼應為數字!".
std::string maskMisfitMessage(std::string_view place, std::string_view value,
                              const MaskMisfit& misfit);

}  // namespace zuli::application
