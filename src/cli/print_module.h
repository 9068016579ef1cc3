#pragma once
// qmrtool print runs in a module of its own (qmrtool-print.so, QtGui for the PDF), so that the
// tool's other commands start, and run, without Qt. The module is loaded from one fixed place
// relative to the running executable, the same in the build tree and once installed; no
// search path or environment variable takes part.

#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// The module's one entry point, exported unmangled; the name carries the interface's version
// so that a module from another build is refused rather than called wrongly.
#define QMRTOOL_PRINT_ENTRY zuli_qmrtool_print_v1
#define QMRTOOL_NAME_OF(entry) QMRTOOL_TEXT_OF(entry)
#define QMRTOOL_TEXT_OF(entry) #entry
using PrintEntry = int(const std::vector<std::string>* args, std::ostream* out, std::ostream* err);

// Loads the module and runs `print` with the arguments after the command's name. Exit 2 with a
// message on err when the module is missing or broken.
int runPrintModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zuli::cli
