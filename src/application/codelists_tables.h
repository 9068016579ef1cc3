#pragma once
// The tables behind codeList(); only codelists*.cpp include this.

#include <span>

#include "application/codelists.h"

namespace zuli::application::tables {

std::span<const CodeItem> countries();

}  // namespace zuli::application::tables
