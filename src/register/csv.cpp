/*
 * Turns headings and rows into one CSV string, each record passing through appendRecord() and each
 * cell through appendField(), which alone decides on quoting.
 */
#include "register/csv.h"

namespace zuli::reg {

namespace {

void appendField(std::string& out, const std::string& field) {
    // A leading = + - @ would be taken for a formula: a quote mark keeps it text.
    const bool formula =
        !field.empty() && std::string_view("=+-@").find(field[0]) != std::string_view::npos;
    if (!formula && field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    // A formula is quoted even without a comma or line end, so -5 goes out as "'-5".
    out += '"';
    if (formula) out += '\'';
    for (const char c : field) {
        // A quote inside the field is doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csvText(const std::vector<std::string>& headings,
                    const std::vector<std::vector<std::string>>& rows) {
    std::string out = "\xEF\xBB\xBF";
    appendRecord(out, headings);
    for (const auto& row : rows) appendRecord(out, row);
    return out;
}

}  // namespace zuli::reg
