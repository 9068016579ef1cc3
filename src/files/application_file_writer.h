#pragma once
// Writing an application file (`WriteToFile`): the sections the kind puts in use, in fixed
// order, over whatever the old file held. The new content goes to a temporary file that is
// renamed over the old one, so a failed save leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/form_state.h"
#include "files/application_file_format.h"
#include "files/ini_profile.h"

namespace zuli::files {

// A value that the file cannot hold: the message, and where to take the user.
struct WriteProblem {
    std::string message;
    application::Page page;
    application::Control focus;
    std::uint32_t row = 0;  // list rows from 1
};

// The first stored value with a character that code page 950 lacks, or with a line break
// (which would end its line); none when everything can be written.
std::optional<WriteProblem> unstorableValue(const application::ApplyRecord& record,
                                            const StoredApplication& app);
// Every such value, in the order they are stored.
std::vector<WriteProblem> unstorableValues(const application::ApplyRecord& record,
                                           const StoredApplication& app);

// The application over the old document: `Ver` in place, each section erased and written
// afresh at the end, `TO_ORG` last into the last of them. Other sections stay as they were.
void writeApplication(IniProfile& doc, const StoredApplication& app);

// What a save writes, made before anything is written: what it keeps of the old file `over`
// (null: a new file) and the sections in use after it (each header and its lines, `TO_ORG`
// last), in code page 950 and in the layout writeApplication gives, made without a document
// but for the kept part. None when a value has a line break, a NUL or a character code page
// 950 lacks (unstorableValue names it); throws IniWriteError, after the values, when the kept
// part cannot be written.
std::optional<std::string> saveBytes(const std::filesystem::path* over,
                                     const StoredApplication& app);

// The same from the record's cells, without holding a StoredApplication. Every stored value
// but the count keys goes to seen(section, key, value) on the way, in file order (`TO_ORG`
// last, its section null); it stops at the first value that cannot be stored. sizeHint: about
// the size of the text, for room.
using StoredValueSeen =
    std::function<void(const FileSection* section, std::string_view key, std::string_view value)>;
std::optional<std::string> saveBytes(const std::filesystem::path* over,
                                     const application::ApplyRecord& record,
                                     const application::PageSet& pages, const StoredValueSeen& seen,
                                     std::size_t sizeHint = 0);

// Bytes that saveBytes made over the file, written safely. Throws IniWriteError; the old file
// is then unchanged.
void writeSaveBytes(const std::filesystem::path& file, std::string_view bytes);

// The old file's content carried over (a file that is not code page 950 text is replaced
// whole), then written safely. Throws IniWriteError; the old file is then unchanged.
void writeApplicationFile(const std::filesystem::path& file, const StoredApplication& app);

// The bytes of the application as a new file (nothing carried over), for writing to a stream.
// Throws IniWriteError as writeApplicationFile does.
std::string applicationFileBytes(const StoredApplication& app);

enum class WriteResult { Written, NoName, Refused, Failed };

// Writes the state's application. An unstorable value: error box naming the field and the
// character, turn to its page, focus, nothing written. A write error: error box "Unable to
// write to <name>: <reason>". Afterwards the issuer and country entry boxes of the production
// sites are emptied (when their section was written) and "儲存完畢!" is shown.
WriteResult WriteToFile(application::FormState& state, const std::string& fileName);
// The same with the stored application already prepared (and checked by unstorableValue).
WriteResult WriteToFile(application::FormState& state, const std::string& fileName,
                        const StoredApplication& app);

// Shows the problem as WriteToFile does: error box, page, row, focus.
void showWriteProblem(application::FormState& state, const WriteProblem& problem);

}  // namespace zuli::files
