#include "frame/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace zuli::frame::platform {

namespace {

bool sameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still leads to the object behind fd.
bool nameLeadsTo(const std::string& name, int fd) {
    const int again = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (again < 0) return false;
    struct stat a {
    }, b{};
    const bool same = ::fstat(fd, &a) == 0 && ::fstat(again, &b) == 0 && sameObject(a, b);
    ::close(again);
    return same;
}

int failWith(int fd, std::string& reason, std::string text) {
    if (fd >= 0) ::close(fd);
    reason = std::move(text);
    return -1;
}

}  // namespace

int openSharedObject(const std::string& name, std::size_t size, std::string& reason) {
    // A holder that ends removes the name; one that opened it just before may then hold a block
    // nobody finds any more, so it checks the name once it holds its lock and tries again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) return failWith(-1, reason, std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0) return failWith(fd, reason, std::strerror(errno));
        if (st.st_uid != ::geteuid())
            return failWith(fd, reason,
                            "the block " + name + " belongs to user " + std::to_string(st.st_uid));
        // The content is the launcher's: a block that holders who died left behind is taken as
        // it is.
        if (::flock(fd, LOCK_SH) != 0) return failWith(fd, reason, std::strerror(errno));
        if (!nameLeadsTo(name, fd)) {
            ::close(fd);
            continue;
        }
        if (::fstat(fd, &st) != 0) return failWith(fd, reason, std::strerror(errno));
        // A launcher may have made it larger; never shrink what it uses.
        if (static_cast<std::size_t>(st.st_size) < size &&
            ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            return failWith(fd, reason, std::strerror(errno));
        return fd;
    }
    return failWith(-1, reason, "the block " + name + " keeps being removed");
}

void* mapShared(int handle, std::size_t size, std::string& reason) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
    if (p != MAP_FAILED) return p;
    reason = std::strerror(errno);
    return nullptr;
}

bool unmapShared(void* address, std::size_t size) { return ::munmap(address, size) == 0; }

bool closeShared(int handle, const std::string& name) {
    // Only the last holder gets the lock alone; only a holder's lock keeps the name ours.
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0 && nameLeadsTo(name, handle))
        ::shm_unlink(name.c_str());
    return ::close(handle) == 0;
}

unsigned userId() { return static_cast<unsigned>(::geteuid()); }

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
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<std::filesystem::path> userRuntimeFolder() {
    if (auto xdg = environment("XDG_RUNTIME_DIR"); xdg && !xdg->empty()) {
        if (isPrivateFolder(*xdg)) return std::filesystem::path(*xdg);
    }
    std::filesystem::path cache;
    if (auto c = environment("XDG_CACHE_HOME"); c && std::filesystem::path(*c).is_absolute())
        cache = *c;
    else if (auto home = environment("HOME"); home && !home->empty())
        cache = std::filesystem::path(*home) / ".cache";
    else
        return std::nullopt;
    const std::filesystem::path own = cache / "zuli-runtime";
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) return std::nullopt;
    if (!isPrivateFolder(own)) return std::nullopt;
    return own;
}

int lockFile(const std::filesystem::path& file) {
    const int fd =
        ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(fd);
        return -1;
    }
    return fd;
}

void unlockFile(int handle) {
    if (handle >= 0) ::close(handle);
}

std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

}  // namespace zuli::frame::platform
