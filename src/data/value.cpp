/*
 * Converts field values to and from text and compares them, by testing which alternative the
 * variant holds. Empty text and null stand for each other in both directions, so an empty string
 * does not survive a round trip as text.
 */
#include "data/value.h"

#include <charconv>
#include <cmath>

namespace zuli::data {

std::string toText(const Value& v) {
    if (isNull(v)) return {};
    if (auto* b = std::get_if<bool>(&v)) return *b ? "1" : "0";
    if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) {
        // The shortest round-trip form of a double takes at most 24 characters, so to_chars cannot
        // run out of room here.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    return std::get<std::string>(v);
}

// Unknown counts as text, in line with fromText, which passes such input on unparsed.
bool isTextType(FieldType t) {
    return t == FieldType::Text || t == FieldType::Date || t == FieldType::Time ||
           t == FieldType::DateTime || t == FieldType::Unknown;
}

bool isNumberType(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word ||
           t == FieldType::Float;
}

std::optional<Value> fromText(FieldType type, std::string_view text) {
    if (text.empty()) return Value{};
    const char* b = text.data();
    const char* e = b + text.size();
    switch (type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word: {
            std::int64_t v = 0;
            auto r = std::from_chars(b, e, v);
            // The whole text must be used up: "12a" stops at the letter and is refused, as are "
            // 12" and "+12", since from_chars skips neither blanks nor a plus sign.
            if (r.ec != std::errc{} || r.ptr != e) return std::nullopt;
            return Value{v};
        }
        case FieldType::Float:
        case FieldType::Currency: {
            double v = 0;
            auto r = std::from_chars(b, e, v);
            // from_chars also accepts "inf" and "nan", which are turned away here.
            if (r.ec != std::errc{} || r.ptr != e || !std::isfinite(v)) return std::nullopt;
            return Value{v};
        }
        case FieldType::Boolean:
            if (text == "1" || text == "true" || text == "TRUE") return Value{true};
            if (text == "0" || text == "false" || text == "FALSE") return Value{false};
            return std::nullopt;
        default:
            return Value{std::string(text)};
    }
}

bool sameValue(const Value& a, const Value& b) {
    auto num = [](const Value& v) -> std::optional<double> {
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        if (auto* d = std::get_if<double>(&v)) return *d;
        if (auto* x = std::get_if<bool>(&v)) return *x ? 1.0 : 0.0;
        return std::nullopt;
    };
    // Nulls are settled first because the std::get at the end would throw on one.
    if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);
    auto na = num(a), nb = num(b);
    if (na && nb) return *na == *nb;
    // A number never equals text, so 1 and "1" differ, while true equals 1.
    if (na || nb) return false;
    return std::get<std::string>(a) == std::get<std::string>(b);
}

}  // namespace zuli::data
