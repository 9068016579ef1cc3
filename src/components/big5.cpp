#include "components/big5.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "components/text.h"
#include "components/utf8.h"

namespace zuli::big5 {
namespace {

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterClose>;

// ICU's own stop callback lets default-ignorable characters (a zero-width space, a soft
// hyphen) pass without a word, so that they vanish from the bytes. This one stops at every
// character the code page lacks.
void stopAlways(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                UConverterCallbackReason, UErrorCode*) {}

ConverterPtr openConverter() {
    UErrorCode err = U_ZERO_ERROR;
    ConverterPtr cnv(ucnv_open("windows-950-2000", &err));
    if (U_FAILURE(err) || !cnv)
        throw std::runtime_error(std::string("ICU converter windows-950-2000 unavailable: ") +
                                 u_errorName(err));
    // Stop on the first bad character in either direction: nothing is ever substituted.
    ucnv_setFromUCallBack(cnv.get(), stopAlways, nullptr, nullptr, nullptr, &err);
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFallback(cnv.get(), false);
    if (U_FAILURE(err))
        throw std::runtime_error(std::string("ICU converter windows-950-2000 setup failed: ") +
                                 u_errorName(err));
    return cnv;
}

// One converter per thread, opened once; reset before every conversion.
UConverter* converter() {
    thread_local ConverterPtr cnv = openConverter();
    ucnv_reset(cnv.get());
    return cnv.get();
}

std::string hexBytes(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s0x%02X", out.empty() ? "" : " ",
                      static_cast<unsigned>(b));
        out += buf;
    }
    return out;
}

