/*
 * Walks an entry mask and a value side by side and reports the first character that does not fit,
 * then words that finding for the user. placeOf sorts mask characters into input places and
 * separators, takes judges one character against a place, and maskMisfit moves through both texts.
 * Positions count characters of the value, not bytes, so the message can quote them directly.
 */
#include "application/mask_fit.h"

#include <unicode/uchar.h>

#include "components/utf8.h"

namespace zuli::application {

namespace {

using Want = MaskMisfit::Want;

// The place a mask character stands for; none for a separator or a character with no place.
std::optional<Want> placeOf(char c) {
    // Mandatory and optional places are treated alike, because only characters that are present
    // get judged; a value that is too short still fits.
    switch (c) {
        case '0':
        case '9':
        case '#':
            return Want::Digit;
        case 'L':
        case 'l':
            return Want::Letter;
        case 'A':
        case 'a':
            return Want::LetterOrDigit;
        case 'C':
        case 'c':
            return Want::Nothing;  // any character
        default:
            return std::nullopt;
    }
}

// As the masked edit itself judges a character (Unicode digits and letters).
bool takes(Want want, char32_t c, char mask) {
    const auto cp = static_cast<UChar32>(c);
    switch (want) {
        case Want::Digit:
            // A sign is accepted only under '#', which is why the mask character is passed along
            // with the kind of place.
            return u_isdigit(cp) || (mask == '#' && (c == U'+' || c == U'-'));
        case Want::Letter:
            return u_isalpha(cp);
        case Want::LetterOrDigit:
            return u_isalpha(cp) || u_isdigit(cp);
        case Want::Nothing:
            return true;
    }
    return false;
}

}  // namespace

std::optional<MaskMisfit> maskMisfit(std::string_view mask, std::string_view value,
                                     std::size_t maxInputs) {
    const std::size_t first = mask.find(';');
    const std::string_view pattern = mask.substr(0, first);
    // The mask's second part tells whether separators are stored in the value: "0" means they are
    // not, while a missing part or anything else means they are.
    const bool literalsInValue =
        first == std::string_view::npos || mask.substr(first + 1, 1) != "0";
    std::size_t at = 0, position = 0, inputs = 0;
    const auto nextCharacter = [&]() -> std::optional<char32_t> {
        if (at >= value.size()) return std::nullopt;
        const std::size_t n = text::utf8::sequenceLength(value, at);
        // Where no sequence length is found, one byte is consumed as U+FFFD. That keeps the walk
        // advancing, and the replacement character fails digit and letter places.
        const char32_t c = n == 0 ? U'\uFFFD' : text::utf8::decode(value, at, n);
        at += n == 0 ? 1 : n;
        ++position;
        return c;
    };
    for (std::size_t i = 0; i < pattern.size() && at < value.size(); ++i) {
        const char m = pattern[i];
        if (m == '!' || m == '>' || m == '<') continue;
        // The escaped character is skipped here, so it is never taken for an input place even if
        // it is a '9' or an 'A'.
        if (m == '\\') ++i;  // the next character is a separator
        const std::optional<Want> want = m == '\\' ? std::nullopt : placeOf(m);
        if (!want) {
            if (literalsInValue) (void)nextCharacter();  // the separator's own place
            continue;
        }
        // Places beyond the limit end the walk, leaving the rest of the value to be reported as
        // too long.
        if (inputs++ == maxInputs) break;
        const char32_t c = *nextCharacter();
        if (c != U' ' && !takes(*want, c, m)) return MaskMisfit{position, *want};
    }
    // With "!9aaaa;0;_", the value "1A2345" fills all five places and leaves the "5", reported at
    // position 6.
    if (at < value.size()) {
        (void)nextCharacter();
        return MaskMisfit{position, Want::Nothing};
    }
    return std::nullopt;
}

std::optional<MaskMisfit> maskMisfit(Control control, Scheme scheme, std::string_view value) {
    const FieldInfo& f = fieldInfo(control);
    if (f.mask.empty()) return std::nullopt;
    return maskMisfit(f.mask, value, fieldLimit(control, scheme));
}

std::string maskMisfitMessage(std::string_view place, std::string_view value,
                              const MaskMisfit& misfit) {
    std::string out = std::string(place) + "的「" + std::string(value) + "」";
    const std::string at = "第 " + std::to_string(misfit.position) + " 碼";
    switch (misfit.want) {
        case Want::Digit:
            return out + at + "應為數字!";
        case Want::Letter:
            return out + at + "應為英文字母!";
        case Want::LetterOrDigit:
            return out + at + "應為英文字母或數字!";
        case Want::Nothing:
            // The misfit is the first character too many, so the permitted length is one less:
            // position 6 reads as more than 5.
            return out + "超過 " + std::to_string(misfit.position - 1) + " 碼!";
    }
    return out;
}

}  // namespace zuli::application
