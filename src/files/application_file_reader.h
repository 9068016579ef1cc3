#pragma once
// Reading an application file (`ReadFromFile`). The whole file is parsed first; the window's
// application is replaced only when that succeeded, so a file that fails part-way leaves the
// application as it was.

#include <string>
#include <string_view>

#include "application/form_state.h"
#include "files/ini_profile.h"

namespace zuli::files {

enum class ReadResult { Read, NoName, VersionMismatch, Failed };

struct ReadOutcome {
    ReadResult result = ReadResult::NoName;
    // What the window shows: the status line ("讀取完畢!", "讀取失敗!" and the reason) or, for
    // a wrong version, the error box's text.
    std::string message;
};

// Reads the file into the state. A wrong or missing version (a missing file included): error
// box "無法讀取!資料版本不符.", nothing changed. A file that cannot be read through: status line
// "讀取失敗!" with the reason, nothing changed. Otherwise the application is replaced as the
// window's reading does it (clear, kind, sections in use, mode, institution) and the status
// line says "讀取完畢!". Impossible dates show the date box and read as "//" on the way.
ReadOutcome ReadFromFile(application::FormState& state, const std::string& fileName);

// The same over a document already in memory.
ReadOutcome readApplication(application::FormState& state, const IniProfile& doc);

// The same over a file's decoded text, read straight without a profile's line model.
ReadOutcome readApplicationText(application::FormState& state, std::string utf8Text);

// The same over a file's code page 950 bytes, as ReadFromFile reads them; `name` goes before
// the reason of bytes that are no Big5 ("<file>: ").
ReadOutcome readApplicationBytes(application::FormState& state, std::string big5Bytes,
                                 std::string_view name);

}  // namespace zuli::files
