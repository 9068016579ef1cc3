#include "cli/application_json.h"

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
    explicit JsonOut(std::ostream* stream) : stream_(stream) {
        if (stream_) text_.reserve(2 * kBlock);
    }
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
        if (!stream_) return;
        stream_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

  private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::ostream* stream_;
    std::string text_;
};

std::string where(const Value& v) { return " (line " + std::to_string(v.line) + ")"; }

void expectType(const Value& v, Value::Type type, const std::string& what) {
    if (v.type != type)
        throw ConvertError(what + " must be " + (type == Value::Type::Array ? "an " : "a ") +
                           json::typeName(type) + ", not " + json::typeName(v.type) + where(v));
}

bool hasKey(const FileSection& s, std::string_view key) {
    for (const auto& k : s.keys)
        if (k.key == key) return true;
    return false;
}

// The line a profile write would make, at the end of text.
void putLine(std::string& text, std::string_view section, std::string_view key, const Value& v) {
    try {
        text.append(key)
            .append("=")
            .append(files::IniProfile::lineValue(section, key, v.text))
            .append("\r\n");
    } catch (const files::IniArgumentError&) {
        const bool nul = v.text.find('\0') != std::string::npos;
        throw ConvertError(std::string(section) + "." + std::string(key) +
                           (nul ? ": a NUL character" : ": a line break") + " cannot be stored" +
                           where(v));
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
    const bool anySection = !app.sections.empty();
    json.member("  ", kSchemeMember, application::ProgID(scheme), !app.toOrg && !anySection);
    if (app.toOrg) json.member("  ", files::kToOrgKey, *app.toOrg, !anySection);
    for (std::size_t i = 0; i < app.sections.size(); ++i) {
        const files::StoredSection& s = app.sections[i];
        const bool lastSection = i + 1 == app.sections.size();
        out.append("  ");
        json::appendQuoted(out, s.section->name);
        out.append(": ");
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
            out.append(rows == 0 ? "[" : "[\n");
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

JsonDocument applicationDocument(const Value& root, Scheme scheme) {
    expectType(root, Value::Type::Object, "the application");
    JsonDocument out;
    // The text as writing each value into a profile would make it: sections in the JSON's
    // order, each key after the last, the institution after every section's keys.
    std::vector<std::pair<const FileSection*, std::string>> sections;
    const Value* toOrg = nullptr;
    bool schemeSeen = false;

    for (const json::Member& m : root.members) {
        if (m.name == kSchemeMember) {
            expectType(m.value, Value::Type::String, "\"scheme\"");
            if (m.value.text != application::ProgID(scheme))
                throw ConvertError("scheme mismatch: the JSON is " + m.value.text +
                                   ", the application file " +
                                   std::string(application::ProgID(scheme)));
            schemeSeen = true;
            continue;
        }
        if (m.name == files::kToOrgKey && scheme == Scheme::QMR1121) {
            expectType(m.value, Value::Type::String, "\"TO_ORG\"");
            toOrg = &m.value;
            continue;
        }
        if (m.name == files::kToOrgKey)
            throw ConvertError("\"TO_ORG\" does not exist in QMR1122" + where(m.value));
        const FileSection* s = files::fileSection(m.name);
        if (!s || s->name == files::kVersionSection || (s->onlyIn && *s->onlyIn != scheme))
            throw ConvertError("unknown section \"" + m.name + "\" in " +
                               std::string(application::ProgID(scheme)) + where(m.value));
        out.sections.push_back(m.name);
        std::string& text = sections.emplace_back(s, std::string()).second;
        if (!s->list) {
            expectType(m.value, Value::Type::Object, "section \"" + m.name + "\"");
            for (const json::Member& k : m.value.members) {
                if (!hasKey(*s, k.name))
                    throw ConvertError("unknown key \"" + k.name + "\" in section \"" + m.name +
                                       "\"" + where(k.value));
                expectType(k.value, Value::Type::String, m.name + "." + k.name);
                putLine(text, s->name, k.name, k.value);
                out.values.push_back({s->name, k.name, k.value.text});
            }
            continue;
        }
        expectType(m.value, Value::Type::Array, "section \"" + m.name + "\"");
        const auto& info = application::listInfo(*s->list);
        text.append(info.countKey)
            .append("=")
            .append(std::to_string(m.value.items.size()))
            .append("\r\n");
        std::string key;
        for (std::size_t r = 0; r < m.value.items.size(); ++r) {
            const Value& row = m.value.items[r];
            const auto rowName = [&] { return m.name + "[" + std::to_string(r) + "]"; };
            expectType(row, Value::Type::Object,
                       row.type == Value::Type::Object ? std::string() : rowName());
            const std::string number = std::to_string(r + 1);
            for (const json::Member& k : row.members) {
                if (!hasKey(*s, k.name))
                    throw ConvertError("unknown key \"" + k.name + "\" in " + rowName() +
                                       where(k.value));
                if (k.value.type != Value::Type::String)
                    expectType(k.value, Value::Type::String, rowName() + "." + k.name);
                key.assign(k.name).append(number);
                putLine(text, s->name, key, k.value);
                out.values.push_back({s->name, key, k.value.text});
            }
        }
    }
    if (!schemeSeen) throw ConvertError("the member \"scheme\" is missing");
    // The reader takes the institution from whichever section it reads last; it may be any.
    std::string toOrgLine;
    if (toOrg) {
        out.values.push_back({"", std::string(files::kToOrgKey), toOrg->text});
        for (const FileSection& s : files::fileSections()) {
            if (s.name == files::kVersionSection || s.name == "APPLY_KIND" ||
                (s.onlyIn && *s.onlyIn != scheme))
                continue;
            toOrgLine.clear();
            putLine(toOrgLine, s.name, files::kToOrgKey, *toOrg);
            break;
        }
    }
    std::size_t size = 32;
    for (const auto& [s, text] : sections)
        size += s->name.size() + 4 + text.size() + toOrgLine.size();
    out.text.reserve(size);
    putHeader(out.text, files::kVersionSection);
    out.text.append(files::kVersionKey).append("=").append(files::kVersion).append("\r\n");
    for (auto& [s, text] : sections) {
        putHeader(out.text, s->name);
        out.text.append(text);
        text = {};
        if (toOrg && s->name != "APPLY_KIND") out.text.append(toOrgLine);
    }
    if (toOrg)
        for (const FileSection& s : files::fileSections()) {
            if (s.name == files::kVersionSection || s.name == "APPLY_KIND" ||
                (s.onlyIn && *s.onlyIn != scheme))
                continue;
            bool written = false;
            for (const auto& part : sections) written = written || part.first == &s;
            if (written) continue;
            putHeader(out.text, s.name);
            out.text.append(toOrgLine);
        }
    return out;
}

}  // namespace zuli::cli
