// The print module's one export (cli/modules.h). It lives outside the static libraries, whose
// symbols the module keeps to itself.

#include "cli/modules.h"
#include "cli/print_command.h"

extern "C" __attribute__((visibility("default"))) int QMRTOOL_PRINT_ENTRY(
    const std::vector<std::string>* args, std::ostream* out, std::ostream* err) {
    return zuli::cli::printCommand(*args, *out, *err);
}
