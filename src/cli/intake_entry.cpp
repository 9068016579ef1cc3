// The intake module's one export (cli/modules.h): submit, status and applicant activate.

#include "cli/intake_command.h"
#include "cli/modules.h"

extern "C" __attribute__((visibility("default"))) int QMRTOOL_INTAKE_ENTRY(
    const std::vector<std::string>* args, std::istream* in, std::ostream* out, std::ostream* err) {
    return zuli::cli::intakeCommand(*args, *in, *out, *err);
}
