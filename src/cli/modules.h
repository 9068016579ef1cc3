#pragma once
// The commands that need libraries the rest of qmrtool does without run in modules of their
// own, so that check, dump and convert start, and run, with ICU and the C++ runtime alone:
// print (QtGui for the PDF) in qmrtool-print.so, user, import, export and applicant (SQLite,
// PostgreSQL, libsodium) in qmrtool-data.so, submit and status (libcurl) in qmrtool-intake.so. A
// module is loaded from one fixed place relative to the running executable, the same in the build
// tree and once installed; no search path or environment variable takes part.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::cli {

// Each module's one entry point, exported unmangled; the name carries the interface's version
// so that a module from another build is refused rather than called wrongly.
#define QMRTOOL_PRINT_ENTRY zuli_qmrtool_print_v1
#define QMRTOOL_DATA_ENTRY zuli_qmrtool_data_v1
#define QMRTOOL_INTAKE_ENTRY zuli_qmrtool_intake_v1
#define QMRTOOL_NAME_OF(entry) QMRTOOL_TEXT_OF(entry)
#define QMRTOOL_TEXT_OF(entry) #entry

// print: the arguments after the command's name.
using PrintEntry = int(const std::vector<std::string>* args, std::ostream* out, std::ostream* err);
// user, import, export, applicant; submit, status, applicant activate (the intake module):
// the command's name, then its arguments.
using DataEntry = int(const std::vector<std::string>* args, std::istream* in, std::ostream* out,
                      std::ostream* err);

bool isDataCommand(std::string_view name);
// submit, status, and applicant activate: the network's commands (libcurl) in qmrtool-intake.so.
bool isIntakeCommand(const std::vector<std::string>& args);

// Load the module and run the command (args as for its entry). Exit 2 with a message on err
// when the module is missing or broken.
int runPrintModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runDataModule(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);
int runIntakeModule(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);

}  // namespace zuli::cli
