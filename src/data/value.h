#pragma once
// Field values as the data layer moves them between rows, conditions and statements. The same
// variant the navigator copies between records, so no conversion sits between the two.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/navigator_core.h"

namespace zuli::data {

// null, Boolean, integer, floating point or text (dates and times travel as ISO text).
using Value = components::NavValue;

// The declared kind of a column: decides how a field condition binds its text.
enum class FieldType : std::uint8_t {
    Unknown,
    Text,
    Date,
    Time,
    DateTime,
    SmallInt,
    Integer,
    Word,
    Float,
    Boolean,
    Currency,
    Blob,
};

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The value as a field shows it: empty for null, "1"/"0" for Booleans, shortest round-trip
// text for floating point.
std::string toText(const Value& v);

// Text typed for a field of the type, as the value to store or bind; none when the text does
// not fit the type (a number field given "abc"). Empty text is null.
std::optional<Value> fromText(FieldType type, std::string_view text);

// Numbers compared across integer and floating point; text byte-wise; null equals null only.
bool sameValue(const Value& a, const Value& b);

bool isTextType(FieldType t);    // text, date, time, date-time
bool isNumberType(FieldType t);  // small integer, integer, word, floating point

}  // namespace zuli::data
