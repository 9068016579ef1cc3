#pragma once
// The key of the older stored password form, from the program's settings ("PasswordKey",
// "PasswordKeyStart"), each with its default when absent.

#include <optional>

#include "data/password_key.h"

namespace zuli::frame {

// None when a setting is there but unusable (a key that is not 37 printable ASCII characters,
// a start that is not a number): the caller says so rather than encode with another key.
std::optional<data::PasswordKey> PasswordKeySetting();

}  // namespace zuli::frame
