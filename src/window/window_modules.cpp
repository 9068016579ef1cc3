#include "window/window_modules.h"

#include <dlfcn.h>

#include <QtGlobal>
#include <filesystem>
#include <system_error>

namespace zuli::window {

void* windowModuleEntry(const char* file, const char* entry, QString* why) {
    // The executable's real path (links resolved), not argv[0] nor the working folder.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        if (why) *why = QString::fromStdString("cannot find the running program: " + ec.message());
        return nullptr;
    }
    // ZULI_WINDOW_MODULE_DIR is fixed when the program is built.
    const std::filesystem::path module =
        (exe.parent_path() / ZULI_WINDOW_MODULE_DIR / file).lexically_normal();
    // Loaded once and kept: Qt registers exit handlers that must find their code in place.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        if (why) *why = QString::fromLocal8Bit(error ? error : module.c_str());
        return nullptr;
    }
    void* found = dlsym(handle, entry);
    if (!found && why)
        *why = QString::fromStdString(module.string() + " has no " + entry +
                                      " (a module of another version)");
    return found;
}

const KeyringCalls* keyring() {
    static const KeyringCalls* const calls = [] {
        QString why;
        auto* entry = reinterpret_cast<KeyringEntry*>(
            windowModuleEntry("qmr-keyring.so", ZULI_ENTRY_NAME(ZULI_KEYRING_ENTRY), &why));
        if (!entry) {
            qWarning("no keyring: %s", qPrintable(why));
            return static_cast<const KeyringCalls*>(nullptr);
        }
        return entry();
    }();
    return calls;
}

}  // namespace zuli::window
