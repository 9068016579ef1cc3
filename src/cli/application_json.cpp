/*
 * Writes an application record as JSON, and turns such JSON into the text of the application's
 * profile file. Writing sends the members through JsonOut, which either keeps the whole text or
 * passes it to a stream in blocks. Reading goes through the JSON once, checks names and types
 * against the table of file sections, and builds the profile text side by side with a list of the
 * values. TO_ORG is one member in the JSON but a line in many profile sections, so readDocument
 * adds that line as sections end or inserts it afterwards.
 */
#include "cli/application_json.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

namespace zuli::cli {

namespace {

using application::Scheme;
using files::FileSection;
using json::Value;

constexpr std::string_view kSchemeMember = "scheme";

// The JSON text in blocks: to a stream when given (a dump of any size then stays small in
// memory), else kept whole.
class JsonOut {
  public:
    // A null stream means the text is kept whole. With a stream, room for two blocks lets a member
    // run past the first block without the buffer growing, unless that member alone is larger than
    // a block.
    explicit JsonOut(std::ostream* stream) : stream_(stream) {
        if (stream_) text_.reserve(2 * kBlock);
    }
    // Text appended through this reference is not measured; it goes out with the next large enough
    // member or the final flush.
    std::string& text() { return text_; }
    // After a whole member: the block goes out once it is big enough.
    void member(std::string_view indent, std::string_view name, std::string_view value, bool last) {
        text_.append(indent);
        json::appendQuoted(text_, name);
        text_.append(": ");
        json::appendQuoted(text_, value);
        text_.append(last ? "\n" : ",\n");
        if (stream_ && text_.size() >= kBlock) flush();
    }
    void flush() {
        // Without a stream this must leave the text alone, since applicationJson takes it after
        // writeJson has called flush.
        if (!stream_) return;
        stream_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
        // The string is emptied, not replaced, so the reference writeJson holds from text() stays
        // good.
        text_.clear();
    }

