#include "components/numerals.h"

#include <stdexcept>

namespace zuli::numerals {
namespace {

constexpr std::string_view kDigits[10] = {"零", "一", "二", "三", "四",
                                          "五", "六", "七", "八", "九"};
constexpr std::string_view kPlaces[4] = {"", "十", "百", "千"};
constexpr std::string_view kGroups[4] = {"", "萬", "億", "兆"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) {
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

std::string_view stripLeadingZeros(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == '0') ++i;
    return s.substr(i);
}

// A run of digits without leading zeros, at most 16 of them, not empty.
std::string integerPart(std::string_view digits) {
    if (digits.size() > 4 * std::size(kGroups))
        throw std::out_of_range("chineseNumber: more than 16 integer digits");
    std::string out;
    bool zeroPending = false;
    const std::size_t groups = (digits.size() + 3) / 4;
    std::size_t pos = 0;
    for (std::size_t g = groups; g-- > 0;) {
        const std::size_t width = g == groups - 1 ? digits.size() - 4 * (groups - 1) : 4;
        const std::string_view group = digits.substr(pos, width);
        pos += width;
        bool any = false;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const int d = group[k] - '0';
            if (d == 0) {
                // Zeros write one 零, and only before a later non-zero digit.
                if (!out.empty()) zeroPending = true;
                continue;
            }
            if (zeroPending) out += kDigits[0];
            zeroPending = false;
            out += kDigits[d];
            out += kPlaces[group.size() - 1 - k];
            any = true;
        }
        if (any) {
            out += kGroups[g];
            // The zeros at the end of a group stand before its group word, not before the
            // next group: 10501000 is 一千零五十萬一千.
            zeroPending = false;
        }
    }
    return out.empty() ? std::string(kDigits[0]) : out;
}

}  // namespace

std::string chineseNumber(std::string_view decimal) {
    std::string_view s = decimal;
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const std::size_t point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        throw std::invalid_argument("chineseNumber: not a decimal number: " + std::string(decimal));

    std::string out = integerPart(stripLeadingZeros(whole));
    if (!fraction.empty()) {
        out += "點";
        for (char c : fraction) out += kDigits[c - '0'];
    }
    const bool zero = stripLeadingZeros(whole).empty() &&
                      fraction.find_first_not_of('0') == std::string_view::npos;
    return negative && !zero ? "負" + out : out;
}

std::string chineseNumber(std::int64_t n) {
    // Through the unsigned magnitude: the most negative value has no positive counterpart.
    const bool negative = n < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(n) + 1 : static_cast<std::uint64_t>(n);
    return chineseNumber((negative ? "-" : "") + std::to_string(magnitude));
}

std::string NumToC(std::string_view text, std::string_view mode) {
    (void)mode;  // see below: with the inner zero handled alike, the modes give the same text
    if (text.empty() || !allDigits(text)) return {};
    const std::string_view digits = stripLeadingZeros(text);
    if (digits.empty() || digits.size() > 3) return {};

    const int n = std::stoi(std::string(digits));
    const int hundreds = n / 100;
    const int tens = n / 10 % 10;
    const int units = n % 10;
    std::string out;
    if (hundreds != 0) {
        out += kDigits[hundreds];
        out += "百";
    }
    if (tens != 0) {
        // 10 to 19 drop their leading 一; past one hundred it stays (一百一十).
        if (n >= 20 || hundreds != 0) out += kDigits[tens];
        out += "十";
    } else if (hundreds != 0 && units != 0) {
        // An inner zero reads 零 in every mode: 105 is 一百零五, never 一百十五 (115).
        out += "零";
    }
    if (units != 0) out += kDigits[units];
    return out;
}

namespace {

// Characters from..from+count of the text, as far as it reaches.
std::string_view piece(std::string_view s, std::size_t from, std::size_t count) {
    return from >= s.size() ? std::string_view() : s.substr(from, count);
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

PrintDate todayPrintDate(const calendar::Clock& clock) {
    const calendar::Date d = clock.today();
    std::string year = std::to_string(d.year - 1911);
    if (year.size() < 3) year = "0" + year;
    return {NumToC(year, "Y"), NumToC(twoDigits(d.month), "M"), NumToC(twoDigits(d.day), "D")};
}

PrintDate storedPrintDate(std::string_view roc7) {
    return {NumToC(piece(roc7, 0, 3), "Y"), NumToC(piece(roc7, 3, 2), "M"),
            NumToC(piece(roc7, 5, 2), "D")};
}

}  // namespace zuli::numerals
