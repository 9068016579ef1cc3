// The data module's one export (cli/modules.h): user, register, import, export and applicant. It
// lives outside the static libraries, whose symbols the module keeps to itself.

#include "cli/applicant_command.h"
#include "cli/modules.h"
#include "cli/register_command.h"
#include "cli/user_command.h"

extern "C" __attribute__((visibility("default"))) int QMRTOOL_DATA_ENTRY(
    const std::vector<std::string>* args, std::istream* in, std::ostream* out, std::ostream* err) {
    const std::string& command = args->at(0);
    const std::vector<std::string> rest(args->begin() + 1, args->end());
    if (command == "user") return zuli::cli::userCommand(rest, *in, *out, *err);
    if (command == "register") return zuli::cli::registerCommand(rest, *out, *err);
    if (command == "import") return zuli::cli::importCommand(rest, *out, *err);
    if (command == "export") return zuli::cli::exportCommand(rest, *out, *err);
    if (command == "applicant") return zuli::cli::applicantCommand(rest, *out, *err);
    *err << "qmrtool: unknown command \"" << command << "\"\n";
    return 2;
}
