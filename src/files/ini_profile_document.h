#pragma once
// The line model behind IniProfile (internal to zuli_files). Every line of the file is kept, so
// that writing changes only the lines it must. Line texts are views into blocks the document
// owns (the decoded file itself, then blocks for written lines), which keeps loading free of
// per-line allocations; sections and keys are found through hash indexes that ignore ASCII
// letter case.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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

// What a line of a profile is, as the document reads it: a section header with its name, a key
// with its name and value (quotes still on), or anything else. A key line outside any section
// counts as anything else; the caller knows.
struct LineKind {
    enum Kind { Other, Header, Key } kind = Other;
    std::string_view name, value;
};
LineKind classifyLine(std::string_view line);

// The lines of a text (each ends at CR LF, CR or LF), line ends left off, in one pass.
class LineReader {
  public:
    explicit LineReader(std::string_view text, std::size_t from = 0);
    bool next(std::string_view& line);
    std::size_t position() const { return pos_; }  // start of the next line

  private:
    std::size_t lineEnd(std::size_t pos) const;  // the first CR or LF at or after pos, or the end
    std::string_view text_;
    std::size_t pos_;
};

// A value as a read gives it: one pair of enclosing quotes off, and cut to the longest value
// (in Big5 bytes, at a character boundary).
std::string_view unquoted(std::string_view value);
constexpr std::size_t kMaxValueBytes = 2047;
std::string cutValue(std::string_view value);

// The sections of a text without its line model: for reading a file once. The text comes in
// pieces, each ending at a line end (or at the text's end); a section that has been read for
// the last time can give its pieces back. The first section of a name is the one found, as in
// IniDocument.
class SectionScan {
  public:
    struct Section {
        std::string name;
        // Its lines after the header: from `begin` in piece `first` to `end` in piece `last`.
        std::size_t first, begin, last, end;
        bool released = false;
    };
    explicit SectionScan(std::vector<std::string> pieces);
    const Section* find(std::string_view name) const;
    // The value of the first key line of the name in the section, as classifyLine gives it.
    std::optional<std::string_view> firstValue(const Section& s, std::string_view key) const;
    // Calls visit(name, value) for every key line of the section, a name that comes again too;
    // values as classifyLine gives them.
    template <typename Visit>
    void forEachKeyLine(const Section& s, Visit&& visit) const {
        eachLine(s, [&](std::string_view line) {
            const LineKind k = classifyLine(line);
            if (k.kind == LineKind::Key) visit(k.name, k.value);
            return true;
        });
    }
    // The pieces a section's lines lie in; forEachKeyLine visits them in this order.
    std::size_t pieceCount(const Section& s) const {
        return s.last - s.first + (holds(s, s.last) ? 1 : 0);
    }
    // forEachKeyLine over piece i of the section alone. giveBack: the section is read for the
    // last time, and a piece that no other section found holds goes once it has been read.
    // Pieces of one section or of different ones may be read on different threads at once;
    // nothing else may read the scan meanwhile.
    template <typename Visit>
    void keyLinesOfPiece(const Section& s, std::size_t i, bool giveBack, Visit&& visit) {
        const std::size_t p = s.first + i;
        pieceLines(s, p, [&](std::string_view text) {
            const LineKind k = classifyLine(text);
            if (k.kind == LineKind::Key) visit(k.name, k.value);
            return true;
        });
        if (giveBack && holders_[p] == 1) std::string().swap(pieces_[p]);
    }
    // The section is read no more: the pieces that only it (of the sections found) holds go.
    void release(const Section& s);

  private:
    // Calls line(text) for each line of the section until it returns false.
    template <typename Line>
    void eachLine(const Section& s, Line&& line) const {
        for (std::size_t p = s.first; p <= s.last; ++p)
            if (!pieceLines(s, p, line)) return;
    }
    // A section that ends where the next header starts its piece holds nothing of that piece.
    static bool holds(const Section& s, std::size_t p) {
        return p != s.last || s.end > 0 || p == s.first;
    }
    // The lines of the section in piece p; false when line() said stop.
    template <typename Line>
    bool pieceLines(const Section& s, std::size_t p, const Line& line) const {
        const std::string_view piece = pieces_[p];
        LineReader lines(piece.substr(0, p == s.last ? s.end : piece.size()),
                         p == s.first ? s.begin : 0);
        std::string_view text;
        while (lines.next(text))
            if (!line(text)) return false;
        return true;
    }

    std::vector<std::string> pieces_;
    std::vector<Section> sections_;      // first of each name only, in file order
    std::vector<std::uint8_t> holders_;  // sections found in each piece, up to 2
};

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
