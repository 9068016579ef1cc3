#pragma once
// qmrtool print: an application file through the window's print command, straight to PDF.

#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// Its lines in the tool's usage text, as literals so that the text takes them in place.
#define QMRTOOL_PRINT_USAGE                                                                      \
    "       qmrtool print FILE [--job form|attachments] -o OUT.pdf [--scheme QMR1121|QMR1122]\n" \
    "                     [--today YYYYMMDD]\n"
#define QMRTOOL_PRINT_HELP                                                                      \
    "print    reads FILE as the window opens it, runs the completeness check of the print\n"    \
    "         command and writes the application-form job (form, the default) or the\n"         \
    "         attachments job as one PDF: exit 0 written, 1 the check failed (its message on\n" \
    "         standard output, nothing written), 2 not readable or not writable. A job\n"       \
    "         without pages writes no file: exit 0 and a note on standard error. --today\n"     \
    "         dates the letters.\n"

// The arguments after "print". Exit codes as above; bad arguments: 2 and the usage.
int printCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zuli::cli
