#include "cli/tool_support.h"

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

bool hasExtension(std::string_view file, std::string_view upperExtension) {
    return file.size() >= upperExtension.size() &&
           text::upperAscii(file.substr(file.size() - upperExtension.size())) == upperExtension;
}

application::Scheme schemeOf(std::optional<application::Scheme> given, std::string_view file) {
    if (given) return *given;
    return hasExtension(file, ".WLD") ? application::Scheme::QMR1122 : application::Scheme::QMR1121;
}

std::optional<calendar::Date> parseDate(std::string_view s) {
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t n) { return std::stoi(std::string(s.substr(from, n))); };
    const calendar::Date d{number(0, 4), number(4, 2), number(6, 2)};
    return calendar::isValidDate(d) ? std::optional(d) : std::nullopt;
}

ToolClock::ToolClock(std::optional<calendar::Date> today) {
    if (today) fixed_.emplace(*today);
}

const calendar::Clock& ToolClock::get() const {
    if (fixed_) return *fixed_;
    return system_;
}

bool loadApplication(application::FormState& state, ToolUi& ui, const std::string& file, std::ostream& err) {
    // What the window would take for a file without a version gets a message of its own here.
    try {
        const auto bytes = files::readWholeFile(file);
        if (!bytes) {
            err << "qmrtool: cannot read " << file << ": No such file or directory\n";
            return false;
        }
        if (const auto foreign = files::foreignText(*bytes)) {
            err << "qmrtool: " << file << ": " << files::foreignTextReason(*foreign) << "\n";
            return false;
        }
    } catch (const files::FileError& e) {
        err << "qmrtool: cannot read " << file << ": " << e.what() << "\n";
        return false;
    }
    const files::ReadOutcome r = files::ReadFromFile(state, file);
    if (r.result == files::ReadResult::VersionMismatch) ui.boxes.clear();  // its box is the outcome
    ui.flushTo(err);
    if (r.result == files::ReadResult::Read) return true;
    err << (r.message.empty() ? std::string(files::messages::ReadFailed) : r.message) << "\n";
    return false;
}

}  // namespace zuli::cli
