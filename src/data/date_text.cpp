/*
 * Reads typed date text into a kind of period and its Gregorian bounds, and writes a date as ISO
 * text. ParseQueryDate trims blanks, has runs cut the text into digit groups, and picks a reading
 * from the group count, their lengths and the presence of separators. The reading goes through
 * checked, which tests the date and works out where the period ends. Text of no known form gives
 * none, while a date form naming an impossible date mostly throws, so callers must handle both.
 */
#include "data/date_text.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace zuli::data {

using calendar::Date;

std::string IsoDate(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

namespace {

// Does no checking of its own: the callers pass digit groups that runs has already limited to 0-9.
int number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The digit runs of the text and whether it had separators; none when anything else is in it.
std::optional<std::vector<std::string_view>> runs(std::string_view s, bool& separated) {
    std::vector<std::string_view> out;
    separated = false;
    std::size_t start = 0, i = 0;
    // Skips empty groups, so a trailing separator as in "113年02月" adds nothing and the result is
    // "113" and "02".
    auto close = [&] {
        if (i > start) out.push_back(s.substr(start, i - start));
    };
    while (i < s.size()) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // Separators are matched as whole strings because 年, 月 and 日 take several bytes each; i
        // then advances by the full length.
        for (std::string_view sep : {"/", "-", ".", "年", "月", "日"}) {
            if (startsWith(s.substr(i), sep)) len = sep.size();
        }
        if (!len) return std::nullopt;
        close();
        separated = true;
        i += len;
        start = i;
    }
    close();
    return out;
}

QueryDate checked(QueryDate::Kind kind, int year, int month, int day) {
    const Date first{year, month, day};
    // The test comes before the end is computed, so the switch below can rely on a real month and
    // day.
    if (!calendar::isValidDate(first)) throw std::invalid_argument("no such date");
    Date next = first;
    switch (kind) {
        // The range is half open: first belongs to it, next does not. For Month, "11302" gives
        // 2024-02-01 and 2024-03-01, so no month length is needed. December moves on to January of
        // the next year.
        case QueryDate::Kind::Day:
            next = calendar::addDays(first, 1);
            break;
        case QueryDate::Kind::Month:
            next = month == 12 ? Date{year + 1, 1, 1} : Date{year, month + 1, 1};
            break;
        case QueryDate::Kind::Year:
            next = Date{year + 1, 1, 1};
            break;
        // A day of every year has no single end, so next stays equal to first.
        case QueryDate::Kind::MonthDay:
            break;
    }
    return QueryDate{kind, first, next};
}

// ROC year 1 is 1912; there is no year 0.
int rocYear(std::string_view digits) {
    const int y = number(digits);
    if (y == 0) throw std::invalid_argument("no such date");
    return y + 1911;
}

}  // namespace

std::optional<QueryDate> ParseQueryDate(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool separated = false;
    const auto parts = runs(text, separated);
    if (!parts || parts->empty()) return std::nullopt;
    using K = QueryDate::Kind;
    // Without separators the length alone decides: "1130201" splits into 113, 02 and 01, which is
    // 2024-02-01.
    if (!separated && parts->size() == 1) {
        const std::string_view d = parts->front();
        switch (d.size()) {
            case 8:
                return checked(K::Day, number(d.substr(0, 4)), number(d.substr(4, 2)),
                               number(d.substr(6, 2)));
            case 7:
                return checked(K::Day, rocYear(d.substr(0, 3)), number(d.substr(3, 2)),
                               number(d.substr(5, 2)));
            case 5:
                return checked(K::Month, rocYear(d.substr(0, 3)), number(d.substr(3, 2)), 1);
            case 3:
                return checked(K::Year, rocYear(d), 1, 1);
            case 4:
                // Month and day of every year (a leap year lets 0229 through); "2024" is no
                // such day and stays text.
                try {
                    return checked(K::MonthDay, 2000, number(d.substr(0, 2)),
                                   number(d.substr(2, 2)));
                } catch (const std::invalid_argument&) {
                    return std::nullopt;
                }
            default:
                return std::nullopt;
        }
    }
    if (parts->size() < 2 || parts->size() > 3 || parts->front().size() > 4) return std::nullopt;
    // "02月01日": a month and a day, no year.
    if (parts->size() == 2 && text.find("月") != std::string_view::npos &&
        text.find("年") == std::string_view::npos) {
        // Unlike the bare "0230", which is returned as no date, "02月30日" throws: the 月 already
        // shows that a date was meant.
        return checked(K::MonthDay, 2000, number(parts->front()), number((*parts)[1]));
    }
    const std::string_view y = parts->front();
    // A Gregorian year is written the ISO way, two digits each after it; "2024-0" is text.
    for (std::size_t i = 1; i < parts->size(); ++i) {
        const std::size_t n = (*parts)[i].size();
        // Single digits pass after a ROC year only: "113/2/1" is a date, "2024-2-1" is text.
        if (n > 2 || (y.size() == 4 && n != 2)) return std::nullopt;
    }
    // Length picks the calendar, so "24/02/01" is ROC year 24, that is 1935.
    const int year = y.size() == 4 ? number(y) : rocYear(y);
    const int month = number((*parts)[1]);
    if (parts->size() == 2) return checked(K::Month, year, month, 1);
    return checked(K::Day, year, month, number((*parts)[2]));
}

}  // namespace zuli::data
