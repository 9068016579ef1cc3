#pragma once
// Reading an application file (`ReadFromFile`): the one way in for the window, the command-line
// tool and the register. The file is read once, text that is no Big5 application text is
// refused, the bytes are decoded once, and the whole text is parsed first; the application is
// replaced only when that succeeded, so a file that fails part-way leaves it as it was.

#include <optional>
#include <string>
#include <string_view>

#include "application/form_state.h"
#include "files/file_encoding.h"
#include "files/ini_profile.h"

namespace zuli::files {

enum class ReadResult { Read, NoName, VersionMismatch, Failed };

// What stopped a file before its text was parsed, for a caller that words it in its own way.
enum class FileFault { None, Missing, Unreadable, ForeignText, NotBig5 };

struct ReadOutcome {
    ReadResult result = ReadResult::NoName;
    // What the window shows: the status line ("讀取完畢!", "讀取失敗!" and the reason) or, for
    // a wrong version, the error box's text.
    std::string message;
    FileFault fault = FileFault::None;
    std::string faultReason = {};  // Unreadable: the system's; NotBig5: the decoder's
    std::optional<ForeignTextFound> foreign = {};  // ForeignText: what the text is
};

// Reads the file into the state. A wrong or missing version (a missing file included): error
// box "無法讀取!資料版本不符.", nothing changed. A file that cannot be read, text that is no Big5
// (UTF-8, NUL bytes) or a file that cannot be read through: status line "讀取失敗!" with the
// reason, nothing changed. Otherwise the application is replaced as the window's reading does
// it (clear, kind, sections in use, mode, institution) and the status line says "讀取完畢!".
// Impossible dates show the date box and read as "//" on the way. `bytes`, when given, receives
// the file's bytes as read (for a caller that keeps them); otherwise they go before the parse.
ReadOutcome ReadFromFile(application::FormState& state, const std::string& fileName,
                         std::string* bytes = nullptr);

// The same over a file's code page 950 bytes at hand (a copy kept elsewhere); `name` goes
// before the reason of a refusal ("<file>: ").
ReadOutcome readApplicationBytes(application::FormState& state, std::string big5Bytes,
                                 std::string_view name, std::string* bytes = nullptr);

// The same over a converted JSON's decoded text, read straight without a profile's line model.
ReadOutcome readApplicationText(application::FormState& state, std::string utf8Text);

// The same over a profile in memory, through the profile's own reads: what the straight
// readings above are held against.
ReadOutcome readApplication(application::FormState& state, const IniProfile& doc);

}  // namespace zuli::files
