#include "files/ini_profile_document.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "components/text.h"

namespace zuli::files::detail {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::uint32_t offset(std::string_view inner, std::string_view outer) {
    return static_cast<std::uint32_t>(inner.data() - outer.data());
}

IniLine keyLine(std::string_view text, std::string_view name, std::string_view value) {
    IniLine l;
    l.text = text;
    l.isKey = true;
    l.nameBegin = offset(name, text);
    l.nameSize = static_cast<std::uint32_t>(name.size());
    l.valueBegin = offset(value, text);
    l.valueSize = static_cast<std::uint32_t>(value.size());
    l.nameHash = static_cast<std::uint32_t>(NoCaseHash{}(name));
    return l;
}

constexpr std::size_t kBlockSize = 64 * 1024;

// Line feeds from pos up to the next line that opens with "[": the size of the section whose
// header ends at pos, as far as a quick look can tell, and only a hint for reserving its lines.
// All the looks of one parse together read at most `budget` bytes, so that a text the look
// misjudges (line ends without a line feed, say) costs no more than a second reading.
std::size_t linesAhead(std::string_view text, std::size_t pos, std::size_t& budget) {
    const char* const start = text.data() + pos;
    const char* const end = start + std::min(text.size() - pos, budget);
    const char* p = start;
    std::size_t n = 0;
    while (p < end) {
        const char* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lf) {
            p = end;
            break;
        }
        ++n;
        p = lf + 1;
        const char* first = p;
        while (first < end && *first != '\n' && *first != '\r' && isBlank(*first)) ++first;
        if (first < end && *first == '[') break;
    }
    budget -= static_cast<std::size_t>(p - start);
    return n;
}

// ASCII letters of eight bytes at once made upper case; other bytes (UTF-8 ones too) unchanged.
constexpr std::uint64_t upperWord(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t low7 = w & (0x7F * ones);
    const std::uint64_t fromA = low7 + (0x80 - 'a') * ones;      // top bit: at least 'a'
    const std::uint64_t pastZ = low7 + (0x80 - 'z' - 1) * ones;  // top bit: beyond 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~w & (0x80 * ones);
    return w ^ (lower >> 2);
}

}  // namespace

std::size_t NoCaseHash::operator()(std::string_view s) const noexcept {
    // Eight bytes a step: parsing hashes the name of every key line, and every lookup its own.
    constexpr std::uint64_t k = 0xBF58476D1CE4E5B9ULL;
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t w = 0;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = (h ^ upperWord(w)) * k;
        }
        // The last eight bytes again, overlapping, rather than a short copy of the rest.
        if (n % 8 != 0) {
            std::memcpy(&w, p + n - 8, 8);
            h = (h ^ upperWord(w)) * k;
        }
    } else if (n > 0) {
        for (std::size_t i = 0; i < n; ++i)
            w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ upperWord(w)) * k;
    }
    h ^= h >> 31;
    h *= 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::string_view trimBlanks(std::string_view s) { return trimLeft(trimRight(s)); }

LineKind classifyLine(std::string_view line) {
    const std::string_view t = trimBlanks(line);
    if (!t.empty() && t.front() == '[') {
        // The last "]" closes the name, so a name may hold "]" itself.
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos)
            return {LineKind::Header, trimBlanks(t.substr(1, close - 1)), {}};
    }
    const std::size_t eq = (t.empty() || t.front() == ';') ? std::string_view::npos : t.find('=');
    if (eq == std::string_view::npos) return {};
    const std::string_view name = trimRight(t.substr(0, eq));
    if (name.empty()) return {};
    return {LineKind::Key, name, trimLeft(t.substr(eq + 1))};
}

LineReader::LineReader(std::string_view text, std::size_t from) : text_(text), pos_(from) {}

std::size_t LineReader::lineEnd(std::size_t pos) const {
    // Eight bytes a step to the first one below 0x0E, then the exact test: lines are short,
    // and a call per line to find each of CR and LF costs more than the line.
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const char* const p = text_.data();
    const std::size_t n = text_.size();
#if defined(__SSE2__)
    // Sixteen bytes a step where the processor has it.
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    while (pos + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (ends != 0)
            return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(ends)));
        pos += 16;
    }
#endif
    while (pos + 8 <= n) {
        std::uint64_t w;
        std::memcpy(&w, p + pos, 8);
        if (((w - 0x0E * ones) & ~w & (0x80 * ones)) == 0) {
            pos += 8;
            continue;
        }
        for (const std::size_t stop = pos + 8; pos < stop; ++pos)
            if (p[pos] == '\n' || p[pos] == '\r') return pos;
    }
    while (pos < n && p[pos] != '\n' && p[pos] != '\r') ++pos;
    return pos;
}

bool LineReader::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = lineEnd(pos_);
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size())
        pos_ += (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
    return true;
}

std::string_view unquoted(std::string_view v) {
    const bool quoted =
        v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    return quoted ? v.substr(1, v.size() - 2) : v;
}

// A Big5 length never exceeds the UTF-8 length, so short texts need no counting.
std::string cutValue(std::string_view v) {
    if (v.size() <= kMaxValueBytes) return std::string(v);
    return text::cutBig5(v, kMaxValueBytes);
}

