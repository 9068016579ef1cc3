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
int daysInMonth(int gregorianYear, int month);  // 0 for a month outside 1-12
// A real calendar day in the years 1 to 9999.
bool isValidDate(const Date& d);
// The date `days` later (earlier when negative), proleptic Gregorian; the year may leave 1-9999.
// Throws std::invalid_argument for an invalid date.
Date addDays(const Date& d, int days);

// True when characters 1-3, 4-5, 6-7 form a real ROC day. Throws ConversionError when a piece
// is not a number; callers test the length first (a text not of seven characters is false).
bool IsRocDate(std::string_view roc7);

// YYYMMDD (year - 1911, at least three digits). Throws ConversionError for an invalid date or
// one before the ROC calendar (before 1911).
std::string DateToRoc7(const Date& d);

// Result of a conversion that can fail with a message for the user: the caller shows
// `message` (an error box) when it is not empty.
struct Converted {
    std::string text;
    std::string message;
    // Title of the box when it is not the standard error box (Chinese_Date's own box).
    std::string title = {};
};

// The 17 forms. Throws ConversionError for non-numeric pieces, for the English forms of an
// impossible date (carrying the message), and for a result outside the years 1-9999 (or, in
// the ROC forms, before 1911); std::invalid_argument for a form outside 1-17.
Converted ConvertDate(std::string_view text, int days, int form);

// ROC7 to "一百一十三年五月七日"; on a text that is not seven digits the result is empty and
// message and title are set (the box has the buttons OK and Cancel).
Converted Chinese_Date(std::string_view roc7);

}  // namespace zuli::calendar
