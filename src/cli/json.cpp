/*
 * Reads JSON text and quotes strings for writing it. A lexer walks a string view with a single
 * position; on top of it sit a recursive parser that builds a whole tree of values and a pull
 * reader that hands out one piece at a time and tracks its open containers in a stack of frames.
 * Both share the lexer's position, so each step relies on the one before having left it at the
 * right byte. With the reader, the caller peeks before entering or reading a value, then asks for
 * members or items until the container reports its end. A text that breaks the grammar ends the
 * work with a ParseError naming line and column.
 */
#include "cli/json.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

namespace zuli::cli::json {

namespace {

// Bounds the recursion of Parser::value() and Reader::skip() on nested input. A value inside 64
// open containers is refused: 64 times '[' followed by 1 fails, while an empty 64th array still
// passes, since no value is read in it.
constexpr int kMaxDepth = 64;

// The tokens of the grammar, shared by the tree and the stream so that both refuse the same
// texts with the same messages at the same places.
class Lexer {
  public:
    // The text is not copied, so it has to outlive the lexer and the views string() returns into
    // it.
    explicit Lexer(std::string_view text) : s_(text) {}

    // Finds the place by walking the text again from the start up to pos_, a cost paid only on
    // failure. Callers that want an earlier place reported set pos_ back first.
    [[noreturn]] void fail(const std::string& what) const {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        throw ParseError("JSON line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + what);
    }

    // Line ends occur only between tokens (never raw inside a string), so counting them here
    // keeps the line of every value at hand.
    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
            if (s_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

    // Moves on only when the whole word matches; a text that ends early simply does not match.
    // What follows the word is not looked at, so in "truex" it is the caller's check for a
    // separator or the end that refuses the x.
    bool literal(std::string_view word) {
        if (s_.compare(pos_, word.size(), word) != 0) return false;
        pos_ += word.size();
        return true;
    }

    // Returns the number as it is spelled, without converting it, so no digits are lost and no
    // range applies. Since typeAt() sends every character it does not know here, this is also
    // where a stray one such as x gets its "unexpected character".
    std::string number() {
        const std::size_t begin = pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        // A leading zero stands alone: of 012 only the 0 is taken, and the caller then fails on
        // the 1, where it expects a separator or the end.
        if (pos_ < s_.size() && s_[pos_] == '0')
            ++pos_;
        else if (!digits())
            fail("unexpected character");
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits()) fail("digits are missing after '.'");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) fail("digits are missing in the exponent");
        }
        return std::string(s_.substr(begin, pos_ - begin));
    }

    // A string at pos_ (its opening quote): a view into the text where it holds no escape,
    // else its value made in *buffer.
    std::string_view string(std::string& buffer) {
        const std::size_t open = pos_;
        ++pos_;
        for (;;) {
            plainRun();
            if (pos_ >= s_.size()) fail("the string does not end");
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                // pos_ is already past the closing quote, so both quotes come off the length: for
                // "ab" opening at 10, pos_ is 14 and the view is two bytes from 11.
                return s_.substr(open + 1, pos_ - open - 2);
            }
            if (c < 0x20) fail("a control character inside a string");
            if (c == '\\') break;
            // Reached only for bytes from 0x80 up, as plainRun() stops nowhere else that is not
            // handled above. The cheap test goes first; what it turns down gets the full check,
            // which also raises the error.
            pos_ += commonCharacter() ? 3 : utf8Length();
        }
        // A value with an escape differs from its spelling and can't be a view. The scan starts
        // over at the opening quote and builds the value in the buffer, where it lasts until the
        // buffer is used again.
        pos_ = open;
        escapedString(buffer);
        return buffer;
    }

  protected:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;

  private:
    // Over plain ASCII: no control character, quote mark or backslash.
    void plainRun() {
        // Eight bytes a step while none is below 0x20, at or above 0x80, a quote or a backslash.
        constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x80 * ones;
        // Sets the top bit of a byte of x that is less than n: 0x1F - 0x20 wraps to 0xFF, while
        // 0x20 - 0x20 stays 0. To find a given character, the word is first XORed with it, so that
        // a match becomes 0, the one value below 1. A borrow can mark a byte above a true hit as
        // well, so the result tells only whether there is a hit, not where.
        const auto below = [](std::uint64_t x, std::uint64_t n) { return (x - n * ones) & ~x; };
        while (pos_ + 8 <= s_.size()) {
            std::uint64_t w;
            // Copied rather than read through a cast pointer, because pos_ may fall on any
            // alignment.
            std::memcpy(&w, s_.data() + pos_, 8);
            if ((below(w, 0x20) | w | below(w ^ ('"' * ones), 1) | below(w ^ ('\\' * ones), 1)) &
                high)
                break;
            pos_ += 8;
        }
        // Finds the exact stop within the eight bytes that broke the loop above, and handles the
        // last bytes of a text too short for a full step.
        while (pos_ < s_.size()) {
            const auto b = static_cast<unsigned char>(s_[pos_]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
            ++pos_;
        }
    }

    unsigned hex4() {
        if (pos_ + 4 > s_.size()) fail("\\u needs four hex digits");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("\\u needs four hex digits");
        }
        return v;
    }

