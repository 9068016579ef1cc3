#pragma once
// The operating-system calls of the program shell: named shared memory, file times, folder
// rights and the user's private runtime folder. POSIX here; a port rewrites platform.cpp only.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace zuli::shell::platform {

// A named shared-memory object, opened (created when missing) and grown to at least `size`
// bytes; readable and writable by the user only. -1 on failure.
int openSharedObject(const std::string& name, std::size_t size);
// Maps `size` bytes of the object writable and shared; null on failure.
void* mapShared(int handle, std::size_t size);
bool unmapShared(void* address, std::size_t size);
bool closeShared(int handle);
// Removes the name (the block lives on while someone has it open).
void unlinkShared(const std::string& name);

// The file's last modification, in local time; none when the file cannot be examined.
std::optional<std::tm> fileModifiedLocal(const std::filesystem::path& file);

// The current local date and time.
std::tm nowLocal();

// The folder exists and this process may create files in it.
bool isWritableFolder(const std::filesystem::path& folder);

// A folder for the user's sockets that no other user can enter: XDG_RUNTIME_DIR when it is set
// and is such a folder, else a private folder of the user under the temporary folder, created
// when missing. None when no such folder can be had.
std::optional<std::filesystem::path> userRuntimeFolder();

// The folder `folder` when it is a directory owned by this user with no rights for others.
bool isPrivateFolder(const std::filesystem::path& folder);

// An environment variable; none when unset.
std::optional<std::string> environment(const char* name);

}  // namespace zuli::shell::platform
