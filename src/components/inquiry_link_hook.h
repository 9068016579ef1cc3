#pragma once
// What a selection control needs of its inquiry link: the condition for the control's value,
// the value bound rather than written into the text. The link itself belongs to the data
// framework, which this layer does not know.

#include <string>

#include "components/navigator_core.h"

namespace zuli::components {

class InqueryLinkHook {
  public:
    virtual ~InqueryLinkHook() = default;
    // Empty for an empty value; throws std::invalid_argument for a value the link cannot take.
    virtual NavCondition GetCondition(const std::string& value) const = 0;
};

}  // namespace zuli::components