    // Expects a code point that is no surrogate; escapedString() has refused or joined those.
    // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // A three-byte character that needs no further check (most of a Chinese text): no overlong
    // form, no surrogate, and not the text's last bytes (utf8Length's rule there).
    bool commonCharacter() const {
        if (pos_ + 3 >= s_.size()) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(s_.data() + pos_);
        const bool lead = (p[0] >= 0xE1 && p[0] <= 0xEC) || p[0] == 0xEE || p[0] == 0xEF;
        return lead && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80;
    }

    // The length of the UTF-8 character at pos_, checked for being well formed.
    std::size_t utf8Length() const {
        const auto lead = static_cast<unsigned char>(s_[pos_]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        // C0 and C1 are left out because they could only start overlong two-byte forms, which is
        // why the overlong test below needs no case for n == 1.
        if (lead >= 0xC2 && lead <= 0xDF) {
            n = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            n = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            n = 3;
            cp = lead & 0x07;
        } else {
            fail("invalid UTF-8");
        }
        // Must come before the loop, which reads up to s_[pos_ + n]. Here n counts the bytes after
        // the lead.
        if (pos_ + n >= s_.size()) fail("invalid UTF-8");
        for (std::size_t i = 1; i <= n; ++i) {
            const auto c = static_cast<unsigned char>(s_[pos_ + i]);
            if ((c & 0xC0) != 0x80) fail("invalid UTF-8");
            // Each continuation byte adds six bits: E4 BD A0 goes from 4 to 0x13D to 0x4F60, and
            // the length returned is 3.
            cp = (cp << 6) | (c & 0x3F);
        }
        const bool overlong = (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000);
        // The lead byte alone does not rule these out: E0 80 80 would decode to 0, ED A0 80 to the
        // surrogate D800, and F4 90 80 80 to 0x110000.
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8");
        return n + 1;
    }

    // Starts at the opening quote like string(), and leaves pos_ past the closing one. Raw
    // characters are checked by the same helpers, so a string is held to the same rules whether or
    // not it has escapes.
    void escapedString(std::string& out) {
        ++pos_;  // the opening quote
        out.clear();
        for (;;) {
            // A run of plain ASCII goes over whole.
            const std::size_t from = pos_;
            plainRun();
            out.append(s_.substr(from, pos_ - from));
            if (pos_ >= s_.size()) fail("the string does not end");
            const char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return;
            }
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string");
            if (static_cast<unsigned char>(c) >= 0x80) {
                const std::size_t n = utf8Length();
                out.append(s_.substr(pos_, n));
                pos_ += n;
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) fail("the string does not end");
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t cp = hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) fail("a lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (!literal("\\u")) fail("a lone high surrogate");
                        const std::uint32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("a lone high surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    fail("unknown escape");
            }
        }
    }
};

// Names seen in one object: looked through one by one while an object is small (a list row
// is), in a set once it grows. True when the name was there already.
class MemberNames {
  public:
    // Both containers have to be emptied: a set left filled would keep the next object's first 16
    // names from being copied in and would report old names as duplicates.
    void clear() {
        names_.clear();
        set_.clear();
    }
    bool seenBefore(std::string_view name) {
        constexpr std::size_t kFew = 16;
        if (names_.size() < kFew) {
            // The last byte first: the keys of a row mostly differ there ("FACTORY_U", "_N").
            for (const std::string& n : names_)
                if (n.size() == name.size() && (n.empty() || n.back() == name.back()) && n == name)
                    return true;
            names_.emplace_back(name);
            return false;
        }
        // Runs at the 17th name and copies the first 16 over once. From then on names_ stays as it
        // is and new names go to the set alone.
        if (set_.empty()) set_.insert(names_.begin(), names_.end());
        return !set_.emplace(name).second;
    }

  private:
    std::vector<std::string> names_;
    std::set<std::string, std::less<>> set_;
};