// UTF-16 units [p, end) as UTF-8 at out; returns the end of what was written (at most three
// bytes a unit). A surrogate without its partner is written as the unit it is.
char* putUtf8(char* out, const UChar* p, const UChar* end) {
    while (p < end) {
        const char32_t u = *p++;
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t cp =
                0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(*p++) - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Why an encoding stopped: the character (index in code points, byte offset, byte length).
struct EncodeStop {
    bool malformed = false;
    std::size_t index = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// UTF-8 to code page 950 into *out (when given). False with `stop` filled on the first
// malformed sequence or unmappable character.
bool encode(std::string_view utf8, std::string* out, EncodeStop& stop) {
    // A UTF-16 text never has more units than the UTF-8 text has bytes.
    const std::unique_ptr<UChar[]> u16(new UChar[utf8.size() + 1]);
    UChar* put = u16.get();
    const char* const bytes = utf8.data();
    for (std::size_t i = 0, index = 0; i < utf8.size(); ++index) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            *put++ = static_cast<UChar>(bytes[i++]);
            continue;
        }
        const std::size_t n = zuli::text::utf8::sequenceLength(utf8, i);
        if (n == 0) {
            stop = {true, index, i, zuli::text::utf8::step(utf8, i)};
            return false;
        }
        const char32_t cp = zuli::text::utf8::decode(utf8, i, n);
        if (cp < 0x10000) {
            *put++ = static_cast<UChar>(cp);
        } else {
            *put++ = static_cast<UChar>(0xD800 + ((cp - 0x10000) >> 10));
            *put++ = static_cast<UChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += n;
    }
    const std::size_t length = static_cast<std::size_t>(put - u16.get());

    UConverter* cnv = converter();
    std::string buffer(length * static_cast<std::size_t>(ucnv_getMaxCharSize(cnv)) + 4, '\0');
    const UChar* src = u16.get();
    const UChar* srcEnd = src + length;
    char* dst = buffer.data();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &dst, buffer.data() + buffer.size(), &src, srcEnd, nullptr, true, &err);
    if (U_SUCCESS(err)) {
        if (out) {
            buffer.resize(static_cast<std::size_t>(dst - buffer.data()));
            *out = std::move(buffer);
        }
        return true;
    }
    if (err != U_INVALID_CHAR_FOUND && err != U_ILLEGAL_CHAR_FOUND && err != U_TRUNCATED_CHAR_FOUND)
        throw std::runtime_error(std::string("Big5 conversion failed: ") + u_errorName(err));

    UChar bad[8];
    int8_t badLen = static_cast<int8_t>(sizeof bad / sizeof bad[0]);
    UErrorCode err2 = U_ZERO_ERROR;
    ucnv_getInvalidUChars(cnv, bad, &badLen, &err2);
    const std::size_t consumed = static_cast<std::size_t>(src - u16.get());
    const std::size_t unit =
        consumed - (U_SUCCESS(err2) && badLen > 0 ? static_cast<std::size_t>(badLen) : 0);

    // Back from UTF-16 units to the character in the UTF-8 text.
    std::size_t units = 0;
    std::size_t i = 0;
    std::size_t index = 0;
    while (i < utf8.size() && units < unit) {
        const std::size_t n = zuli::text::utf8::sequenceLength(utf8, i);
        units += n == 4 ? 2 : 1;
        i += n;
        ++index;
    }
    stop = {false, index, i, i < utf8.size() ? zuli::text::utf8::sequenceLength(utf8, i) : 0};
    return false;
}

[[noreturn]] void throwEncodeError(std::string_view utf8, const EncodeStop& stop) {
    const std::string_view bytes = utf8.substr(stop.offset, stop.length);
    const std::string pos = std::to_string(stop.index + 1);
    if (stop.malformed)
        throw Big5Error("第 " + pos + " 個字元不是正確的 UTF-8 文字(" + hexBytes(bytes) + ")",
                        stop.index, hexBytes(bytes));
    const char32_t cp = zuli::text::utf8::decode(utf8, stop.offset, stop.length);
    throw Big5Error("第 " + pos + " 個字元「" + std::string(bytes) + "」(" +
                        zuli::text::codePointName(cp) + ")無法以 Big5 儲存",
                    stop.index, std::string(bytes));
}

// Code page 950 to UTF-8 through a table of what ICU's converter makes of every single byte
// and every lead-and-trail pair: several times ICU's own speed on a large file. Each entry holds
// the UTF-8 bytes (at most three) and their count in the top byte; 0 marks what the table does
// not know (an error, or a character outside the BMP), which sends the whole text to ICU.
class FastDecoder {
  public:
    FastDecoder() {
        UConverter* cnv = converter();
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            single_[b] = entry(cnv, &c, 1);
        }
        for (int lead = kFirstLead; lead <= kLastLead; ++lead)
            for (int trail = 0; trail < 256; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs_[(lead - kFirstLead) * 256 + trail] = entry(cnv, pair, 2);
            }
    }

    // False where the table does not know the text; *out is then unspecified.
    bool decode(std::string_view bytes, std::string& out) const {
        // Measured first, so that the text is made in exactly its size.
        std::size_t size = 0;
        const bool known = walk(
            bytes, [&](const char*, std::size_t n) { size += n; },
            [&](std::uint32_t e) { size += e >> 24; });
        if (!known) return false;
        // One spare byte for the four-byte stores.
        out.resize(size + 1);
        char* o = out.data();
        walk(
            bytes,
            [&](const char* ascii, std::size_t n) {
                std::memcpy(o, ascii, n);
                o += n;
            },
            [&](std::uint32_t e) {
                std::memcpy(o, &e, 4);
                o += e >> 24;
            });
        out.resize(size);
        return true;
    }

  private:
    static constexpr int kFirstLead = 0x81, kLastLead = 0xFE;

    // Calls ascii(bytes, n) for runs of ASCII, eight bytes a step where it can, and put(entry)
    // for each other character.
    template <typename Ascii, typename Put>
    bool walk(std::string_view bytes, Ascii&& ascii, Put&& put) const {
        const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const end = s + bytes.size();
        while (s < end) {
            if (end - s >= 8) {
                std::uint64_t w;
                std::memcpy(&w, s, 8);
                if ((w & 0x8080808080808080ULL) == 0) {
                    ascii(reinterpret_cast<const char*>(s), 8);
                    s += 8;
                    continue;
                }
            }
            if (*s < 0x80) {
                ascii(reinterpret_cast<const char*>(s), 1);
                ++s;
                continue;
            }
            std::uint32_t e = 0;
            if (*s >= kFirstLead && *s <= kLastLead && s + 1 < end &&
                (e = pairs_[(s[0] - kFirstLead) * 256 + s[1]]) != 0) {
                s += 2;
            } else if ((e = single_[*s]) != 0) {
                s += 1;
            } else {
                return false;
            }
            put(e);
        }
        return true;
    }

    static std::uint32_t entry(UConverter* cnv, const char* bytes, int n) {
        UChar u[4];
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(cnv);
        const int32_t units = ucnv_toUChars(cnv, u, 4, bytes, n, &err);
        if (U_FAILURE(err) || units != 1 || (u[0] >= 0xD800 && u[0] <= 0xDFFF)) return 0;
        char utf8[4] = {};
        const auto length = static_cast<std::uint32_t>(putUtf8(utf8, u, u + 1) - utf8);
        std::uint32_t e = 0;
        std::memcpy(&e, utf8, 3);
        return e | (length << 24);
    }

    std::uint32_t single_[256];
    std::uint32_t pairs_[(kLastLead - kFirstLead + 1) * 256];

    friend class FastEncoder;
};

