/*
 * Keeps an INI document in memory as UTF-8 and converts from and to Big5 only at its edges.
 * Loading reads the whole file, decodes it and parses it into an IniDocument. Reads and writes
 * then work on that document alone, and nothing reaches the disk until flush encodes the whole
 * text and replaces the file. Section and key names are trimmed here before they are looked up or
 * stored. Reading strips one pair of quotes from a value, so writing adds a pair where a value
 * already has its own.
 */
#include "files/ini_profile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "components/big5.h"
#include "components/text.h"
#include "files/file_messages.h"
#include "files/ini_profile_document.h"
#include "files/platform_file.h"

namespace zuli::files {

using detail::IniDocument;
using detail::trimBlanks;

// The path stays empty until setFile is called, and flush refuses an empty one.
struct IniProfile::Impl {
    std::filesystem::path file;
    IniDocument doc;
};

namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

// A lone quote mark is no pair, hence the size test. This must agree with detail::unquoted, or
// write would add quotes that a read does not strip, or leave out ones it needs.
bool quoted(std::string_view v) {
    return v.size() >= 2 && isQuote(v.front()) && v.back() == v.front();
}

using detail::cutValue;
using detail::unquoted;
// read cuts by the limit in detail, walkKeys compares with the public one; if they differed, the
// two could give different values for the same key.
static_assert(detail::kMaxValueBytes == IniProfile::kMaxValueBytes);

bool hasLineBreak(std::string_view s) {
    // A plain loop: find_first_of calls memchr once per character.
    for (char c : s)
        if (c == '\r' || c == '\n') return true;
    return false;
}

// Whether a byte below 0x0E (CR, LF and NUL among them) occurs; eight bytes a step.
bool mayHoldBreakOrNul(std::string_view s) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // Subtracting 0x0E sets the top bit of a byte below it: 0x0A gives 0xFC, while 'A' (0x41)
        // gives 0x33. The ~w drops bytes that had the top bit from the start, such as those of
        // Chinese characters in UTF-8. A borrow can mark the byte above a real hit too, which does
        // no harm as only the presence of a hit matters.
        if ((w - 0x0E * ones) & ~w & (0x80 * ones)) return true;
    }
    // The last bytes, fewer than eight. Without the cast, UTF-8 bytes would be negative where char
    // is signed and would count as below 0x0E.
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) < 0x0E) return true;
    return false;
}

std::string where(std::string_view section, std::string_view key) {
    return "[" + std::string(section) + "] " + std::string(key);
}

// Expects section and key already trimmed, but the value as given. The empty key is refused first
// because key.front() further down needs a character.
void checkWrite(std::string_view section, std::string_view key, std::string_view value) {
    if (key.empty()) throw IniArgumentError("empty key name in [" + std::string(section) + "]");
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw IniArgumentError("line break in " + where(section, key));
    // Every reader of the file would stop the value there.
    for (std::string_view part : {section, key, value})
        if (part.find('\0') != std::string_view::npos)
            throw IniArgumentError("NUL character in " + where(section, key));
    // A line is split at its first "=", so key "a=b" with value "c" would come back as key "a"
    // with value "b=c". A line opening with ";" is never taken as a key, and one opening with "["
    // may be taken as a section header.
    if (key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        throw IniArgumentError("key name that cannot be read back: " + where(section, key));
}

// Names the section and key that hold the character code page 950 lacks.
[[noreturn]] void rethrowUnencodable(const IniDocument& doc, const big5::Big5Error& e) {
    for (const detail::IniSection* s : doc.sectionsInOrder()) {
        std::string character;
        if (big5::firstUnencodable(s->header, &character) != std::string::npos)
            throw big5::Big5Error(text::characterShown(character) + "無法以 Big5 儲存: [" +
                                      std::string(s->name) + "]",
                                  e.position(), character);
        for (const detail::IniLine& l : s->lines) {
            if (big5::firstUnencodable(l.text, &character) != std::string::npos)
                throw big5::Big5Error(text::characterShown(character) + "無法以 Big5 儲存: " +
                                          where(s->name, l.isKey ? l.name() : l.text),
                                      e.position(), character);
        }
    }
    // Reached when no section holds such a character, as when it stands in a line before the first
    // header.
    throw e;
}

}  // namespace