// Judges by the first character only; the reading that follows checks the rest. Anything unknown
// counts as a number, and number() then refuses it.
Value::Type typeAt(char c) {
    switch (c) {
        case '{':
            return Value::Type::Object;
        case '[':
            return Value::Type::Array;
        case '"':
            return Value::Type::String;
        case 't':
        case 'f':
            return Value::Type::Bool;
        case 'n':
            return Value::Type::Null;
        default:
            return Value::Type::Number;
    }
}

class Parser : Lexer {
  public:
    using Lexer::Lexer;

    Value document() {
        skipSpace();
        Value v = value(0);
        skipSpace();
        if (pos_ != s_.size()) fail("unexpected text after the value");
        return v;
    }

  private:
    // Callers skip white space first, so pos_ is on the value's first character or at the end of
    // the text. depth is the number of containers around the value.
    Value value(int depth) {
        if (depth >= kMaxDepth) fail("nested too deeply");
        if (pos_ >= s_.size()) fail("a value is missing");
        Value v;
        // Taken before the value is read, because reading a container moves line_ on to where it
        // ends.
        v.line = line_;
        v.type = typeAt(s_[pos_]);
        switch (v.type) {
            case Value::Type::Object:
                object(v, depth);
                break;
            case Value::Type::Array:
                array(v, depth);
                break;
            case Value::Type::String:
                v.text = string(buffer_);
                break;
            case Value::Type::Bool:
                if (literal("true"))
                    v.boolean = true;
                else if (!literal("false"))
                    fail("unknown word");
                break;
            case Value::Type::Null:
                if (!literal("null")) fail("unknown word");
                break;
            case Value::Type::Number:
                v.text = number();
        }
        return v;
    }

    void object(Value& v, int depth) {
        ++pos_;
        skipSpace();
        if (at('}')) {
            ++pos_;
            return;
        }
        // One set of names per object, so the same name may appear again in a nested or
        // neighbouring object.
        MemberNames names;
        for (;;) {
            skipSpace();
            if (!at('"')) fail("a member name is missing");
            const std::size_t start = pos_;
            // A copy is needed: the name may be a view of buffer_, which the member's value can
            // overwrite.
            std::string name(string(buffer_));
            if (names.seenBefore(name)) {
                // Puts the error at the name's opening quote rather than behind the name.
                pos_ = start;
                fail("member \"" + name + "\" appears twice");
            }
            skipSpace();
            if (!at(':')) fail("':' is missing");
            ++pos_;
            skipSpace();
            Value member = value(depth + 1);
            v.members.push_back({std::move(name), std::move(member)});
            skipSpace();
            if (at(',')) {
                ++pos_;
                continue;
            }
            if (at('}')) {
                ++pos_;
                return;
            }
            fail("',' or '}' is missing");
        }
    }

    void array(Value& v, int depth) {
        ++pos_;
        skipSpace();
        if (at(']')) {
            ++pos_;
            return;
        }
        for (;;) {
            skipSpace();
            // After a comma a value is required, so [1,] fails here on the ']' instead of ending
            // the array.
            v.items.push_back(value(depth + 1));
            skipSpace();
            if (at(',')) {
                ++pos_;
                continue;
            }
            if (at(']')) {
                ++pos_;
                return;
            }
            fail("',' or ']' is missing");
        }
    }

    std::string buffer_;
};

}  // namespace

Value parse(std::string_view text) { return Parser(text).document(); }

struct Reader::Impl : Lexer {
    using Lexer::Lexer;
    struct Frame {
        bool object = false;
        bool first = true;
        MemberNames names;
    };
    std::vector<Frame> frames;  // the containers open, outermost first; kept for their room
    std::size_t depth = 0;
    // The line of the value peek() last looked at; 0 before the first call.
    std::size_t valueLine = 0;
    // name is kept apart from buffer so that reading a member's string value does not change the
    // member's name. The next member read does, also one inside a nested object or a skipped
    // value.
    std::string buffer, name;