SectionScan::SectionScan(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
    // Only header lines matter here: a line whose first non-blank character is "[". They are
    // found from their "[" rather than by reading every line.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t open = none;
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
        const std::string_view piece = pieces_[p];
        for (std::size_t at = piece.find('['); at != std::string_view::npos;
             at = piece.find('[', at + 1)) {
            std::size_t start = at;
            while (start > 0 && !isBreak(piece[start - 1]) && isBlank(piece[start - 1])) --start;
            if (start > 0 && !isBreak(piece[start - 1]))
                continue;  // not the line's first character
            std::size_t end = at;
            while (end < piece.size() && !isBreak(piece[end])) ++end;
            const LineKind k = classifyLine(piece.substr(start, end - start));
            std::size_t next = end;
            if (next < piece.size())
                next += (piece[next] == '\r' && next + 1 < piece.size() && piece[next + 1] == '\n')
                            ? 2
                            : 1;
            at = end == 0 ? 0 : end - 1;  // on from the line's end
            if (k.kind != LineKind::Header) continue;
            if (open != none) {
                sections_[open].last = p;
                sections_[open].end = start;
            }
            open = none;
            if (find(k.name)) continue;  // a later section of a name is never read
            open = sections_.size();
            sections_.push_back(
                {std::string(k.name), p, next, pieces_.size() - 1, pieces_.back().size()});
        }
    }
    holders_.assign(pieces_.size(), 0);
    for (const Section& s : sections_)
        for (std::size_t p = s.first; p <= s.last; ++p)
            if (holds(s, p)) holders_[p] = static_cast<std::uint8_t>(std::min(holders_[p] + 1, 2));
}

const SectionScan::Section* SectionScan::find(std::string_view name) const {
    for (const Section& s : sections_)
        if (NoCaseEqual{}(s.name, name)) return &s;
    return nullptr;
}

std::optional<std::string_view> SectionScan::firstValue(const Section& s,
                                                        std::string_view key) const {
    // Sections other than the lists are a few lines; a list's count key comes first.
    std::optional<std::string_view> out;
    eachLine(s, [&](std::string_view line) {
        const LineKind k = classifyLine(line);
        if (k.kind == LineKind::Key && NoCaseEqual{}(k.name, key)) out = k.value;
        return !out;
    });
    return out;
}

void SectionScan::release(const Section& s) {
    Section& released = sections_[static_cast<std::size_t>(&s - sections_.data())];
    released.released = true;
    for (std::size_t p = s.first; p <= s.last; ++p) {
        bool wanted = false;
        for (const Section& other : sections_)
            wanted = wanted || (!other.released && other.first <= p && p <= other.last);
        if (!wanted) std::string().swap(pieces_[p]);
    }
}

// KeyIndex ----------------------------------------------------------------------------------------

std::size_t KeyIndex::find(std::string_view name, const std::vector<IniLine>& lines) const {
    if (slots_.empty()) return npos;
    const auto hash = static_cast<std::uint32_t>(NoCaseHash{}(name));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.linePlusOne == 0) return npos;
        if (slot.hash == hash && NoCaseEqual{}(lines[slot.linePlusOne - 1].name(), name))
            return slot.linePlusOne - 1;
    }
}

bool KeyIndex::insert(std::size_t line, const std::vector<IniLine>& lines) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
    const std::uint32_t hash = lines[line].nameHash;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.linePlusOne == 0) {
            slot = {hash, static_cast<std::uint32_t>(line + 1)};
            ++size_;
            return true;
        }
        if (slot.hash == hash &&
            NoCaseEqual{}(lines[slot.linePlusOne - 1].name(), lines[line].name()))
            return false;
    }
}

void KeyIndex::build(std::vector<IniLine>& lines) {
    std::size_t keys = 0;
    for (const IniLine& l : lines) keys += l.isKey;
    std::size_t slots = 16;
    while (slots < (size_ + keys) * 2) slots *= 2;
    if (slots > slots_.size()) rehash(slots);

    // A large section's slots are spread over megabytes: ask for each slot a few lines ahead,
    // so that the insertions do not wait on memory one after another.
    constexpr std::size_t ahead = 8;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + ahead < lines.size()) __builtin_prefetch(&slots_[lines[i + ahead].nameHash & mask]);
        if (lines[i].isKey) lines[i].firstOfName = insert(i, lines);
    }
}

void KeyIndex::rehash(std::size_t slots) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slots, Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.linePlusOne == 0) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].linePlusOne != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

// IniDocument -------------------------------------------------------------------------------------

