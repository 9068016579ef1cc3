/*
 * Turns POSIX calls into plain values, with most failures coming back as -1, null, false or an
 * empty optional. A shared block passes through openSharedObject, mapShared, unmapShared and
 * closeShared in that order. No state is kept here, so the caller holds the descriptor, address
 * and size between the calls. userRuntimeFolder builds on environment and accepts a folder only
 * after isPrivateFolder has passed it.
 */
#include "shell/platform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zuli::shell::platform {

int openSharedObject(const std::string& name, std::size_t size) {
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return -1;
    struct stat st {};
    // The current size decides whether to grow: a new object has 0 bytes, so a request for 4096
    // extends it, while one already at 8192 stays as it is. Touching mapped pages beyond the
    // object's end would raise SIGBUS.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    // A launcher may have made it larger; never shrink what it uses.
    if (static_cast<std::size_t>(st.st_size) < size &&
        ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void* mapShared(int handle, std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
    // MAP_FAILED is not a null pointer, so it is translated for callers that test for null.
    return p == MAP_FAILED ? nullptr : p;
}

bool unmapShared(void* address, std::size_t size) { return ::munmap(address, size) == 0; }

bool closeShared(int handle) { return ::close(handle) == 0; }

void unlinkShared(const std::string& name) { ::shm_unlink(name.c_str()); }

std::optional<std::tm> fileModifiedLocal(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    std::tm local{};
    if (!::localtime_r(&st.st_mtime, &local)) return std::nullopt;
    return local;
}

std::tm nowLocal() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

bool isWritableFolder(const std::filesystem::path& folder) {
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Effective rights decide whether our writes succeed.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool isPrivateFolder(const std::filesystem::path& folder) {
    struct stat st {};
    // lstat: a link planted in our place must not lead our socket elsewhere.
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0) return false;
    // Mode 0700 passes; 0750 fails because the group bits are not zero.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<std::filesystem::path> userRuntimeFolder() {
    if (auto xdg = environment("XDG_RUNTIME_DIR"); xdg && !xdg->empty()) {
        // A folder that fails the check is passed over, and the search goes on below.
        if (isPrivateFolder(*xdg)) return std::filesystem::path(*xdg);
    }
    std::filesystem::path tmp = "/tmp";
    if (auto t = environment("TMPDIR"); t && !t->empty()) tmp = *t;
    const std::filesystem::path own = tmp / ("zuli-runtime-" + std::to_string(::geteuid()));
    if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) return std::nullopt;
    // EEXIST says only that the name is taken. A plain file, a link or another user's folder fails
    // here.
    if (!isPrivateFolder(own)) return std::nullopt;
    return own;
}

std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace zuli::shell::platform
