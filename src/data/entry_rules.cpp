/*
 * Completes what is typed into a date edit to a seven-digit ROC date and converts between that
 * form and ISO text. The mode picks a row of kModes, which tells whether year and day are part of
 * the edit; completeDate supplies the missing piece, dateTextValid tests the completed text, and
 * isoToDigits leaves the same piece out again. A ROC year is the Gregorian year less 1911. No
 * state is kept, and the current day comes from the caller.
 */
#include "data/entry_rules.h"

#include <cstdio>
#include <stdexcept>

namespace zuli::data {

std::string requiredFieldMessage(std::string_view displayName) {
    return std::string(displayName) + "不可為空白！！";
}

namespace {

struct ModeInfo {
    const char* mask;
    int digits;
    bool hasYear, hasDay;
};

// One row per TDateMaskMode, in its order.
constexpr ModeInfo kModes[] = {
    {"!999/99/99;0;_", 7, true, true},  {"!999/99;0;_", 5, true, false},
    {"!99/99;0;_", 4, false, true},     {"!999年99月99日;0;_", 7, true, true},
    {"!999年99月;0;_", 5, true, false}, {"99月99日;0;_", 4, false, true},
};

// The enumerator's value is the index, so a new mode needs its row at the same position.
const ModeInfo& info(TDateMaskMode mode) { return kModes[static_cast<int>(mode)]; }

bool allDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

const char* dateMask(TDateMaskMode mode) { return info(mode).mask; }

std::string completeDate(TDateMaskMode mode, std::string_view typed, const calendar::Date& today) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    if (typed.empty()) return {};
    std::string text(typed);
    if (!info(mode).hasDay) text += "01";
    if (!info(mode).hasYear) {
        char year[16];
        // Padded to three digits, as the fixed positions require: in 2010 the year is 99, and
        // "0201" becomes "0990201".
        std::snprintf(year, sizeof year, "%.03d", today.year - 1911);
        text = year + text;
    }
    return text;
}

bool dateTextValid(TDateMaskMode mode, std::string_view typed, const calendar::Date& today) {
    const std::string roc = completeDate(mode, typed, today);
    if (roc.empty()) return true;
    // Only leading blanks were dropped, so "113 201" still has seven characters and fails on its
    // digits.
    if (roc.size() != 7 || !allDigits(roc)) return false;
    return calendar::IsRocDate(roc);
}

std::string rocToIso(std::string_view roc7) {
    if (roc7.size() != 7 || !allDigits(roc7) || !calendar::IsRocDate(roc7)) {
        throw std::invalid_argument(kDateInputError);
    }
    const int year = std::stoi(std::string(roc7.substr(0, 3))) + 1911;
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%s-%s", year, std::string(roc7.substr(3, 2)).c_str(),
                  std::string(roc7.substr(5, 2)).c_str());
    return out;
}

std::string isoToDigits(TDateMaskMode mode, std::string_view iso) {
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-') return {};
    const std::string_view y = iso.substr(0, 4), m = iso.substr(5, 2), d = iso.substr(8, 2);
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return {};
    const int roc = std::stoi(std::string(y)) - 1911;
    // 2024 gives 113, while 1911 gives 0 and so an empty result, even in the modes that show no
    // year.
    if (roc < 1 || roc > 999) return {};
    char year[8];
    std::snprintf(year, sizeof year, "%.03d", roc);
    std::string out;
    if (info(mode).hasYear) out += year;
    out += m;
    if (info(mode).hasDay) out += d;
    return out;
}

}  // namespace zuli::data
