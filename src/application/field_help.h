#pragma once
// Help where the user is: the caption of each entry control as the window shows it now, and
// the status-line help of the focused field, its caption and its limit in Big5 bytes
// ("地址：最多 200 位元組").

#include <string>

#include "application/fields.h"
#include "application/form_state.h"

namespace zuli::application {

// The label beside the control; the issuer and number labels as the mode left them, the
// product-category caption of the scheme.
std::string fieldCaption(const FormState& state, Control control);

// The caption, then "：最多 N 位元組" for a field with a limit.
std::string fieldHelp(const FormState& state, Control control);

}  // namespace zuli::application