IniDocument IniDocument::parse(std::string utf8Text) {
    IniDocument doc;
    doc.blocks_.push_back(std::make_unique<std::string>(std::move(utf8Text)));
    const std::string_view text = *doc.blocks_.back();

    IniSection* current = nullptr;
    std::size_t hintBudget = 2 * text.size();
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        std::vector<IniLine>& lines = current ? current->lines : doc.preamble_;
        const LineKind k = classifyLine(line);
        if (k.kind == LineKind::Header) {
            if (current) current->keys.build(current->lines);
            current = &doc.appendSection(k.name, line);
            // Growing a vector of a large section's lines step by step costs more than
            // counting them first.
            current->lines.reserve(linesAhead(text, reader.position(), hintBudget));
            continue;
        }
        if (!current || k.kind != LineKind::Key) {
            IniLine other;
            other.text = line;
            lines.push_back(other);
            continue;
        }
        lines.push_back(keyLine(line, k.name, k.value));
        current->endOfKeys = lines.size();
    }
    if (current) current->keys.build(current->lines);
    return doc;
}

const IniSection* IniDocument::find(std::string_view section) const {
    auto it = index_.find(section);
    return it == index_.end() ? nullptr : it->second.front();
}

const IniLine* IniDocument::findKey(std::string_view section, std::string_view key) const {
    const IniSection* s = find(section);
    if (!s) return nullptr;
    const std::size_t at = s->keys.find(key, s->lines);
    return at == KeyIndex::npos ? nullptr : &s->lines[at];
}

void IniDocument::write(std::string_view section, std::string_view key,
                        std::string_view lineValue) {
    auto found = index_.find(section);
    IniSection& s = found == index_.end() ? appendSection(section, {}) : *found->second.front();
    const std::string_view value = trimBlanks(lineValue);
    const std::size_t valueAt = static_cast<std::size_t>(value.data() - lineValue.data());

    auto make = [&](std::string_view name) {
        std::string_view text = store(name, "=", lineValue);
        IniLine l = keyLine(text, text.substr(0, name.size()),
                            text.substr(name.size() + 1 + valueAt, value.size()));
        l.firstOfName = true;  // it replaces the indexed line, or no line had its name yet
        return l;
    };
    const std::size_t existing = s.keys.find(key, s.lines);
    if (existing != KeyIndex::npos) {
        // In place, under the name as the file spells it.
        s.lines[existing] = make(s.lines[existing].name());
        return;
    }
    // Only blank, comment and other non-key lines follow endOfKeys, so no indexed line moves.
    const std::size_t at = s.endOfKeys;
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), make(key));
    s.keys.insert(at, s.lines);
    s.endOfKeys = at + 1;
}

void IniDocument::eraseSection(std::string_view section) {
    // Every section of the name goes, so that a later write cannot land in a stale duplicate.
    auto it = index_.find(section);
    if (it == index_.end()) return;
    for (IniSection* s : it->second) {
        sections_[s->slot].reset();
        ++erased_;
    }
    index_.erase(it);
    if (erased_ > 32 && erased_ * 2 > sections_.size()) compact();
}

std::vector<const IniSection*> IniDocument::sectionsInOrder() const {
    std::vector<const IniSection*> out;
    out.reserve(sections_.size() - erased_);
    for (const auto& s : sections_)
        if (s) out.push_back(s.get());
    return out;
}

bool IniDocument::isFirstOfName(const IniSection& section) const {
    auto it = index_.find(section.name);
    return it != index_.end() && it->second.front() == &section;
}

std::string IniDocument::text() const {
    std::size_t size = 0;
    for (const IniLine& l : preamble_) size += l.text.size() + 2;
    for (const auto& s : sections_) {
        if (!s) continue;
        size += s->header.size() + 2;
        for (const IniLine& l : s->lines) size += l.text.size() + 2;
    }
    std::string out;
    out.reserve(size);
    auto put = [&out](std::string_view line) {
        out.append(line);
        out.append("\r\n");
    };
    for (const IniLine& l : preamble_) put(l.text);
    for (const auto& s : sections_) {
        if (!s) continue;
        put(s->header);
        for (const IniLine& l : s->lines) put(l.text);
    }
    return out;
}

IniSection& IniDocument::appendSection(std::string_view name, std::string_view header) {
    auto s = std::make_unique<IniSection>();
    if (header.empty()) {
        s->header = store("[", name, "]");
        s->name = s->header.substr(1, name.size());
    } else {
        s->header = header;
        s->name = name;
    }
    s->slot = sections_.size();
    IniSection& ref = *s;
    sections_.push_back(std::move(s));
    index_[ref.name].push_back(&ref);
    return ref;
}

std::string_view IniDocument::store(std::string_view a, std::string_view b, std::string_view c,
                                    std::string_view d) {
    const std::size_t size = a.size() + b.size() + c.size() + d.size();
    if (blocks_.empty() || blocks_.back()->capacity() - blocks_.back()->size() < size) {
        blocks_.push_back(std::make_unique<std::string>());
        blocks_.back()->reserve(std::max(size, kBlockSize));
    }
    // Appending within the capacity never moves the block, so earlier views stay valid.
    std::string& block = *blocks_.back();
    const std::size_t at = block.size();
    block.append(a).append(b).append(c).append(d);
    return std::string_view(block).substr(at, size);
}

void IniDocument::compact() {
    std::erase_if(sections_, [](const auto& s) { return !s; });
    for (std::size_t i = 0; i < sections_.size(); ++i) sections_[i]->slot = i;
    erased_ = 0;
}

}  // namespace zuli::files::detail