// The table costs a few milliseconds to make: worth it for large texts only.
constexpr std::size_t kFastFrom = 1 << 20;

const FastDecoder& fastDecoder() {
    static const auto* const fast = new FastDecoder;  // lives as long as the program
    return *fast;
}

// UTF-8 to code page 950 through a table of what ICU's converter makes of every character
// that some byte or pair decodes to (no other character can be written). Each entry is the
// pair (lead << 8 | trail) or a single byte above ASCII; 0 marks what the table does not
// know, which sends the whole text to ICU.
class FastEncoder {
  public:
    FastEncoder() {
        const FastDecoder& d = fastDecoder();
        UConverter* cnv = converter();
        const auto add = [&](std::uint32_t e) {
            if (e == 0) return;
            char utf8[4];
            std::memcpy(utf8, &e, 4);
            const std::string_view text(utf8, e >> 24);
            const char32_t cp = zuli::text::utf8::decode(text, 0, text.size());
            if (cp < 0x80 || table_[cp] != 0) return;
            const UChar u = static_cast<UChar>(cp);
            char bytes[4];
            UErrorCode err = U_ZERO_ERROR;
            ucnv_reset(cnv);
            const int32_t n = ucnv_fromUChars(cnv, bytes, sizeof bytes, &u, 1, &err);
            if (U_FAILURE(err)) return;
            if (n == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80)
                table_[cp] = static_cast<unsigned char>(bytes[0]);
            else if (n == 2)
                table_[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                                        static_cast<unsigned char>(bytes[1]));
        };
        for (std::uint32_t e : d.single_) add(e);
        for (std::uint32_t e : d.pairs_) add(e);
    }

    // False where the table does not know the text (or it is no UTF-8); *out is then
    // unspecified.
    bool encode(std::string_view utf8, std::string& out) const {
        // Code page 950 never takes more bytes than UTF-8 for a character.
        out.resize(utf8.size());
        char* o = out.data();
        for (std::size_t i = 0; i < utf8.size();) {
            if (static_cast<unsigned char>(utf8[i]) < 0x80) {
                *o++ = utf8[i++];
                continue;
            }
            const std::size_t n = zuli::text::utf8::sequenceLength(utf8, i);
            if (n == 0 || n == 4) return false;
            const std::uint16_t e = table_[zuli::text::utf8::decode(utf8, i, n)];
            if (e == 0) return false;
            if (e > 0xFF) *o++ = static_cast<char>(e >> 8);
            *o++ = static_cast<char>(e & 0xFF);
            i += n;
        }
        out.resize(static_cast<std::size_t>(o - out.data()));
        out.shrink_to_fit();
        return true;
    }

  private:
    std::uint16_t table_[0x10000] = {};
};

}  // namespace

std::string toUtf8(std::string_view big5Bytes) { return toUtf8Part(big5Bytes, big5Bytes.size()); }

