#pragma once
// Dates typed for a query by form. The date edits store ROC text without their mask's
// separators ("1130201" a day, "11302" a month, "113" a year, "0201" a day of every year);
// separated forms ("113/02/01", "113年02月", "2024-02-01") are read too, a four-digit year
// being Gregorian and a shorter one ROC.

#include <optional>
#include <string>
#include <string_view>

#include "components/calendar.h"

namespace zuli::data {

struct QueryDate {
    enum class Kind { Day, Month, Year, MonthDay } kind;
    calendar::Date first;  // Gregorian; for MonthDay only month and day count
    calendar::Date next;   // the day after the last day of the range (not for MonthDay)
};

// None when the text is no date form at all. Throws std::invalid_argument for a date form that
// names no real day or month ("1130230").
std::optional<QueryDate> ParseQueryDate(std::string_view text);

std::string IsoDate(const calendar::Date& d);  // YYYY-MM-DD

}  // namespace zuli::data
