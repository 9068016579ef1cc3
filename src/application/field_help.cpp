/*
 * Builds the caption and the status-line help of a control from the form state and the field
 * table.
 */
#include "application/field_help.h"

namespace zuli::application {

std::string fieldCaption(const FormState& state, Control control) {
    switch (control) {
        case Control::HCodeBox2:
            return state.label15();
        case Control::Edit10:
            return state.label16();
        case Control::HCodeBox5:
            return std::string(schemeTexts(state.scheme()).productPageCaption);
        default:
            return std::string(fieldInfo(control).label);
    }
}

std::string fieldHelp(const FormState& state, Control control) {
    std::string help = fieldCaption(state, control);
    // fieldLimit is asked instead of reading the table, because the limit can depend on the
    // scheme; 0 means no limit and adds no text.
    if (const std::size_t limit = fieldLimit(control, state.scheme()); limit > 0)
        help += "：最多 " + std::to_string(limit) + " 位元組";
    if (fieldInfo(control).keyFilter == KeyFilterType::Telephone)
        help += "；分機以 # 分隔，例：(02)2345-6789#123";
    return help;
}

}  // namespace zuli::application
