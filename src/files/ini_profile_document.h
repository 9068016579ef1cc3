#pragma once
// The line model behind IniProfile (internal to zuli_files). Every line of the file is kept, so
// that writing changes only the lines it must. Line texts are views into blocks the document
// owns (the decoded file itself, then blocks for written lines), which keeps loading free of
// per-line allocations; sections and keys are found through hash indexes that ignore ASCII
// letter case.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zuli::files::detail {

struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
};

struct NoCaseEqual {
    using is_transparent = void;
    // Inline: the reader and the key index compare a name each time they meet one.
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto x = static_cast<unsigned char>(a[i]);
            const auto y = static_cast<unsigned char>(b[i]);
            if (x != y && ((x ^ y) != 0x20 || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
        }
        return true;
    }
};

// Blanks and control characters (bytes up to 0x20) off both ends; in UTF-8 such a byte is always
// a whole character.
std::string_view trimBlanks(std::string_view s);

struct IniLine {
    std::string_view text;  // the line as it goes to the file, without its line end
    std::uint32_t nameBegin = 0, nameSize = 0;    // key lines: the trimmed name
    std::uint32_t valueBegin = 0, valueSize = 0;  // key lines: the trimmed value, quotes still on
    std::uint32_t nameHash = 0;  // key lines: NoCaseHash of the name, taken while parsing
    bool isKey = false;
    bool firstOfName = false;  // key lines: the first of its name in the section, the one found

    std::string_view name() const { return text.substr(nameBegin, nameSize); }
    std::string_view value() const { return text.substr(valueBegin, valueSize); }
};

// Open addressing over line numbers: no allocation per key, first key of a name wins.
class KeyIndex {
  public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(std::string_view name, const std::vector<IniLine>& lines) const;
    // Adds the line unless a key of the same name is indexed already; true when added.
    bool insert(std::size_t line, const std::vector<IniLine>& lines);
    // Indexes every key line of a freshly parsed section and marks the first of each name.
    void build(std::vector<IniLine>& lines);

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t linePlusOne = 0;  // 0: empty
    };
    void rehash(std::size_t slots);
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

struct IniSection {
    std::string_view name;    // trimmed, as spelled in the file
    std::string_view header;  // the header line as it goes to the file
    std::vector<IniLine> lines;
    KeyIndex keys;
    std::size_t endOfKeys = 0;  // one past the last key line; new keys go here
    std::size_t slot = 0;       // position in IniDocument's section list
};

class IniDocument {
  public:
    static IniDocument parse(std::string utf8Text);

    // First section of that name (already trimmed), or null.
    const IniSection* find(std::string_view section) const;
    // First key line of that name in the first section of that name, or null.
    const IniLine* findKey(std::string_view section, std::string_view key) const;

    // Names already trimmed and checked; lineValue is what goes after the "=".
    void write(std::string_view section, std::string_view key, std::string_view lineValue);
    void eraseSection(std::string_view section);

    // Live sections in file order.
    std::vector<const IniSection*> sectionsInOrder() const;
    bool isFirstOfName(const IniSection& section) const;

    std::string text() const;

  private:
    IniSection& appendSection(std::string_view name, std::string_view header);
    // A copy of the pieces, joined, in storage that lives as long as the document.
    std::string_view store(std::string_view a, std::string_view b = {}, std::string_view c = {},
                           std::string_view d = {});
    void compact();

    std::vector<std::unique_ptr<std::string>> blocks_;   // never grown past their capacity
    std::vector<IniLine> preamble_;                      // lines before the first section
    std::vector<std::unique_ptr<IniSection>> sections_;  // erased ones are null until compact()
    std::unordered_map<std::string_view, std::vector<IniSection*>, NoCaseHash, NoCaseEqual> index_;
    std::size_t erased_ = 0;
};

}  // namespace zuli::files::detail
