#pragma once
// The operating-system calls of the frame: named shared memory, file times, folder
// rights and the user's private runtime folder. POSIX here; a port rewrites platform.cpp only.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace zuli::frame::platform {

// A named shared-memory object, opened (created when missing) and grown to at least `size`
// bytes; readable and writable by the user only. Every holder keeps a shared lock on it, so the
// last one to close it can tell and removes the name; a block that holders who crashed left
// behind is taken over as it is. An object of another user is never used. -1 on failure, with
// the system's reason in `reason`.
int openSharedObject(const std::string& name, std::size_t size, std::string& reason);
// Maps `size` bytes of the object writable and shared; null on failure (reason as above).
void* mapShared(int handle, std::size_t size, std::string& reason);
bool unmapShared(void* address, std::size_t size);
// Closes the handle; the last holder of the name removes it.
bool closeShared(int handle, const std::string& name);

// The numeric id of the user the process runs as.
unsigned userId();

// The file's last modification, in local time; none when the file cannot be examined.
std::optional<std::tm> fileModifiedLocal(const std::filesystem::path& file);

// The current local date and time.
std::tm nowLocal();

// The folder exists and this process may create files in it.
bool isWritableFolder(const std::filesystem::path& folder);

// A folder for the user's sockets that no other user can enter: XDG_RUNTIME_DIR when it is set
// and is such a folder, else "zuli-runtime" in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache), made 0700 when missing, where no other user can plant a folder first. A folder
// of another owner, or one others may enter, is never used. None when no such folder can be had.
std::optional<std::filesystem::path> userRuntimeFolder();

// The folder `folder` when it is a directory owned by this user with no rights for others.
bool isPrivateFolder(const std::filesystem::path& folder);

// An exclusive lock on a file (created 0600 when missing), held until unlockFile; -1 when it
// cannot be had.
int lockFile(const std::filesystem::path& file);
void unlockFile(int handle);

// An environment variable; none when unset.
std::optional<std::string> environment(const char* name);

}  // namespace zuli::frame::platform
