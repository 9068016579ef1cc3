#pragma once
// The small part of JSON that qmrtool needs: a strict reader that keeps members in file order
// and refuses duplicate names, and the escaping of strings for the writer.

#include <cstddef>
#include <memory>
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

// The same rules as a stream, for a text too large to be worth a tree: the caller walks the
// values in order and takes each one as it comes. Up to where a reader stops, it refuses what
// parse() refuses with the same ParseError; a caller that gives up earlier (the value is not
// the kind it wants) learns from parse() whether the text is JSON at all.
class Reader {
  public:
    explicit Reader(std::string_view text);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The type of the value that comes next, by its first character (anything unknown reads as
    // a number; the value itself is checked when it is read).
    Value::Type peek();
    // The line of the value peek() looked at.
    std::size_t line() const;
    // An object (after peek() said so): enterObject(), then nextMember() and the member's value
    // until nextMember() gives null at the object's end.
    void enterObject();
    const std::string* nextMember();
    // An array likewise: enterArray(), then nextItem() and the item until it gives false.
    void enterArray();
    bool nextItem();
    // A string (after peek() said so). The view lives as long as the text where inText() says
    // it lies in it, else until the next string or member.
    std::string_view string();
    bool inText(std::string_view s) const;
    // The next value, whatever it holds, passed over (and checked as parse() checks it).
    void skip();
    // After the outermost value: nothing but blanks may follow.
    void end();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "null", "boolean", "number", "string", "array", "object".
const char* typeName(Value::Type type);

// The text as a JSON string literal, quotes included; non-ASCII characters stay UTF-8.
std::string quote(std::string_view utf8);
// The same, appended to out.
void appendQuoted(std::string& out, std::string_view utf8);

}  // namespace zuli::cli::json
