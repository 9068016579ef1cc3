/*
 * Builds an application file's code page 950 bytes in memory and puts them over the old file only
 * when they are complete. A save parses the kept part of the old file and sets its version, then
 * appends the sections in use as text lines that are encoded block by block. This direct way
 * answers a value it cannot store with an empty result and no reason. The slower way through an
 * IniProfile is then run to raise the error that names it. WriteToFile adds the user's side:
 * values are checked first, and the outcome is shown in a box.
 */
#include "files/application_file_writer.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "components/big5.h"
#include "files/file_messages.h"
#include "files/ini_profile_document.h"
#include "files/platform_file.h"

namespace zuli::files {

namespace {

using application::Control;

// The cast matters where char is signed: a lead byte such as 0xE4 would compare as negative and
// pass for ASCII.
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
    // NUL, CR and LF are ASCII themselves, so both tests must come before the isAscii shortcut,
    // which would let them through as storable.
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
    // TO_ORG belongs to no section's entries, so it is checked apart and comes last, with no list
    // row (row stays 0).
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
        // Erasing first drops keys the new content no longer has. If a list shrinks from 5 rows to
        // 3, plain writes would leave rows 4 and 5 behind.
        doc.eraseSection(s.section->name);
        for (const StoredEntry& e : s.entries) doc.write(s.section->name, e.key, e.value);
    }
    // TO_ORG has no section of its own; with no section in use it is not written.
    if (app.toOrg && !app.sections.empty())
        doc.write(app.sections.back().section->name, kToOrgKey, *app.toOrg);
}

namespace {

// Lines gathered as UTF-8 and turned into code page 950 a block at a time, so that a large
// application is never held whole as UTF-8 beside its bytes. Every block, the last too, is
// large enough for big5's table (1 MB); smaller texts are encoded whole.
class Big5Lines {
  public:
    // The hint only reserves room, and a wrong one costs reallocations. The extra 4096 bytes take
    // the line that crosses kFlushAt before it is flushed.
    Big5Lines(std::string bytes, std::size_t sizeHint) : bytes_(std::move(bytes)) {
        bytes_.reserve(bytes_.size() + sizeHint);
        utf8_.reserve(std::min(sizeHint, kFlushAt) + 4096);
    }
    std::string& text() { return utf8_; }
    // After each line; false when a character cannot be encoded.
    bool lineDone() {
        if (utf8_.size() < kFlushAt) return true;
        // With the buffer at 6 MB (kFlushAt), the search runs back from the 4 MB mark, so about 4
        // MB are encoded and about 2 MB (kKeep) stay for a later block. Cutting after a line feed
        // never splits a UTF-8 character. When no line end lies before the mark, nothing is
        // encoded and the buffer grows on.
        const std::size_t cut = utf8_.rfind('\n', utf8_.size() - kKeep);
        return cut == std::string::npos || encode(cut + 1);
    }
    std::optional<std::string> finish() {
        // Encodes what lineDone() held back, which for a text under kFlushAt is all of it. The
        // bytes are moved out, so the object is spent afterwards.
        if (!encode(utf8_.size())) return std::nullopt;
        return std::move(bytes_);
    }

