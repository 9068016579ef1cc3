#include "cli/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zuli::cli {

namespace {

// The entry point of the module at `relative` to the running executable's folder, or nullptr
// having said on err why `command` is not available.
void* moduleEntry(const char* relative, const char* entry, const std::string& command,
                  std::ostream& err) {
    const std::string unavailable = "qmrtool: " + command + " is not available: ";
    // The executable's real path (links resolved), not argv[0] nor the working folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        err << unavailable << "cannot find the running program: " << ec.message() << "\n";
        return nullptr;
    }
    const std::filesystem::path module = (exe.parent_path() / relative).lexically_normal();
    // Loaded once and kept: Qt and libpq register exit handlers that must find their code in place.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        err << unavailable << (why ? why : module.c_str()) << "\n";
        return nullptr;
    }
    void* found = dlsym(handle, entry);
    if (!found)
        err << unavailable << module.string() << " has no " << entry
            << " (a module of another version)\n";
    return found;
}

}  // namespace

bool isDataCommand(std::string_view name) {
    return name == "user" || name == "register" || name == "import" || name == "export" ||
           name == "applicant";
}

bool isIntakeCommand(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    if (args[0] == "applicant") return args.size() > 1 && args[1] == "activate";
    return args[0] == "submit" || args[0] == "status";
}

int runPrintModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // ZULI_PRINT_MODULE and ZULI_DATA_MODULE are fixed when the tool is built.
    auto* entry = reinterpret_cast<PrintEntry*>(
        moduleEntry(ZULI_PRINT_MODULE, QMRTOOL_NAME_OF(QMRTOOL_PRINT_ENTRY), "print", err));
    return entry ? entry(&args, &out, &err) : 2;
}

int runDataModule(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    auto* entry = reinterpret_cast<DataEntry*>(
        moduleEntry(ZULI_DATA_MODULE, QMRTOOL_NAME_OF(QMRTOOL_DATA_ENTRY), args.at(0), err));
    return entry ? entry(&args, &in, &out, &err) : 2;
}

int runIntakeModule(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err) {
    auto* entry = reinterpret_cast<DataEntry*>(
        moduleEntry(ZULI_INTAKE_MODULE, QMRTOOL_NAME_OF(QMRTOOL_INTAKE_ENTRY), args.at(0), err));
    return entry ? entry(&args, &in, &out, &err) : 2;
}

}  // namespace zuli::cli
