#pragma once
// An INI document over a code page 950 file with the semantics of the Windows profile
// functions: read with default, write, erase section, flush.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::files {

// A flush that could not write: "Unable to write to <file>: <reason>".
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file whose bytes are not code page 950; the message names the offset and bytes.
class IniReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniProfile {
public:
    IniProfile();
    ~IniProfile();
    IniProfile(IniProfile&&) noexcept;
    IniProfile& operator=(IniProfile&&) noexcept;

    // A missing file gives an empty document. Throws IniReadError for undecodable bytes or
    // a file that cannot be opened for reading.
    static IniProfile load(const std::filesystem::path& file);
    // Parses already-decoded UTF-8 text; the document is not tied to a file.
    static IniProfile parse(std::string_view utf8Text);

    const std::filesystem::path& file() const;
    void setFile(const std::filesystem::path& file);

    // The value of the first matching key of the first matching section, or the default.
    std::string read(std::string_view section, std::string_view key,
                     std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;

    void write(std::string_view section, std::string_view key, std::string_view value);
    void eraseSection(std::string_view section);

    // Section names in file order, as written in the file.
    std::vector<std::string> sections() const;
    // Key names of the first matching section, in file order.
    std::vector<std::string> keys(std::string_view section) const;

    // The document as UTF-8 text with CR LF line ends.
    std::string text() const;
    // Writes the whole document to a temporary file beside file() and renames it over the
    // file. Throws IniWriteError; the old file is then unchanged. Throws big5::Big5Error
    // (nothing written) for a text that code page 950 cannot hold.
    void flush() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace zuli::files
