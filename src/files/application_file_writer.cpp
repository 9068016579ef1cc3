#include "files/application_file_writer.h"

#include <exception>

#include "components/big5.h"
#include "files/file_messages.h"

namespace zuli::files {

namespace {

using application::Control;

bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool hasLineBreak(std::string_view s) {
    for (char c : s)
        if (c == '\r' || c == '\n') return true;
    return false;
}

// place() names the field; only a value with a problem needs it.
template <typename Place>
std::optional<std::string> problemOf(std::string_view value, Place&& place) {
    if (value.find('\0') != std::string_view::npos) return messages::nulInField(place());
    if (hasLineBreak(value)) return messages::lineBreakInField(place());
    if (isAscii(value)) return std::nullopt;
    std::string character;
    if (big5::firstUnencodable(value, &character) == std::string::npos) return std::nullopt;
    return messages::unstorableCharacter(place(), character);
}

}  // namespace

std::vector<WriteProblem> unstorableValues(const application::ApplyRecord& record,
                                           const StoredApplication& app) {
    std::vector<WriteProblem> out;
    for (const StoredSection& s : app.sections) {
        for (const StoredEntry& e : s.entries) {
            if (e.isCount) continue;
            if (auto message = problemOf(e.value, [&] { return entryPlace(record, e); }))
                out.push_back(WriteProblem{std::move(*message),
                                           application::fieldInfo(e.field).page, e.field, e.row});
        }
    }
    if (app.toOrg) {
        const Control c = Control::HiComboBox1;
        if (auto message = problemOf(
                *app.toOrg, [&] { return messages::fieldPlace(application::fieldInfo(c).label); }))
            out.push_back(WriteProblem{std::move(*message), application::fieldInfo(c).page, c});
    }
    return out;
}

std::optional<WriteProblem> unstorableValue(const application::ApplyRecord& record,
                                            const StoredApplication& app) {
    std::vector<WriteProblem> all = unstorableValues(record, app);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

void writeApplication(IniProfile& doc, const StoredApplication& app) {
    doc.write(kVersionSection, kVersionKey, kVersion);
    for (const StoredSection& s : app.sections) {
        doc.eraseSection(s.section->name);
        for (const StoredEntry& e : s.entries) doc.write(s.section->name, e.key, e.value);
    }
    if (app.toOrg && !app.sections.empty())
        doc.write(app.sections.back().section->name, kToOrgKey, *app.toOrg);
}

void writeApplicationFile(const std::filesystem::path& file, const StoredApplication& app) {
    IniProfile doc;
    try {
        doc = IniProfile::load(file);
    } catch (const IniReadError&) {
        // Nothing worth keeping can be read from it; the application replaces it whole.
        doc = IniProfile();
        doc.setFile(file);
    }
    try {
        writeApplication(doc, app);
        doc.flush();
    } catch (const IniArgumentError& e) {
        throw IniWriteError("Unable to write to " + file.string() + ": " + e.what());
    } catch (const big5::Big5Error& e) {
        throw IniWriteError("Unable to write to " + file.string() + ": " + e.what());
    }
}

std::string applicationFileBytes(const StoredApplication& app) {
    IniProfile doc;
    try {
        writeApplication(doc, app);
        return big5::fromUtf8(doc.text());
    } catch (const IniArgumentError& e) {
        throw IniWriteError(std::string("Unable to write: ") + e.what());
    } catch (const big5::Big5Error& e) {
        throw IniWriteError(std::string("Unable to write: ") + e.what());
    }
}

void showWriteProblem(application::FormState& state, const WriteProblem& problem) {
    state.errorBox(problem.message);
    const application::FieldInfo& f = application::fieldInfo(problem.focus);
    if (f.list && problem.row > 0) state.list(*f.list).setCurrent(problem.row, f.column);
    state.turnTo(problem.page);
    state.focus(problem.focus);
}

WriteResult WriteToFile(application::FormState& state, const std::string& fileName) {
    if (fileName.empty()) return WriteResult::NoName;
    const StoredApplication app = storedApplication(state.record(), pagesInUse(state));
    if (const auto problem = unstorableValue(state.record(), app)) {
        showWriteProblem(state, *problem);
        return WriteResult::Refused;
    }
    return WriteToFile(state, fileName, app);
}

WriteResult WriteToFile(application::FormState& state, const std::string& fileName,
                        const StoredApplication& app) {
    if (fileName.empty()) return WriteResult::NoName;
    try {
        writeApplicationFile(fileName, app);
    } catch (const std::exception& e) {
        state.errorBox(e.what());
        return WriteResult::Failed;
    }
    for (const StoredSection& s : app.sections) {
        if (s.section->list != application::ListId::AdvSG1) continue;
        (void)state.setText(Control::HCodeBox2, {});
        (void)state.setText(Control::HCodeBox3, {});
    }
    state.infoBox(messages::Saved);
    return WriteResult::Written;
}

}  // namespace zuli::files