std::string toUtf8Part(std::string_view big5Bytes, std::size_t wholeSize, std::size_t offset) {
    if (wholeSize >= kFastFrom) {
        std::string out;
        if (fastDecoder().decode(big5Bytes, out)) return out;
    }
    UConverter* cnv = converter();
    // Room for Big5 text as it mostly is: a double-byte character becomes three bytes.
    std::string out;
    out.reserve(big5Bytes.size() + big5Bytes.size() / 2);
    // Converted a block at a time through buffers that stay in the cache.
    constexpr std::size_t kUnits = 2048;
    UChar u16[kUnits];
    char utf8[kUnits * 3];
    const char* src = big5Bytes.data();
    const char* const srcEnd = src + big5Bytes.size();
    std::size_t held = 0;  // a lead surrogate kept back from the last block for its partner
    UErrorCode err = U_ZERO_ERROR;
    for (;;) {
        UChar* dst = u16 + held;
        err = U_ZERO_ERROR;
        ucnv_toUnicode(cnv, &dst, u16 + kUnits, &src, srcEnd, nullptr, true, &err);
        const bool more = err == U_BUFFER_OVERFLOW_ERROR;
        const UChar* end = dst;
        held = more && end > u16 && end[-1] >= 0xD800 && end[-1] <= 0xDBFF ? 1 : 0;
        end -= held;
        out.append(utf8, static_cast<std::size_t>(putUtf8(utf8, u16, end) - utf8));
        if (!more) break;
        if (held) u16[0] = *end;
    }
    if (U_FAILURE(err)) {
        if (err != U_INVALID_CHAR_FOUND && err != U_ILLEGAL_CHAR_FOUND &&
            err != U_TRUNCATED_CHAR_FOUND)
            throw std::runtime_error(std::string("Big5 conversion failed: ") + u_errorName(err));
        char bad[8];
        int8_t badLen = static_cast<int8_t>(sizeof bad);
        UErrorCode err2 = U_ZERO_ERROR;
        ucnv_getInvalidChars(cnv, bad, &badLen, &err2);
        if (U_FAILURE(err2) || badLen < 0) badLen = 0;
        const std::size_t consumed = static_cast<std::size_t>(src - big5Bytes.data());
        const std::size_t at = consumed - static_cast<std::size_t>(badLen);
        std::size_t length = static_cast<std::size_t>(badLen);
        // A lead byte followed by a byte that cannot trail it: show the pair, ICU gives the
        // second byte back for reading on.
        if (err == U_ILLEGAL_CHAR_FOUND && at + length < big5Bytes.size()) ++length;
        if (length == 0) length = 1;
        const std::string hex = hexBytes(big5Bytes.substr(at, length));
        const std::size_t position = offset + at;
        const char* what =
            err == U_TRUNCATED_CHAR_FOUND ? "Big5 文字在位元組 " : "不是 Big5 的位元組 ";
        const std::string message =
            err == U_TRUNCATED_CHAR_FOUND
                ? std::string(what) + std::to_string(position) + " 處中斷(" + hex + ")"
                : std::string(what) + hex + ",位置 " + std::to_string(position);
        throw Big5Error(message, position, hex);
    }
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    if (utf8.size() >= kFastFrom) {
        static const auto* const fast = new FastEncoder;  // lives as long as the program
        if (fast->encode(utf8, out)) return out;
    }
    EncodeStop stop;
    if (!encode(utf8, &out, stop)) throwEncodeError(utf8, stop);
    return out;
}

std::size_t firstUnencodable(std::string_view utf8, std::string* character) {
    EncodeStop stop;
    if (encode(utf8, nullptr, stop)) {
        if (character) character->clear();
        return std::string::npos;
    }
    if (character) {
        // Malformed bytes would make a broken message text; show the replacement mark instead.
        *character = stop.malformed ? std::string("\xEF\xBF\xBD")
                                    : std::string(utf8.substr(stop.offset, stop.length));
    }
    return stop.index;
}

}  // namespace zuli::big5
