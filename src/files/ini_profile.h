#pragma once
// An INI document over a code page 950 file with the semantics of the Windows profile
// functions: read with default, write, erase section, flush.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zuli::files {

// A flush that could not write: "無法寫入 <file>: <reason>".
class IniWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file whose bytes are not code page 950; the message names the offset and bytes.
class IniReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A write that the file could not hold as given: an empty key name, a key name that would read
// back as something else ("=" inside, or beginning with ";" or "["), or a line break or a NUL
// character anywhere.
class IniArgumentError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class IniProfile {
  public:
    IniProfile();
    ~IniProfile();
    // A moved-from profile may only be assigned to or destroyed.
    IniProfile(IniProfile&&) noexcept;
    IniProfile& operator=(IniProfile&&) noexcept;

    // A missing file gives an empty document. Throws IniReadError for undecodable bytes or
    // a file that cannot be opened for reading.
    static IniProfile load(const std::filesystem::path& file);
    // Parses already-decoded UTF-8 text; the document is not tied to a file.
    static IniProfile parse(std::string_view utf8Text);
    // Decodes code page 950 bytes and parses them. Throws IniReadError (with the line).
    static IniProfile fromBig5(std::string_view big5Bytes);
    // The text fromBig5 parses. Throws IniReadError (with the line).
    static std::string decodeBig5(std::string_view big5Bytes);
    // What decoding says of bytes that are no text at the line, from 1: a NUL byte (nul) or
    // bytes that are no Big5 (why: the conversion's words).
    static std::string badBytes(std::size_t line, bool nul, std::string_view why = {});
    // The line, from 1, of a byte offset; a line ends at CR LF, CR or LF. The same in the
    // decoded text: Big5 trail bytes are never CR or LF.
    static std::size_t lineOfOffset(std::string_view text, std::size_t offset);

    // Longest value a read returns, in Big5 bytes (longer ones are cut at a character boundary).
    static constexpr std::size_t kMaxValueBytes = 2047;

    const std::filesystem::path& file() const;
    void setFile(const std::filesystem::path& file);

    // The value of the first matching key of the first matching section, or the default (its
    // trailing blanks removed). Names are trimmed and compared ignoring ASCII letter case.
    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // Calls visit(key, value) for every key of the first matching section, in file order, with
    // the value read() gives for it; a name that comes again is skipped, as read() never sees
    // it. Both views live until visit returns. One pass instead of one lookup per key.
    template <typename Visit>
    void forEachKey(std::string_view section, Visit&& visit) const {
        using F = std::remove_reference_t<Visit>;
        walkKeys(
            section,
            [](const void* f, std::string_view key, std::string_view value) {
                (*static_cast<F*>(const_cast<void*>(f)))(key, value);
            },
            std::addressof(visit));
    }

    // Replaces the first matching key in place, or adds the key after the last key of the
    // section, or adds the section at the end. A value that begins and ends with the same quote
    // mark is written inside one more pair, so that it reads back unchanged. Throws
    // IniArgumentError.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // The line write() makes, with its CR LF, appended to out: for a text made in the file's
    // layout without a document. Throws IniArgumentError as write() does.
    static void appendLine(std::string& out, std::string_view section, std::string_view key,
                           std::string_view value);
    // Removes every section of the name with all its lines.
    void eraseSection(std::string_view section);

    // Section names in file order, as written in the file; a duplicate is listed once.
    std::vector<std::string> sections() const;
    // Key names of the first matching section, in file order; a duplicate is listed once.
    std::vector<std::string> keys(std::string_view section) const;

    // The document as UTF-8 text with CR LF line ends.
    std::string text() const;
    // The same in code page 950, as flush() writes it. Throws big5::Big5Error naming the
    // section and key of a character that code page 950 lacks.
    std::string bytes() const;
    // Writes the whole document to a temporary file beside file() and renames it over the
    // file. Throws IniWriteError; the old file is then unchanged. Throws big5::Big5Error
    // (nothing written) for a text that code page 950 cannot hold.
    void flush() const;

  private:
    // Takes the decoded text over without copying it.
    static IniProfile adopt(std::string utf8Text);
    // IniReadError names label and the line of undecodable bytes.
    static std::string decode(std::string_view big5Bytes, const std::string& label);
    using KeyVisitor = void (*)(const void* context, std::string_view key, std::string_view value);
    void walkKeys(std::string_view section, KeyVisitor visit, const void* context) const;

    struct Impl;
    Impl* impl_;
};

}  // namespace zuli::files