  private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::ostream* stream_;
    std::string text_;
};

std::string where(std::size_t line) { return " (line " + std::to_string(line) + ")"; }

// The next value must be of the type; what() names it in the message.
template <typename What>
void expectNext(json::Reader& in, Value::Type type, What&& what) {
    const Value::Type found = in.peek();
    // what is called only on a mismatch, so the names that callers put together in their lambdas
    // cost nothing when the type is right.
    if (found != type)
        throw ConvertError(std::string(what()) + " must be " +
                           (type == Value::Type::Array ? "an " : "a ") + json::typeName(type) +
                           ", not " + json::typeName(found) + where(in.line()));
}

// The section's key of the name; the JSON mostly holds them in the table's order, so the one
// after the last found is looked at first.
const files::FileKey* keyOf(const FileSection& s, std::string_view key,
                            const files::FileKey*& last) {
    // last must be null or a key of this same section, which is why the callers start it anew for
    // each section and each row. After the table's last key, next is its end, and the bound keeps
    // it from being read.
    const files::FileKey* next = last ? last + 1 : s.keys.data();
    if (next < s.keys.data() + s.keys.size() && next->key == key) return last = next;
    // Keys in another order are still found, by a search of the whole table; an unknown name
    // leaves last as it was.
    for (const auto& k : s.keys)
        if (k.key == key) return last = &k;
    return nullptr;
}

// The line a profile write would make, at the end of text.
void putLine(std::string& text, std::string_view section, std::string_view key,
             std::string_view value, std::size_t line) {
    try {
        files::IniProfile::appendLine(text, section, key, value);
    } catch (const files::IniArgumentError&) {
        // appendLine does not say here which character it refused, so the value is searched for a
        // NUL and anything else is reported as a line break.
        const bool nul = value.find('\0') != std::string_view::npos;
        throw ConvertError(std::string(section) + "." + std::string(key) +
                           (nul ? ": a NUL character" : ": a line break") + " cannot be stored" +
                           where(line));
    }
}

void putHeader(std::string& text, std::string_view section) {
    text.append("[").append(section).append("]\r\n");
}

void writeJson(JsonOut& json, const application::ApplyRecord& record,
               const application::PageSet& pages) {
    const Scheme scheme = record.scheme();
    const files::StoredApplication app = files::storedCountsAndScalars(record, pages);
    std::string& out = json.text();
    out.append("{\n");
    // JSON allows no comma after the last member, so each piece has to know whether something
    // follows: scheme is last only when there is neither an institution nor a section.
    const bool anySection = !app.sections.empty();
    json.member("  ", kSchemeMember, application::ProgID(scheme), !app.toOrg && !anySection);
    if (app.toOrg) json.member("  ", files::kToOrgKey, *app.toOrg, !anySection);
    for (std::size_t i = 0; i < app.sections.size(); ++i) {
        const files::StoredSection& s = app.sections[i];
        const bool lastSection = i + 1 == app.sections.size();
        out.append("  ");
        json::appendQuoted(out, s.section->name);
        out.append(": ");
        // A section without a list is one object of keys; one with a list becomes an array with an
        // object for each row.
        if (!s.section->list) {
            out.append("{\n");
            for (std::size_t e = 0; e < s.entries.size(); ++e)
                json.member("    ", s.entries[e].key, s.entries[e].value,
                            e + 1 == s.entries.size());
            out.append("  }");
        } else {
            // Row by row, each row's keys in file order, straight from the record.
            const auto& keys = s.section->keys;
            const std::size_t rows = record.list(*s.section->list).dataRowCount();
            // An empty list comes out as [] on one line, because forEachStoredCell then has no
            // cell to open a row with.
            out.append(rows == 0 ? "[" : "[\n");
            // The braces depend on the order of the calls: each row must come with all its keys
            // from index 0 to the last, since the first opens the object and the last closes it.
            // Rows count from 1, so of two rows the first ends in a comma and the second, where r
            // equals rows, does not.
            files::forEachStoredCell(record, *s.section,
                                     [&](std::uint32_t r, std::size_t k, const std::string& value) {
                                         if (k == 0) out.append("    {\n");
                                         const bool lastKey = k + 1 == keys.size();
                                         json.member("      ", keys[k].key, value, lastKey);
                                         if (lastKey)
                                             out.append(r == rows ? "    }\n" : "    },\n");
                                     });
            out.append(rows == 0 ? "]" : "  ]");
        }
        out.append(lastSection ? "\n" : ",\n");
    }
    out.append("}\n");
    // The tail after the last full block is still in the buffer and would be missing from the
    // stream without this.
    json.flush();
}

}  // namespace

std::string applicationJson(const application::ApplyRecord& record,
                            const application::PageSet& pages) {
    JsonOut json(nullptr);
    writeJson(json, record, pages);
    return std::move(json.text());
}

void writeApplicationJson(std::ostream& out, const application::ApplyRecord& record,
                          const application::PageSet& pages) {
    JsonOut json(&out);
    writeJson(json, record, pages);
}

namespace {

// A string value that outlives the reader's next string.
std::string_view kept(json::Reader& in, JsonDocument& doc) {
    // A view into the JSON text itself can be kept as it is; any other is copied into doc.copies.
    // Those strings must not move as copies grows, since the views point into them.
    const std::string_view v = in.string();
    if (in.inText(v)) return v;
    return doc.copies.emplace_back(v);
}

// The indices come from pointer differences, so s must be an element of fileSections() and key an
// element of s.keys, never a copy of one. Row 0 marks a value outside any list; list rows count
// from 1.
JsonValue valueAt(const FileSection& s, const files::FileKey& key, std::uint32_t row,
                  std::string_view value) {
    return {value.data(), static_cast<std::uint32_t>(value.size()), row,
            static_cast<std::uint16_t>(&s - files::fileSections().data()),
            static_cast<std::uint16_t>(&key - s.keys.data())};
}

// Tells which sections carry the institution's line: not the version section, not APPLY_KIND and
// none that belongs to the other scheme only.
bool takesToOrg(const FileSection& s, Scheme scheme) {
    return s.name != files::kVersionSection && s.name != "APPLY_KIND" &&
           (!s.onlyIn || *s.onlyIn == scheme);
}

// The text as writing each value into a profile would make it: sections in the JSON's order,
// each key after the last, the institution after every section's keys. The checks come in
// the order of the JSON, as they would over a tree of it.
JsonDocument readDocument(std::string_view json, Scheme scheme) {
    json::Reader in(json);
    JsonDocument out;
    // Room for the usual: a text of about the JSON's size, a value for every few dozen bytes.
    out.text.reserve(json.size());
    out.values.reserve(json.size() / 32);
    expectNext(in, Value::Type::Object, [] { return "the application"; });
    in.enterObject();
    putHeader(out.text, files::kVersionSection);
    out.text.append(files::kVersionKey).append("=").append(files::kVersion).append("\r\n");

    bool schemeSeen = false;
    std::optional<std::string_view> toOrg;
    std::string toOrgLine;
    std::optional<ConvertError> toOrgProblem;  // reported once every section has been checked
    std::vector<std::size_t> toOrgWaits;       // where sections before it want its line
    std::vector<const FileSection*> written;
    std::string key, number;
    // Called when a section's last key has been written. If TO_ORG has already been read its line
    // goes in at once; otherwise the position is noted for later. Once a problem with the value is
    // known nothing more is added, as the document will be refused.
    const auto endSection = [&](const FileSection& s) {
        if (s.name == "APPLY_KIND") return;
        if (!toOrg)
            toOrgWaits.push_back(out.text.size());
        else if (!toOrgProblem)
            out.text.append(toOrgLine);
    };

    while (const std::string* member = in.nextMember()) {
        // Copied because the section loops below ask the same reader for further member names
        // while this one is still needed for messages.
        const std::string name = *member;
        if (name == kSchemeMember) {
            expectNext(in, Value::Type::String, [] { return "\"scheme\""; });
            const std::string_view v = in.string();
            if (v != application::ProgID(scheme))
                throw ConvertError("scheme mismatch: the JSON is " + std::string(v) +
                                   ", the application file " +
                                   std::string(application::ProgID(scheme)));
            schemeSeen = true;
            continue;
        }
        if (name == files::kToOrgKey && scheme == Scheme::QMR1121) {
            expectNext(in, Value::Type::String, [] { return "\"TO_ORG\""; });
            const std::size_t line = in.line();
            toOrg = kept(in, out);
            // The same line serves every section, so it is made once, with the first section that
            // takes it lending its name to a possible message. A bad value is remembered rather
            // than thrown, so that a fault in a later section is reported first.
            for (const FileSection& s : files::fileSections()) {
                if (!takesToOrg(s, scheme)) continue;
                try {
                    putLine(toOrgLine, s.name, files::kToOrgKey, *toOrg, line);
                } catch (const ConvertError& e) {
                    toOrgProblem = e;
                }
                break;
            }
            continue;
        }
        // The type is not used; peeking brings the reader to the value, whose line the messages
        // below are to give.
        in.peek();
        if (name == files::kToOrgKey)
            throw ConvertError("\"TO_ORG\" does not exist in QMR1122" + where(in.line()));
        const FileSection* s = files::fileSection(name);
        // The version section is refused although the table knows it, because its header and line
        // were already written above.
        if (!s || s->name == files::kVersionSection || (s->onlyIn && *s->onlyIn != scheme))
            throw ConvertError("unknown section \"" + name + "\" in " +
                               std::string(application::ProgID(scheme)) + where(in.line()));
        out.sections.push_back(name);
        written.push_back(s);
        putHeader(out.text, s->name);
        if (!s->list) {
            expectNext(in, Value::Type::Object, [&] { return "section \"" + name + "\""; });
            in.enterObject();
            const files::FileKey* last = nullptr;
            while (const std::string* k = in.nextMember()) {
                const files::FileKey* fileKey = keyOf(*s, *k, last);
                if (!fileKey) {
                    in.peek();
                    throw ConvertError("unknown key \"" + *k + "\" in section \"" + name + "\"" +
                                       where(in.line()));
                }
                expectNext(in, Value::Type::String, [&] { return name + "." + *k; });
                // Taken before the string is read, so that a message from putLine gives the line
                // on which the value starts.
                const std::size_t line = in.line();
                const std::string_view v = kept(in, out);
                putLine(out.text, s->name, fileKey->key, v, line);
                out.values.push_back(valueAt(*s, *fileKey, 0, v));
            }
            endSection(*s);
            continue;
        }
        expectNext(in, Value::Type::Array, [&] { return "section \"" + name + "\""; });
        in.enterArray();
        // The count goes before the rows; it is known after them.
        const std::size_t countAt = out.text.size();
        std::uint32_t rows = 0;
        while (in.nextItem()) {
            const auto rowName = [&] { return name + "[" + std::to_string(rows) + "]"; };
            expectNext(in, Value::Type::Object, rowName);
            in.enterObject();
            // Profile keys number the rows from 1, while messages use the JSON index from 0: the
            // third item is reported as [2] and its keys end in 3.
            number = std::to_string(rows + 1);
            const files::FileKey* last = nullptr;
            while (const std::string* k = in.nextMember()) {
                const files::FileKey* fileKey = keyOf(*s, *k, last);
                if (!fileKey) {
                    in.peek();
                    throw ConvertError("unknown key \"" + *k + "\" in " + rowName() +
                                       where(in.line()));
                }
                if (in.peek() != Value::Type::String)
                    expectNext(in, Value::Type::String, [&] { return rowName() + "." + *k; });
                const std::size_t line = in.line();
                const std::string_view v = kept(in, out);
                key.assign(fileKey->key).append(number);
                putLine(out.text, s->name, key, v, line);
                out.values.push_back(valueAt(*s, *fileKey, rows + 1, v));
            }
            ++rows;
        }
        const auto& info = application::listInfo(*s->list);
        // Has to come before endSection. The insertion shifts everything behind countAt; positions
        // noted for earlier sections lie before it and stay right, and this section's own is noted
        // only once its text has its final length.
        out.text.insert(countAt, std::string(info.countKey) + "=" + std::to_string(rows) + "\r\n");
        endSection(*s);
    }
    in.end();
    // Checked only at the end because "scheme" may stand anywhere among the members. A missing
    // scheme is reported ahead of a bad institution.
    if (!schemeSeen) throw ConvertError("the member \"scheme\" is missing");
    // QMR1122 always leaves here, since a TO_ORG member has been refused above.
    if (!toOrg) return out;
    if (toOrgProblem) throw *toOrgProblem;
    // The institution is listed once, after all other values, however many sections get its line.
    // kToOrg stands in place of a section index.
    out.values.push_back(
        {toOrg->data(), static_cast<std::uint32_t>(toOrg->size()), 0, JsonValue::kToOrg, 0});
    // Sections that came before the institution, from the last so that the places hold.
    for (auto at = toOrgWaits.rbegin(); at != toOrgWaits.rend(); ++at)
        out.text.insert(*at, toOrgLine);
    // The reader takes the institution from whichever section it reads last; it may be any.
    for (const FileSection& s : files::fileSections()) {
        if (!takesToOrg(s, scheme)) continue;
        bool isWritten = false;
        // Compares addresses, so fileSection() must hand out pointers into the same table that
        // fileSections() gives.
        for (const FileSection* w : written) isWritten = isWritten || w == &s;
        if (isWritten) continue;
        // A section the JSON did not have is written with its header and the institution's line
        // alone.
        putHeader(out.text, s.name);
        out.text.append(toOrgLine);
    }
    return out;
}

}  // namespace

// Null for the institution, which belongs to no single section; callers have to allow for that.
const FileSection* JsonValue::section() const {
    return sectionIndex == kToOrg ? nullptr : &files::fileSections()[sectionIndex];
}

std::string_view JsonValue::key() const {
    return sectionIndex == kToOrg ? files::kToOrgKey : section()->keys[keyIndex].key;
}

std::string JsonValue::fileKey() const {
    return row == 0 ? std::string(key()) : std::string(key()) + std::to_string(row);
}

// Gives the same answer as comparing name with fileKey(), without building a string. For row 3 the
// stem must be followed by exactly "3"; "03" or nothing does not match, and for row 0 nothing may
// follow. A null s asks for the institution.
bool JsonValue::is(const FileSection* s, std::string_view name) const {
    if (s != section()) return false;
    const std::string_view stem = key();
    if (name.substr(0, stem.size()) != stem) return false;
    const std::string_view digits = name.substr(stem.size());
    if (row == 0) return digits.empty();
    // Ample for a 32-bit row, which has at most 10 digits, so to_chars cannot run out of room.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, row).ptr;
    return digits == std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

// The values of the result may be views into json, so that text has to outlive the document. The
// second pass over it happens only after a ConvertError; if it finds the JSON well formed, the
// first error goes on to the caller.
JsonDocument applicationDocument(std::string_view json, Scheme scheme) {
    try {
        return readDocument(json, scheme);
    } catch (const ConvertError&) {
        // A text that is no JSON at all says so first, wherever its fault lies.
        (void)json::parse(json);
        throw;
    }
}

}  // namespace zuli::cli
