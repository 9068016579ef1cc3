#include "cli/print_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace zuli::cli {

namespace {

// The running executable's real path (links resolved), not argv[0] nor the working folder.
std::filesystem::path executablePath(std::error_code& ec) {
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

int runPrintModule(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const std::filesystem::path exe = executablePath(ec);
    if (ec) {
        err << "qmrtool: print is not available: cannot find the running program: " << ec.message()
            << "\n";
        return 2;
    }
    // ZULI_PRINT_MODULE is relative to the executable's folder, fixed when the tool was built.
    const std::filesystem::path module =
        (exe.parent_path() / ZULI_PRINT_MODULE).lexically_normal();
    // Loaded once and kept: Qt registers exit handlers that must find its code in place.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        err << "qmrtool: print is not available: " << (why ? why : module.c_str()) << "\n";
        return 2;
    }
    auto* entry = reinterpret_cast<PrintEntry*>(dlsym(handle, QMRTOOL_NAME_OF(QMRTOOL_PRINT_ENTRY)));
    if (!entry) {
        err << "qmrtool: print is not available: " << module.string() << " has no "
            << QMRTOOL_NAME_OF(QMRTOOL_PRINT_ENTRY) << " (a module of another version)\n";
        return 2;
    }
    return entry(&args, &out, &err);
}

}  // namespace zuli::cli
