/*
 * Turns command-line words into values, reads an application file and sorts what the user would
 * have seen in boxes onto the two output streams. Boxes pile up in ToolUi while a file is read or
 * checked, and flushTo prints and empties them. A successful loadApplication leaves none behind,
 * so the boxes reportCheck finds come from what ran after it. The keepStates flag is shared by the
 * whole process and decides what each ToolState does with its application at the end.
 */
#include "cli/tool_support.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/text.h"
#include "files/application_file_reader.h"
#include "files/file_encoding.h"
#include "files/file_messages.h"
#include "files/platform_file.h"

namespace zuli::cli {

void ToolUi::flushTo(std::ostream& err) {
    for (const std::string& b : boxes) err << b << "\n";
    boxes.clear();
}

namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when the byte there starts none.
std::size_t sequenceAt(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    if (b < 0x80) return 1;
    std::size_t n = 0;
    char32_t c = 0;
    // C0 and C1 are left out because they could only start overlong forms, and 80 to BF because
    // they are continuation bytes.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with c = 0x02, becomes 0x82, then
    // 0x20AC.
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Two-byte forms need no test here, since the lowest lead byte, C2, already gives 0x80.
    // Surrogates and values past 0x10FFFF are refused as well.
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    // C1 controls move a terminal's cursor as C0 ones do.
    if (c >= 0x80 && c <= 0x9F) return 0;
    return n;
}

// The high half of the byte comes first: 0x1B is written as \x1B.
void appendHex(std::string& out, unsigned char b) {
    static const char* hex = "0123456789ABCDEF";
    out += "\\x";
    out += hex[b >> 4];
    out += hex[b & 15];
}

// Walks the text by whole UTF-8 sequences, copying printable ones and replacing the rest one byte
// at a time. A refused sequence is therefore escaped byte by byte: C2 85, a C1 control, comes out
// as \xC2\x85. With `name` set a backslash is doubled, so that a real one can't be mistaken for
// the start of an escape.
std::string escaped(std::string_view s, bool name) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const std::size_t n = sequenceAt(s, i);
        if (n > 1 || (n == 1 && b >= 0x20 && b != 0x7F && !(name && b == '\\'))) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        if (!name && (b == '\r' || b == '\n')) {
            // A CR LF pair is one break.
            if (b == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += ' ';
        } else if (name && b == '\\') {
            out += "\\\\";
        } else if (name && (b == '\n' || b == '\r' || b == '\t')) {
            out += b == '\n' ? "\\n" : b == '\r' ? "\\r" : "\\t";
        } else {
            appendHex(out, b);
        }
        ++i;
    }
    return out;
}

}  // namespace

std::string escapedName(std::string_view name) { return escaped(name, true); }
std::string oneLine(std::string_view message) { return escaped(message, false); }

bool hasExtension(std::string_view file, std::string_view upperExtension) {
    // The length is compared first because the subtraction below would wrap round on a shorter
    // name. The extension itself is not converted, so it has to be passed in upper case.
    return file.size() >= upperExtension.size() &&
           text::upperAscii(file.substr(file.size() - upperExtension.size())) == upperExtension;
}

application::Scheme schemeOf(std::optional<application::Scheme> given, std::string_view file) {
    if (given) return *given;
    return hasExtension(file, ".WLD") ? application::Scheme::QMR1122 : application::Scheme::QMR1121;
}

std::optional<calendar::Date> parseDate(std::string_view s) {
    // With eight digits ensured, std::stoi below meets no sign, blank or letter and can't
    // overflow.
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t n) {
        return std::stoi(std::string(s.substr(from, n)));
    };
    // 20240230 splits into 2024, 2 and 30, and is then refused because February has no such day.
    const calendar::Date d{number(0, 4), number(4, 2), number(6, 2)};
    return calendar::isValidDate(d) ? std::optional(d) : std::nullopt;
}

// The result follows from `problem`, so the caller has to pass it in empty. An option at the end
// of the line has no value: i stays where it is and the answer is Bad.
OptionRead readSharedOption(const std::vector<std::string>& args, std::size_t& i, bool takesToday,
                            SharedOptions& options, std::string& problem) {
    const std::string& a = args[i];
    const bool scheme = a == "--scheme", today = takesToday && a == "--today";
    if (!scheme && !today) return OptionRead::NotShared;
    const std::optional<std::string> value =
        i + 1 < args.size() ? std::optional(args[++i]) : std::nullopt;
    if (scheme) {
        if (value == "QMR1121")
            options.scheme = application::Scheme::QMR1121;
        else if (value == "QMR1122")
            options.scheme = application::Scheme::QMR1122;
        else
            problem = "--scheme takes QMR1121 or QMR1122";
    } else {
        options.today = value ? parseDate(*value) : std::nullopt;
        if (!options.today) problem = "--today takes a date YYYYMMDD";
    }
    return problem.empty() ? OptionRead::Read : OptionRead::Bad;
}

ToolClock::ToolClock(std::optional<calendar::Date> today) {
    if (today) fixed_.emplace(*today);
}

const calendar::Clock& ToolClock::get() const {
    if (fixed_) return *fixed_;
    return system_;
}

namespace {
// Has to be set before a ToolState is destroyed to have an effect on it.
bool keepStates = false;
}

void keepStatesUntilExit() { keepStates = true; }

ToolState::~ToolState() {
    // Held from a static, so that a leak check sees it reachable.
    static auto* const kept = new std::vector<std::unique_ptr<application::FormState>>;
    // The vector is never deleted, so what moves into it lives until the process ends. Without the
    // flag state_ still owns the application and frees it.
    if (keepStates) kept->push_back(std::move(state_));
}

bool loadApplication(application::FormState& state, ToolUi& ui, const std::string& file,
                     std::ostream& err) {
    const files::ReadOutcome r = files::ReadFromFile(state, file);
    // What stopped the file before its text is said in the tool's own words; what the window
    // would take for a file without a version among them.
    switch (r.fault) {
        case files::FileFault::Missing:
            err << "qmrtool: cannot read " << file << ": No such file or directory\n";
            return false;
        case files::FileFault::Unreadable:
            err << "qmrtool: cannot read " << file << ": " << r.faultReason << "\n";
            return false;
        case files::FileFault::ForeignText:
            err << "qmrtool: " << file << ": " << files::foreignTextReason(*r.foreign) << "\n";
            return false;
        case files::FileFault::NotBig5:
        case files::FileFault::None:
            break;
    }
    // Cleared before the flush, or the mismatch would be reported twice: once as a box and once as
    // the message below.
    if (r.result == files::ReadResult::VersionMismatch) ui.boxes.clear();  // its box is the outcome
    ui.flushTo(err);
    if (r.result == files::ReadResult::Read) return true;
    err << (r.message.empty() ? std::string(files::messages::ReadFailed) : r.message) << "\n";
    return false;
}

// Expects the failure's box, if it has one, to be the last shown. With boxes W and F and a failure
// that showed F, W goes to err, the failure's message to out, and the result is 1. A Status
// failure has no box of its own, so all the boxes are printed as warnings.
int reportCheck(ToolUi& ui, const application::CheckResult& result, std::ostream& out,
                std::ostream& err) {
    // The failure's own box is its message on standard output; the boxes before it are warnings.
    if (result.failure && result.failure->box != application::BoxKind::Status && !ui.boxes.empty())
        ui.boxes.pop_back();
    ui.flushTo(err);
    if (!result.failure) return 0;
    out << result.failure->message << "\n";
    return 1;
}

}  // namespace zuli::cli