  private:
    static constexpr std::size_t kKeep = std::size_t{1} << 21, kFlushAt = 3 * kKeep;
    // On failure the text stays in the buffer and its block is missing from bytes_, so the caller
    // has to give up the whole result.
    bool encode(std::size_t n) {
        try {
            bytes_ += big5::fromUtf8(std::string_view(utf8_).substr(0, n));
        } catch (const big5::Big5Error&) {
            return false;
        }
        utf8_.erase(0, n);
        return true;
    }
    std::string utf8_, bytes_;
};

bool isWritten(std::string_view name, const StoredApplication& app) {
    for (const StoredSection& s : app.sections)
        if (detail::NoCaseEqual{}(s.section->name, name)) return true;
    return false;
}

// What a save keeps of the old file, as writeApplication leaves it before it adds the
// sections: everything but the sections written, `Ver` in place. Only that part is made into
// a document. Nothing is kept of a file that cannot be read or is no code page 950 text.
// Throws big5::Big5Error as IniProfile::bytes() does.
std::string keptBytes(const std::filesystem::path* file, const StoredApplication& app) {
    // Stays empty for a null file, for no bytes and for either caught error, so the result then
    // holds nothing but the version.
    std::string utf8;
    try {
        if (file)
            if (const auto bytes = readWholeFile(*file)) utf8 = IniProfile::decodeBig5(*bytes);
    } catch (const FileError&) {
    } catch (const IniReadError&) {
    }
    std::string kept;
    detail::LineReader lines(utf8);
    std::string_view line;
    // Holds from one header to the next: lines before the first header are kept, and a section
    // that occurs twice is dropped both times. A line that starts with "[" but is not classified
    // as a header changes nothing.
    bool skip = false;
    while (lines.next(line)) {
        const std::string_view t = detail::trimBlanks(line);
        if (!t.empty() && t.front() == '[') {
            const detail::LineKind k = detail::classifyLine(line);
            if (k.kind == detail::LineKind::Header) skip = isWritten(k.name, app);
        }
        if (!skip) kept.append(line).append("\r\n");
    }
    utf8 = {};
    IniProfile doc = IniProfile::parse(kept);
    // Must happen while the kept part is still a document, since the sections are later appended
    // behind it as plain text.
    doc.write(kVersionSection, kVersionKey, kVersion);
    return doc.bytes();
}

// The save's bytes: the kept part, then the sections as writeApplication puts them at the end
// of a document (a header goes out with its section's first line, as a write adds it). A kept
// part that cannot be written is reported only when the values can be.
class SaveWriter {
  public:
    SaveWriter(const std::filesystem::path* over, const StoredApplication& app,
               std::size_t sizeHint)
        : lines_(kept(over, app), sizeHint) {}
    // Keeps a pointer, so the section must outlive its lines. A section that gets no line leaves
    // no header in the file.
    void begin(const FileSection& s) {
        current_ = &s;
        headerDone_ = false;
    }
    // False for a value that cannot be stored.
    bool line(std::string_view key, std::string_view value) {
        const std::string_view name = current_->name;
        std::string& text = lines_.text();
        if (!headerDone_) text.append("[").append(name).append("]\r\n");
        headerDone_ = true;
        try {
            IniProfile::appendLine(text, name, key, value);
        } catch (const IniArgumentError&) {
            return false;
        }
        // Encoding happens by the block, so false here may be due to a much earlier line, and in a
        // small file a bad character shows up only in finish().
        return lines_.lineDone();
    }
    std::optional<std::string> finish() {
        auto bytes = lines_.finish();
        // An empty result wins over the kept part's problem, so the caller can name the bad value
        // first.
        if (bytes && keptProblem_) throw IniWriteError(*keptProblem_);
        return bytes;
    }

  private:
    std::string kept(const std::filesystem::path* over, const StoredApplication& app) {
        try {
            return keptBytes(over, app);
        } catch (const big5::Big5Error& e) {
            // The problem is put aside and an empty kept part returned, so that the values still
            // get checked; finish() throws it later.
            keptProblem_ = messages::unableToWrite(over->string(), e.what());
            return {};
        }
    }
    // Must stay declared before lines_: members are initialized in this order, and kept(), which
    // runs while lines_ is initialized, sets this one.
    std::optional<std::string> keptProblem_;
    Big5Lines lines_;
    const FileSection* current_ = nullptr;
    bool headerDone_ = false;
};

// The profile way, kept for the errors: it names what cannot be written as a save always has.
void writeThroughProfile(const std::filesystem::path& file, const StoredApplication& app) {
    IniProfile doc;
    try {
        doc = IniProfile::load(file);
    } catch (const IniReadError&) {
        // Nothing worth keeping can be read from it; the application replaces it whole.
        doc = IniProfile();
        // A fresh document has no file, and flush() needs one to write to.
        doc.setFile(file);
    }
    try {
        writeApplication(doc, app);
        doc.flush();
    } catch (const IniArgumentError& e) {
        throw IniWriteError(messages::unableToWrite(file.string(), e.what()));
    } catch (const big5::Big5Error& e) {
        throw IniWriteError(messages::unableToWrite(file.string(), e.what()));
    }
}

}  // namespace

