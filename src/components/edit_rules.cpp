/*
 * Pads text on the left and decides when a full field moves on, measuring text in Big5 bytes. The
 * answer taken before a keystroke is an input of the check made after it.
 */
#include "components/edit_rules.h"

#include "components/text.h"

namespace zuli::components {

std::string FillLeft(std::string_view text, std::string_view fill, std::size_t length) {
    std::size_t have = text::big5Length(text);
    const std::size_t step = text::big5Length(fill);
    if (step == 0 || have >= length) return std::string(text);
    std::string prefix;
    // Only whole fills go in, so the result can fall short: 3 bytes of text, a 2-byte fill and
    // length 6 end at 5.
    while (have + step <= length) {
        prefix += fill;
        have += step;
    }
    return prefix + std::string(text);
}

bool fitsLimit(std::string_view text, std::size_t maxLength) {
    return maxLength == 0 || text::big5Length(text) <= maxLength;
}

bool autoSkipArmed(std::size_t caretBytes, bool textEmpty, std::size_t maxLength) {
    return !(caretBytes == maxLength || textEmpty);
}

bool autoSkipFires(bool armed, std::size_t maxLength, bool selectionEmpty, std::size_t caretBytes) {
    return armed && maxLength > 0 && selectionEmpty && caretBytes == maxLength;
}

}  // namespace zuli::components
