#pragma once
// Dates of the Republic of China calendar (ROC year = Gregorian year - 1911) and conversions.

#include <stdexcept>
#include <string>
#include <string_view>

namespace zuli::calendar {

struct Date {
    int year = 0;  // Gregorian
    int month = 0;
    int day = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Raised where a piece of a date text is not a number.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Today's date, injectable so that tests and the command-line tool can fix it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
};

class SystemClock final : public Clock {
public:
    Date today() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(Date d) : date_(d) {}
    Date today() const override { return date_; }
    void set(Date d) { date_ = d; }

private:
    Date date_;
};

bool isLeapYear(int gregorianYear);
bool isValidDate(const Date& d);
Date addDays(const Date& d, int days);

// True when characters 1-3, 4-5, 6-7 form a real ROC day. Throws ConversionError when a piece
// is not a number; callers test the length first.
bool IsRocDate(std::string_view roc7);

// YYYMMDD (year - 1911, at least three digits).
std::string DateToRoc7(const Date& d);

// Result of a conversion that the original showed a message box for: the caller shows
// `message` (an error box) when it is not empty.
struct Converted {
    std::string text;
    std::string message;
};

// The 17 forms. Throws ConversionError for non-numeric pieces and for the English forms of an
// impossible date.
Converted ConvertDate(std::string_view text, int days, int form);

// ROC7 to "一一三年五月七日"; on an unreadable text the result is empty and message is set.
Converted Chinese_Date(std::string_view roc7);

}  // namespace zuli::calendar