std::optional<std::string> saveBytes(const std::filesystem::path* over,
                                     const StoredApplication& app) {
    std::size_t size = 0;
    // The 3 is "=" plus CR LF: a 4-byte key with a 5-byte value takes 12 bytes. Headers and TO_ORG
    // are left to the 256 added below.
    for (const StoredSection& s : app.sections)
        for (const StoredEntry& e : s.entries) size += e.key.size() + e.value.size() + 3;
    SaveWriter out(over, app, size + 256);
    for (const StoredSection& s : app.sections) {
        out.begin(*s.section);
        for (const StoredEntry& e : s.entries)
            if (!out.line(e.key, e.value)) return std::nullopt;
    }
    // No begin() here, so the line joins the last section, and brings out its header if that had
    // no lines. Without sections there is no current section, and line() must not be called.
    if (app.toOrg && !app.sections.empty() && !out.line(kToOrgKey, *app.toOrg)) return std::nullopt;
    return out.finish();
}

std::optional<std::string> saveBytes(const std::filesystem::path* over,
                                     const application::ApplyRecord& record,
                                     const application::PageSet& pages, const StoredValueSeen& seen,
                                     std::size_t sizeHint) {
    const StoredApplication app = storedCountsAndScalars(record, pages);
    SaveWriter out(over, app, sizeHint);
    std::string key;
    for (const StoredSection& s : app.sections) {
        const FileSection& section = *s.section;
        out.begin(section);
        for (const StoredEntry& e : s.entries) {
            // Called before the line is tried, so the caller also sees the value that stops the
            // save.
            if (!e.isCount) seen(&section, e.key, e.value);
            if (!out.line(e.key, e.value)) return std::nullopt;
        }
        if (!section.list) continue;
        // The callback cannot end the walk, so after a failure this flag turns the remaining calls
        // into no-ops.
        bool ok = true;
        char number[16];
        std::size_t digits = 0;
        forEachStoredCell(
            record, section, [&](std::uint32_t r, std::size_t k, const std::string& value) {
                if (!ok) return;
                // The row number is formatted at the row's first column and reused for the others,
                // so a row's cells must arrive together, starting with k == 0. Row 12 gives each
                // column's key the ending "12". to_chars adds no NUL, hence the separate length.
                if (k == 0)
                    digits = static_cast<std::size_t>(
                        std::to_chars(number, number + sizeof number, r).ptr - number);
                key.assign(section.keys[k].key).append(number, digits);
                seen(&section, key, value);
                ok = out.line(key, value);
            });
        if (!ok) return std::nullopt;
    }
    if (app.toOrg) {
        seen(nullptr, kToOrgKey, *app.toOrg);
        if (!app.sections.empty() && !out.line(kToOrgKey, *app.toOrg)) return std::nullopt;
    }
    return out.finish();
}

void writeSaveBytes(const std::filesystem::path& file, std::string_view bytes) {
    const std::string name = file.string();
    if (name.empty()) throw IniWriteError(messages::unableToWrite("", messages::NoFileName));
    try {
        replaceFile(file, bytes);
    } catch (const FileError& e) {
        throw IniWriteError(messages::unableToWrite(name, e.what()));
    }
}

void writeApplicationFile(const std::filesystem::path& file, const StoredApplication& app) {
    // Nothing has touched the file when the result is empty. Should the profile way succeed after
    // all, it has flushed the document and the save is done.
    if (const auto bytes = saveBytes(&file, app)) return writeSaveBytes(file, *bytes);
    writeThroughProfile(file, app);  // throws
}

std::string applicationFileBytes(const StoredApplication& app) {
    // The null path means nothing is carried over, and the error messages below have an empty file
    // name.
    if (auto bytes = saveBytes(nullptr, app)) return std::move(*bytes);
    IniProfile doc;
    try {
        writeApplication(doc, app);
        return big5::fromUtf8(doc.text());
    } catch (const IniArgumentError& e) {
        throw IniWriteError(messages::unableToWrite("", e.what()));
    } catch (const big5::Big5Error& e) {
        throw IniWriteError(messages::unableToWrite("", e.what()));
    }
}

void showWriteProblem(application::FormState& state, const WriteProblem& problem) {
    state.errorBox(problem.message);
    const application::FieldInfo& f = application::fieldInfo(problem.focus);
    // Row 0 means the problem is not in a list row, so no row is selected.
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
        // All of the file work is inside the try, so a failure of any standard exception type ends
        // in an error box, with the entry boxes below still filled.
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
