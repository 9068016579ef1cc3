#include "frame/action_log.h"

#include <cstdio>
#include <vector>

#include "components/big5.h"
#include "components/utf8.h"
#include "files/platform_file.h"
#include "frame/platform.h"

namespace zuli::frame {

namespace {

// The log is for people reading it later: a character the code page lacks becomes '?' rather
// than costing the whole line.
std::string toLogBytes(std::string_view utf8) {
    if (big5::firstUnencodable(utf8) == std::string_view::npos) return big5::fromUtf8(utf8);
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = text::utf8::step(utf8, i);
        const std::string_view ch = utf8.substr(i, n);
        out += big5::firstUnencodable(ch) == std::string_view::npos ? big5::fromUtf8(ch)
                                                                    : std::string("?");
        i += n;
    }
    return out;
}

// One line per event: a line break inside a message would split it.
std::string oneLine(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

}  // namespace

std::string FormatLogLine(const std::tm& when, std::string_view exeName, std::string_view text) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string line = stamp;
    line += ' ';
    line += exeName;
    line += " - ";
    line += text;
    return line;
}

std::string ErrorLogText(std::string_view senderClass, const std::optional<std::string>& senderName,
                         std::string_view exceptionClass, std::string_view message) {
    std::string s = "錯誤: 程式執行錯誤 (SenderClassName: \"";
    s += senderClass;
    s += '"';
    if (senderName) {
        s += ", SenderName: \"";
        s += *senderName;
        s += '"';
    }
    s += ", ExceptionClassName: \"";
    s += exceptionClass;
    s += "\", Message: \"";
    s += message;
    s += "\")";
    return s;
}

ActionLog::ActionLog(std::filesystem::path file, std::string exeName)
    : file_(std::move(file)), exeName_(std::move(exeName)) {}

std::filesystem::path ActionLog::Locate(const std::filesystem::path& executable,
                                        const std::filesystem::path& settingsFolder) {
    const std::filesystem::path folder = executable.parent_path();
    if (platform::isWritableFolder(folder)) return folder / kActionLogName;
    return settingsFolder / kActionLogName;
}

void ActionLog::Write(std::string_view text) const noexcept { Write(text, platform::nowLocal()); }

void ActionLog::Write(std::string_view text, const std::tm& when) const noexcept {
    if (file_.empty()) return;
    try {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        // A new log takes the rights of its folder: private in the private settings folder.
        files::appendToFile(file_,
                            toLogBytes(oneLine(FormatLogLine(when, exeName_, text))) + "\r\n");
    } catch (...) {
        // A log that cannot be written must not stop the program.
    }
}

void ActionLog::Trim(std::size_t keep) const noexcept {
    if (file_.empty()) return;
    try {
        // A log far above its 3000 lines is still read to be cut down.
        const auto content = files::readWholeFile(file_, kActionLogMaxBytes);
        if (!content) return;
        const std::string& s = *content;
        // Where each line starts; CR LF, LF and a lone CR all end a line.
        std::vector<std::size_t> starts;
        std::size_t i = 0;
        while (i < s.size()) {
            starts.push_back(i);
            while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
            if (i < s.size()) i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
        }
        if (starts.size() <= keep) return;
        files::replaceFile(file_, std::string_view(s).substr(starts[starts.size() - keep]));
    } catch (...) {
        // Trimming is housekeeping; the log stays as it was.
    }
}

}  // namespace zuli::frame
