#pragma once
// What a window program needs only on a user's command lives in modules it loads on first use,
// so that its start loads neither library: the print preview and printer (QtPrintSupport) in
// qmr-preview.so, the desktop's keyring (qtkeychain) in qmr-keyring.so. A module is loaded from
// one fixed place relative to the running executable, the same in the build tree and once
// installed; no search path or environment variable takes part.

#include <QString>
#include <functional>

class QObject;

namespace zuli::window {

// Each module's one entry point, exported unmangled; the name carries the interface's version
// so that a module from another build is refused rather than called wrongly.
#define ZULI_PREVIEW_ENTRY zuli_window_preview_v1
#define ZULI_KEYRING_ENTRY zuli_window_keyring_v1
#define ZULI_ENTRY_NAME(entry) ZULI_ENTRY_TEXT(entry)
#define ZULI_ENTRY_TEXT(entry) #entry

// The entry `entry` of the module file `file` in the window modules' folder, loaded once and
// kept; nullptr with the reason in `why` when the module is missing or of another version.
void* windowModuleEntry(const char* file, const char* entry, QString* why);

// The keyring's calls, under the service name given.
struct KeyringCalls {
    // The password kept for the account, given to `found` on the GUI thread (never when none).
    void (*read)(const QString& service, const QString& account, QObject* context,
                 std::function<void(const QString&)> found);
    // `done` gets whether the keyring did it (a remove of nothing kept counts as done).
    void (*write)(const QString& service, const QString& account, const QString& password,
                  std::function<void(bool)> done);
    void (*remove)(const QString& service, const QString& account, std::function<void(bool)> done);
};
using KeyringEntry = const KeyringCalls*();

// The keyring module's calls; nullptr (said once on stderr) when it cannot be loaded, which
// the window treats as a desktop without a keyring.
const KeyringCalls* keyring();

}  // namespace zuli::window
