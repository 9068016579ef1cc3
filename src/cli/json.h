#pragma once
// The small part of JSON that qmrtool needs: a strict reader that keeps members in file order
// and refuses duplicate names, and the escaping of strings for the writer.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::cli::json {

// A text that is no JSON; what() names line and column.
class ParseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Member;

struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;             // a string's value, or a number as written
    std::vector<Value> items;     // Array
    std::vector<Member> members;  // Object, in file order
    std::size_t line = 0;         // where the value starts, for messages
};

struct Member {
    std::string name;
    Value value;
};

// Throws ParseError for anything but exactly one JSON value (RFC 8259) in valid UTF-8, also
// for duplicate member names and for nesting deeper than 64 levels.
Value parse(std::string_view text);

// "null", "boolean", "number", "string", "array", "object".
const char* typeName(Value::Type type);

// The text as a JSON string literal, quotes included; non-ASCII characters stay UTF-8.
std::string quote(std::string_view utf8);
// The same, appended to out.
void appendQuoted(std::string& out, std::string_view utf8);

}  // namespace zuli::cli::json
