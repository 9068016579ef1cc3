/*
 * Judges typed keys and single field values, and puts commodity codes into their written form. The
 * functions work from their arguments alone; today's date comes in through the clock. The length
 * tests count characters of the trimmed text rather than bytes, and validityVerdict goes through
 * rocDateVerdict first, so that only a well-formed date is compared with today.
 */
#include "application/rules.h"

#include <algorithm>
#include <array>

#include "components/text.h"
#include "components/utf8.h"

namespace zuli::application {

namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A control key arrives as its letter's place in the alphabet: J is 10, V is 22, Z is 26.
constexpr char32_t Backspace = 8;
constexpr char32_t CtrlJ = 10;
constexpr char32_t CtrlV = 22;
constexpr char32_t CtrlZ = 26;

}  // namespace

bool keyAccepted(char32_t key, KeyFilterType type) {
    if (isDigit(key) || key == Backspace) return true;
    switch (type) {
        case KeyFilterType::Telephone:
            // "#" marks an extension: (02)2345-6789#123.
            return key == U'(' || key == U')' || key == U'-' || key == U'#';
        case KeyFilterType::TaxNumber:
            return key == CtrlJ || key == CtrlV || key == CtrlZ;
    }
    return false;
}

bool checkTaxNo(std::string_view text) {
    // Positions are Big5 bytes, as the number was always judged: a Chinese character fills two
    // positions, both unreadable.
    if (text::big5Length(text) != 8) return false;
    std::array<int, 8> d{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < text.size() && pos < d.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            d[pos++] = (c >= '0' && c <= '9') ? c - '0' : -1;
            ++i;
            continue;
        }
        i += text::utf8::step(text, i);
        // The position is tested here as well, so a wide character at the end cannot write past
        // the array.
        for (int k = 0; k < 2 && pos < d.size(); ++k) d[pos++] = -1;
    }
    static constexpr std::array<int, 8> weights{1, 2, 1, 2, 1, 2, 4, 1};
    int z = 0;
    int seventh = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A product counts by its digit sum: 9 x 2 = 18 gives 1 + 8 = 9. The number 10000004 sums
        // to 1 + 4 = 5 and passes.
        const int p = d[i] * weights[i];
        const int part = p / 10 + p % 10;  // both truncate toward zero
        z += part;
        if (i == 6) seventh = part;
    }
    if (z % 5 == 0) return true;
    if (d[6] == 7) {
        // 4 x 7 = 28 gives 2 + 8 = 10; the alternative counts its digit sum 1 instead.
        const int adjusted = z - seventh + (seventh / 10 + seventh % 10);
        return adjusted % 5 == 0;
    }
    return false;
}

// The whole prefix must stand there in the same case: with "CI", both "C" and "ci1" fail.
bool certPrefixOk(std::string_view value, std::string_view certPrefix) {
    const std::string t = text::trim(value);
    return t.empty() || std::string_view(t).starts_with(certPrefix);
}

std::string certPrefixMessage(std::string_view certPrefix) {
    std::string m = "證書號碼開頭需為 ";
    m += certPrefix;
    m += ' ';
    return m;
}

bool certLengthOk(std::string_view value) {
    const std::size_t n = trimmedLength(value);
    return n < 3 || n >= 13;
}

DateVerdict rocDateVerdict(std::string_view value) {
    const std::string t = text::trim(value);
    if (t.empty()) return DateVerdict::Empty;
    // Only seven digits can be a day; anything else is malformed rather than an error.
    if (t.size() != 7 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return DateVerdict::Malformed;
    return calendar::IsRocDate(t) ? DateVerdict::Valid : DateVerdict::Malformed;
}

ValidityVerdict validityVerdict(std::string_view value, const calendar::Clock& clock) {
    switch (rocDateVerdict(value)) {
        case DateVerdict::Empty:
            return ValidityVerdict::Empty;
        case DateVerdict::Malformed:
            return ValidityVerdict::Malformed;
        case DateVerdict::Valid:
            break;
    }
    const std::string v = text::trim(value);
    const calendar::Date today = clock.today();
    // Both sides are seven digits with the year first, so text order is date order. With today
    // 1130601, 1130531 is Expired, 1130601 to 1130701 is ShortValidity and 1130702 is Passed.
    if (v < calendar::DateToRoc7(today)) return ValidityVerdict::Expired;
    if (v <= calendar::DateToRoc7(calendar::addDays(today, 30)))
        return ValidityVerdict::ShortValidity;
    return ValidityVerdict::Passed;
}

std::size_t charLength(std::string_view value) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "證書CI" is 8 bytes but 4
    // characters.
    return static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::size_t trimmedLength(std::string_view value) { return charLength(text::trim(value)); }

bool commodityCodeLengthOk(std::string_view value) {
    // Blanks alone are not "empty" here: they are a code too short.
    return value.empty() || trimmedLength(value) >= 11;
}

std::string commodityCodeShown(std::string_view code) {
    // Pieces of 4, 2, 2, 2, 1 and 1 characters, in one pass: every code of a list comes here.
    constexpr std::size_t kPieces[] = {4, 2, 2, 2, 1, 1};
    constexpr char kMarks[] = {'.', '.', '.', '.', '-'};
    std::string out;
    out.reserve(code.size() + 5);
    std::size_t i = 0;
    for (std::size_t p = 0; p < std::size(kPieces); ++p) {
        // The mark goes in even when its piece has no characters left: "8418" becomes "8418....-".
        if (p > 0) out.push_back(kMarks[p - 1]);
        const std::size_t begin = i;
        for (std::size_t n = 0; n < kPieces[p] && i < code.size(); ++n) {
            ++i;
            while (i < code.size() && (static_cast<unsigned char>(code[i]) & 0xC0) == 0x80) ++i;
        }
        // Once the code is used up, begin equals its size, which append accepts and adds nothing.
        out.append(code, begin, i - begin);
    }
    return out;
}

}  // namespace zuli::application