IniProfile::IniProfile() : impl_(new Impl) {}

IniProfile::~IniProfile() { delete impl_; }

// The source keeps a null pointer, which delete accepts but the other methods dereference
// unchecked.
IniProfile::IniProfile(IniProfile&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)) {}

IniProfile& IniProfile::operator=(IniProfile&& other) noexcept {
    // The old document passes to other and is freed with it; moving a profile onto itself changes
    // nothing.
    std::swap(impl_, other.impl_);
    return *this;
}

IniProfile IniProfile::adopt(std::string utf8Text) {
    IniProfile profile;
    profile.impl_->doc = IniDocument::parse(std::move(utf8Text));
    return profile;
}

// The search for NUL covers all the bytes before any decoding, so a file with both faults is
// reported for its NUL even when the undecodable bytes come earlier.
std::string IniProfile::decode(std::string_view bytes, const std::string& label) {
    // A NUL would end the value for every other reader of the file, and no save can write it.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        throw IniReadError(label + badBytes(lineOfOffset(bytes, nul), true));
    try {
        return big5::toUtf8(bytes);
    } catch (const big5::Big5Error& e) {
        throw IniReadError(label + badBytes(lineOfOffset(bytes, e.position()), false, e.what()));
    }
}

std::size_t IniProfile::lineOfOffset(std::string_view bytes, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n' ||
            (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

std::string IniProfile::badBytes(std::size_t line, bool nul, std::string_view why) {
    return "line " + std::to_string(line) + ": " +
           (nul ? std::string("a NUL byte") : std::string(why));
}

IniProfile IniProfile::load(const std::filesystem::path& file) {
    std::optional<std::string> bytes;
    try {
        bytes = readWholeFile(file);
    } catch (const FileError& e) {
        throw IniReadError("Unable to read " + file.string() + ": " + e.what());
    }
    // A profile without bytes starts empty but still gets its path, so that a later flush knows
    // where to write.
    IniProfile profile = bytes ? adopt(decode(*bytes, file.string() + ": ")) : IniProfile();
    profile.setFile(file);
    return profile;
}

IniProfile IniProfile::parse(std::string_view utf8Text) { return adopt(std::string(utf8Text)); }

IniProfile IniProfile::fromBig5(std::string_view big5Bytes) { return adopt(decode(big5Bytes, {})); }

std::string IniProfile::decodeBig5(std::string_view big5Bytes) { return decode(big5Bytes, {}); }

const std::filesystem::path& IniProfile::file() const { return impl_->file; }

void IniProfile::setFile(const std::filesystem::path& file) { impl_->file = file; }

std::string IniProfile::read(std::string_view section, std::string_view key,
                             std::string_view defaultValue) const {
    std::string_view k = trimBlanks(key);
    if (!k.empty()) {
        // A key that is present with an empty value gives the empty text, not the default. Quotes
        // go before the cut, so they do not count towards the limit.
        if (const detail::IniLine* line = impl_->doc.findKey(trimBlanks(section), k))
            return cutValue(unquoted(line->value()));
    }
    // The default loses only its trailing blanks; leading ones and enclosing quotes stay.
    while (!defaultValue.empty() && static_cast<unsigned char>(defaultValue.back()) <= 0x20)
        defaultValue.remove_suffix(1);
    return cutValue(defaultValue);
}

bool IniProfile::hasKey(std::string_view section, std::string_view key) const {
    std::string_view k = trimBlanks(key);
    return !k.empty() && impl_->doc.findKey(trimBlanks(section), k) != nullptr;
}

// The visitor must not write to this profile: an added key can move the lines being walked.
void IniProfile::walkKeys(std::string_view section, KeyVisitor visit, const void* context) const {
    const detail::IniSection* s = impl_->doc.find(trimBlanks(section));
    if (!s) return;
    std::string cut;
    for (const detail::IniLine& l : s->lines) {
        if (!l.firstOfName) continue;
        std::string_view value = unquoted(l.value());
        // A value within the limit is passed as a view without a copy. The cut text lives in a
        // string outside the loop so that the view stays valid during visit.
        if (value.size() > kMaxValueBytes) value = cut = cutValue(value);
        visit(context, l.name(), value);
    }
}

bool IniProfile::hasSection(std::string_view section) const {
    return impl_->doc.find(trimBlanks(section)) != nullptr;
}

namespace {

// The reader would strip an enclosing pair of quotes; one more pair keeps it.
std::string mended(std::string_view value, std::string_view core) {
    // Needs core to be a view into value, since the blanks before it are measured by the distance
    // between the two.
    std::size_t lead = static_cast<std::size_t>(core.data() - value.data());
    std::string out;
    out.reserve(value.size() + 2);
    // The new pair uses the mark that core already has and goes inside the outer blanks: "a" with
    // its quotes becomes ""a"".
    out.append(value.substr(0, lead)).append(1, core.front()).append(core).append(1, core.front());
    out.append(value.substr(lead + core.size()));
    return out;
}

}  // namespace

void IniProfile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::string_view s = trimBlanks(section);
    std::string_view k = trimBlanks(key);
    // Checked before the document is touched, so a refused write leaves it as it was.
    checkWrite(s, k, value);

    std::string_view core = trimBlanks(value);
    // The test is on the trimmed value because the reader trims before it strips quotes.
    if (!quoted(core)) {
        impl_->doc.write(s, k, value);
        return;
    }
    impl_->doc.write(s, k, mended(value, core));
}

void IniProfile::appendLine(std::string& out, std::string_view section, std::string_view key,
                            std::string_view value) {
    // The section serves only the checks and their messages; its header line is the caller's to
    // write. The checks come before the first append, so a throw leaves out unchanged.
    const std::string_view s = trimBlanks(section), k = trimBlanks(key);
    // The exact checks only where a quick look finds something to refuse: a save of a large
    // application makes a line for each of some 200,000 values.
    if (mayHoldBreakOrNul(value) || mayHoldBreakOrNul(s) || mayHoldBreakOrNul(k) || k.empty() ||
        k.front() == ';' || k.front() == '[' || k.find('=') != std::string_view::npos)
        checkWrite(s, k, value);
    out.append(k).append(1, '=');
    const std::string_view core = trimBlanks(value);
    // The text made by mended is a temporary that lives to the end of this statement, long enough
    // for append to copy it.
    out.append(quoted(core) ? std::string_view(mended(value, core)) : value);
    out.append("\r\n");
}

void IniProfile::eraseSection(std::string_view section) {
    impl_->doc.eraseSection(trimBlanks(section));
}

std::vector<std::string> IniProfile::sections() const {
    std::vector<std::string> out;
    // A repeated name appears at the place and in the spelling of its first section, the one that
    // reads use.
    for (const detail::IniSection* s : impl_->doc.sectionsInOrder())
        if (impl_->doc.isFirstOfName(*s)) out.emplace_back(s->name);
    return out;
}

std::vector<std::string> IniProfile::keys(std::string_view section) const {
    std::vector<std::string> out;
    const detail::IniSection* s = impl_->doc.find(trimBlanks(section));
    if (!s) return out;
    for (const detail::IniLine& l : s->lines)
        if (l.firstOfName) out.emplace_back(l.name());
    return out;
}

std::string IniProfile::text() const { return impl_->doc.text(); }

std::string IniProfile::bytes() const {
    try {
        return big5::fromUtf8(impl_->doc.text());
    } catch (const big5::Big5Error& e) {
        // The place is searched for only after a conversion has failed, so a successful save does
        // not pay for it.
        rethrowUnencodable(impl_->doc, e);
    }
}

void IniProfile::flush() const {
    const std::string name = impl_->file.string();
    if (name.empty()) throw IniWriteError(messages::unableToWrite("", messages::NoFileName));
    // Encoded before the file is touched and outside the try, so a Big5Error reaches the caller as
    // it is and the old file stays.
    const std::string big5Bytes = bytes();
    try {
        replaceFile(impl_->file, big5Bytes);
    } catch (const FileError& e) {
        throw IniWriteError(messages::unableToWrite(name, e.what()));
    }
}

}  // namespace zuli::files
