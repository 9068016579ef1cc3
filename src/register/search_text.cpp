/*
 * Folds text to one comparable form through ICU and counts the code points of UTF-8 text.
 */
#include "register/search_text.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace zuli::reg {

std::string searchFold(std::string_view utf8) {
    // ICU calls do nothing when handed a failed status, so it must start out as zero.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) return std::string(utf8);
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int>(utf8.size())));
    // A broken sequence becomes U+FFFD on the way in: such text is kept as it is.
    if (text.indexOf(static_cast<UChar>(0xFFFD)) >= 0 &&
        std::string_view(utf8).find("\xEF\xBF\xBD") == std::string_view::npos)
        return std::string(utf8);
    const icu::UnicodeString folded = fold->normalize(text, status);
    if (U_FAILURE(status)) return std::string(utf8);
    std::string out;
    folded.toUTF8String(out);
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, at
    // its lead byte: "收件" is six bytes and gives 2.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace zuli::reg
