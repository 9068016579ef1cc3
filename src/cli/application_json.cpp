#include "cli/application_json.h"

#include <string_view>

namespace zuli::cli {

namespace {

using application::Scheme;
using files::FileSection;
using json::Value;

constexpr std::string_view kSchemeMember = "scheme";

void appendMember(std::string& out, std::string_view indent, std::string_view name, std::string_view value, bool last) {
    out.append(indent).append(json::quote(name)).append(": ").append(json::quote(value));
    out.append(last ? "\n" : ",\n");
}

std::string where(const Value& v) { return " (line " + std::to_string(v.line) + ")"; }

void expectType(const Value& v, Value::Type type, const std::string& what) {
    if (v.type != type)
        throw ConvertError(what + " must be " + (type == Value::Type::Array ? "an " : "a ") + json::typeName(type) +
                           ", not " + json::typeName(v.type) + where(v));
}

bool hasKey(const FileSection& s, std::string_view key) {
    for (const auto& k : s.keys)
        if (k.key == key) return true;
    return false;
}

void write(files::IniProfile& doc, std::string_view section, const std::string& key, const Value& v) {
    try {
        doc.write(section, key, v.text);
    } catch (const files::IniArgumentError&) {
        const bool nul = v.text.find('\0') != std::string::npos;
        throw ConvertError(std::string(section) + "." + key + (nul ? ": a NUL character" : ": a line break") +
                           " cannot be stored" + where(v));
    }
}

}  // namespace

std::string applicationJson(const files::StoredApplication& app, Scheme scheme) {
    std::string out = "{\n";
    const bool anySection = !app.sections.empty();
    appendMember(out, "  ", kSchemeMember, application::ProgID(scheme), !app.toOrg && !anySection);
    if (app.toOrg) appendMember(out, "  ", files::kToOrgKey, *app.toOrg, !anySection);
    for (std::size_t i = 0; i < app.sections.size(); ++i) {
        const files::StoredSection& s = app.sections[i];
        const bool lastSection = i + 1 == app.sections.size();
        out.append("  ").append(json::quote(s.section->name)).append(": ");
        if (!s.section->list) {
            out.append("{\n");
            for (std::size_t e = 0; e < s.entries.size(); ++e)
                appendMember(out, "    ", s.entries[e].key, s.entries[e].value, e + 1 == s.entries.size());
            out.append("  }");
        } else {
            // Entries after the count key come row by row, each row's keys in file order.
            const std::size_t perRow = s.section->keys.size();
            const std::size_t rows = (s.entries.size() - 1) / perRow;
            out.append(rows == 0 ? "[" : "[\n");
            for (std::size_t r = 0; r < rows; ++r) {
                out.append("    {\n");
                for (std::size_t k = 0; k < perRow; ++k)
                    appendMember(out, "      ", s.section->keys[k].key, s.entries[1 + r * perRow + k].value, k + 1 == perRow);
                out.append(r + 1 == rows ? "    }\n" : "    },\n");
            }
            out.append(rows == 0 ? "]" : "  ]");
        }
        out.append(lastSection ? "\n" : ",\n");
    }
    out.append("}\n");
    return out;
}

JsonDocument applicationDocument(const Value& root, Scheme scheme) {
    expectType(root, Value::Type::Object, "the application");
    JsonDocument out;
    files::IniProfile& doc = out.doc;
    doc.write(files::kVersionSection, files::kVersionKey, files::kVersion);
    const Value* toOrg = nullptr;
    bool schemeSeen = false;

    for (const json::Member& m : root.members) {
        if (m.name == kSchemeMember) {
            expectType(m.value, Value::Type::String, "\"scheme\"");
            if (m.value.text != application::ProgID(scheme))
                throw ConvertError("scheme mismatch: the JSON is " + m.value.text + ", the application file " +
                                   std::string(application::ProgID(scheme)));
            schemeSeen = true;
            continue;
        }
        if (m.name == files::kToOrgKey && scheme == Scheme::QMR1121) {
            expectType(m.value, Value::Type::String, "\"TO_ORG\"");
            toOrg = &m.value;
            continue;
        }
        if (m.name == files::kToOrgKey) throw ConvertError("\"TO_ORG\" does not exist in QMR1122" + where(m.value));
        const FileSection* s = files::fileSection(m.name);
        if (!s || s->name == files::kVersionSection || (s->onlyIn && *s->onlyIn != scheme))
            throw ConvertError("unknown section \"" + m.name + "\" in " + std::string(application::ProgID(scheme)) +
                               where(m.value));
        out.sections.push_back(m.name);
        if (!s->list) {
            expectType(m.value, Value::Type::Object, "section \"" + m.name + "\"");
            for (const json::Member& k : m.value.members) {
                if (!hasKey(*s, k.name))
                    throw ConvertError("unknown key \"" + k.name + "\" in section \"" + m.name + "\"" + where(k.value));
                expectType(k.value, Value::Type::String, m.name + "." + k.name);
                write(doc, s->name, k.name, k.value);
                out.values.push_back({m.name, k.name, k.value.text});
            }
            continue;
        }
        expectType(m.value, Value::Type::Array, "section \"" + m.name + "\"");
        const auto& info = application::listInfo(*s->list);
        doc.write(s->name, info.countKey, std::to_string(m.value.items.size()));
        for (std::size_t r = 0; r < m.value.items.size(); ++r) {
            const Value& row = m.value.items[r];
            const std::string rowName = m.name + "[" + std::to_string(r) + "]";
            expectType(row, Value::Type::Object, rowName);
            for (const json::Member& k : row.members) {
                if (!hasKey(*s, k.name))
                    throw ConvertError("unknown key \"" + k.name + "\" in " + rowName + where(k.value));
                expectType(k.value, Value::Type::String, rowName + "." + k.name);
                write(doc, s->name, k.name + std::to_string(r + 1), k.value);
                out.values.push_back({m.name, k.name + std::to_string(r + 1), k.value.text});
            }
        }
    }
    if (!schemeSeen) throw ConvertError("the member \"scheme\" is missing");
    // The reader takes the institution from whichever section it reads last; it may be any.
    if (toOrg) out.values.push_back({"", std::string(files::kToOrgKey), toOrg->text});
    if (toOrg)
        for (const FileSection& s : files::fileSections())
            if (s.name != files::kVersionSection && s.name != "APPLY_KIND" && (!s.onlyIn || *s.onlyIn == scheme))
                write(doc, s.name, std::string(files::kToOrgKey), *toOrg);
    return out;
}

}  // namespace zuli::cli