    // Steps over the opening bracket without checking it; peek() must have found it. A frame left
    // from an earlier container at this depth is used again, so its state is reset here.
    void enter(bool object) {
        ++pos_;
        if (frames.size() == depth) frames.emplace_back();
        Frame& f = frames[depth++];
        f.object = object;
        f.first = true;
        f.names.clear();
    }
    // Before the next member or item: false at the container's end, which it passes.
    bool next(char close) {
        Frame& f = frames[depth - 1];
        skipSpace();
        if (f.first) {
            f.first = false;
        } else if (at(',')) {
            // Returns without testing for the end, so a comma right before the closing bracket is
            // not taken as the end; the missing name or value is refused when it is read.
            ++pos_;
            skipSpace();
            return true;
        } else if (!at(close)) {
            fail(close == '}' ? "',' or '}' is missing" : "',' or ']' is missing");
        }
        if (at(close)) {
            ++pos_;
            --depth;
            return false;
        }
        return true;
    }
    // Before the next member: false at the object's end; else its name is read, with the ':'.
    bool member() {
        if (!next('}')) return false;
        skipSpace();
        if (!at('"')) fail("a member name is missing");
        const std::size_t start = pos_;
        name = string(buffer);
        if (frames[depth - 1].names.seenBefore(name)) {
            pos_ = start;
            fail("member \"" + name + "\" appears twice");
        }
        skipSpace();
        if (!at(':')) fail("':' is missing");
        ++pos_;
        return true;
    }
    // The value at pos_ (peek() has looked at it), whatever it holds.
    void skip(Reader& reader) {
        switch (typeAt(s_[pos_])) {
            case Value::Type::Object:
                enter(true);
                while (member()) reader.skip();
                break;
            case Value::Type::Array:
                enter(false);
                while (next(']')) reader.skip();
                break;
            case Value::Type::String:
                string(buffer);
                break;
            case Value::Type::Bool:
                if (!literal("true") && !literal("false")) fail("unknown word");
                break;
            case Value::Type::Null:
                if (!literal("null")) fail("unknown word");
                break;
            case Value::Type::Number:
                number();
        }
    }
    friend class Reader;
};

Reader::Reader(std::string_view text) : impl_(std::make_unique<Impl>(text)) { impl_->skipSpace(); }

Reader::~Reader() = default;

// Consumes nothing but white space and may be called again. It has to come before a member's value
// is read, since nextMember() stops right behind the ':'.
Value::Type Reader::peek() {
    Impl& r = *impl_;
    r.skipSpace();
    if (r.depth >= static_cast<std::size_t>(kMaxDepth)) r.fail("nested too deeply");
    if (r.pos_ >= r.s_.size()) r.fail("a value is missing");
    r.valueLine = r.line_;
    return typeAt(r.s_[r.pos_]);
}

std::size_t Reader::line() const { return impl_->valueLine; }

void Reader::enterObject() { impl_->enter(true); }

// The pointer leads to the reader's own string, so a caller that needs the name beyond the next
// member has to copy it.
const std::string* Reader::nextMember() { return impl_->member() ? &impl_->name : nullptr; }

void Reader::enterArray() { impl_->enter(false); }

bool Reader::nextItem() { return impl_->next(']'); }

std::string_view Reader::string() { return impl_->string(impl_->buffer); }

// line() afterwards gives the last value looked at inside a skipped container, so a caller that
// wants the container's own line asks before skipping.
void Reader::skip() {
    peek();
    impl_->skip(*this);
}

// True for a string read without escapes, which stays valid as long as the text; false for one
// built in the buffer, which has to be copied to be kept.
bool Reader::inText(std::string_view s) const {
    const std::string_view t = impl_->s_;
    return s.data() >= t.data() && s.data() + s.size() <= t.data() + t.size();
}

void Reader::end() {
    Impl& r = *impl_;
    r.skipSpace();
    if (r.pos_ != r.s_.size()) r.fail("unexpected text after the value");
}

const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "boolean";
        case Value::Type::Number:
            return "number";
        case Value::Type::String:
            return "string";
        case Value::Type::Array:
            return "array";
        case Value::Type::Object:
            return "object";
    }
    return "value";
}

// Appends to what out already holds. Bytes from 0x80 up go through unchanged and unchecked, so the
// result is valid UTF-8 only if the input is.
void appendQuoted(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    // Runs of characters that need no escape go over whole; most texts are one such run.
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Eight plain bytes a step: none below 0x20, none a quote or a backslash.
        while (i + 8 <= utf8.size()) {
            constexpr std::uint64_t ones = 0x0101010101010101ULL, high = 0x80 * ones;
            std::uint64_t w;
            std::memcpy(&w, utf8.data() + i, 8);
            const auto below = [&](std::uint64_t x, std::uint64_t n) {
                return (x - n * ones) & ~x & high;
            };
            // Unlike plainRun(), this does not stop at bytes from 0x80 up, as they need no escape.
            if (below(w, 0x20) | below(w ^ ('"' * ones), 1) | below(w ^ ('\\' * ones), 1)) break;
            i += 8;
        }
        if (i >= utf8.size()) break;
        const char c = utf8[i];
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
        out.append(utf8.substr(run, i - run));
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
        }
    }
    out.append(utf8.substr(run));
    out += '"';
}

std::string quote(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    appendQuoted(out, utf8);
    return out;
}

}  // namespace zuli::cli::json
