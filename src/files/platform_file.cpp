#include "files/platform_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>

namespace zuli::files {
namespace {

// The reasons a user meets, in the program's language; others as the system words them.
std::string reasonOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "沒有權限";
        case ENOENT:
            return "找不到檔案或資料夾";
        case ENOTDIR:
            return "路徑中有不是資料夾的部分";
        case EISDIR:
            return "這是資料夾,不是檔案";
        case EROFS:
            return "磁碟為唯讀";
        case ENOSPC:
        case EDQUOT:
            return "磁碟空間不足";
        case EFBIG:
            return "檔案太大";
        case ENAMETOOLONG:
            return "檔名太長";
        case EIO:
            return "磁碟讀寫錯誤";
        case EMFILE:
        case ENFILE:
            return "開啟的檔案太多";
        default:
            return std::strerror(error);
    }
}

[[noreturn]] void fail(int error) { throw FileError(reasonOf(error)); }

constexpr const char* kNotRegular = "不是一般檔案";
constexpr const char* kReadOnly = "檔案為唯讀";

// Closes the descriptor on every path out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // close() can report the last write error (NFS, quota), so it is checked.
    int close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// 0 or the error.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Like writeAll, at an offset.
int pwriteAll(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return 0;
}

bool isNoRoom(int error) { return error == ENOSPC || error == EDQUOT; }

unsigned long long freeBytes(const std::filesystem::path& folder) {
    struct statvfs vfs {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &vfs) != 0) return 0;
    return static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize;
}

[[noreturn]] void failNoRoom(const std::string& what, std::size_t needed,
                             const std::filesystem::path& folder) {
    throw FileError("磁碟空間不足" + what + "(需要 " + std::to_string(needed) + " 位元組,只剩 " +
                    std::to_string(freeBytes(folder)) + " 位元組)");
}

// The real file behind a symbolic link, so that replacing keeps the link.
std::filesystem::path resolveTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec)) return file;
    auto target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

// ".<name>.tmp<pid>_<n>_<attempt>": the writer's process is in the name.
constexpr std::string_view kTempMark = ".tmp";

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + std::string(kTempMark) +
                       std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
                       std::to_string(attempt);
    return target.parent_path() / name;
}

// The writer's process of a temporary name for `target` (any target when empty); none when the
// name is no temporary file of ours.
std::optional<pid_t> temporaryWriter(std::string_view name, std::string_view target) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    const std::size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark < 2) return std::nullopt;
    if (!target.empty() && name.substr(1, mark - 1) != target) return std::nullopt;
    std::string_view rest = name.substr(mark + kTempMark.size());
    long long numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), numbers[i]);
        if (ec != std::errc() || end == rest.data()) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (i < 2) {
            if (rest.empty() || rest.front() != '_') return std::nullopt;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty() || numbers[0] <= 0) return std::nullopt;
    return static_cast<pid_t>(numbers[0]);
}

bool processRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A regular file we may write, or none at all; throws otherwise.
std::optional<struct stat> writableTarget(const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    if (!S_ISREG(st.st_mode)) throw FileError(kNotRegular);
    // Root passes every permission check; a file nobody may write is read-only for root too.
    if ((st.st_mode & 0222) == 0) throw FileError(kReadOnly);
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) {
        if (errno == EACCES || errno == EPERM) throw FileError(kReadOnly);
        fail(errno);
    }
    ::close(probe);
    return st;
}

// The folder cannot take a second file: the new content goes into the file itself. Space for
// it is reserved before the first byte changes, and a failed write puts the old bytes back.
void rewriteInPlace(const std::filesystem::path& target, std::string_view bytes) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(errno);
    Descriptor guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) throw FileError(kNotRegular);

    std::string old;
    old.resize(static_cast<std::size_t>(st.st_size));
    for (std::size_t got = 0; got < old.size();) {
        const ssize_t n = ::pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(errno);
        if (n == 0) {
            old.resize(got);
            break;
        }
        got += static_cast<std::size_t>(n);
    }
#ifdef FALLOC_FL_KEEP_SIZE
    if (bytes.size() > old.size()) {
        // Reserve without growing the file, so its content stays exactly the old one meanwhile.
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            isNoRoom(errno))
            failNoRoom(",放不下新內容", bytes.size() - old.size(), target.parent_path());
    }
#endif
    int error = pwriteAll(fd, bytes, 0);
    if (!error && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (!error) return;

    const bool restored = pwriteAll(fd, old, 0) == 0 &&
                          ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 && ::fsync(fd) == 0;
    std::string reason = isNoRoom(error) ? "磁碟空間不足,放不下新內容" : reasonOf(error);
    throw FileError(reason + (restored ? "" : ";舊內容也無法放回"));
}

// A large block about to be filled: its faults come 2 MB at a time where the kernel gives large
// pages on request, instead of one a 4 KB page.
void askForLargePages(std::string& block) {
    constexpr std::uintptr_t kLargePage = 2u << 20;
    if (block.capacity() < 4 * kLargePage) return;
    const auto data = reinterpret_cast<std::uintptr_t>(block.data());
    const std::uintptr_t begin = (data + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (data + block.capacity()) & ~(kLargePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file,
                                         std::uintmax_t maxBytes) {
    // Not blocking: opening a FIFO would otherwise wait for a writer that may never come.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    Descriptor guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) throw FileError(kNotRegular);
    const auto tooLarge = [&] {
        return FileError("檔案太大(超過 " + std::to_string(maxBytes) + " 位元組)");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) throw tooLarge();

    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
    askForLargePages(content);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read stops at the limit all the same.
        if (content.size() > maxBytes) throw tooLarge();
    }
    return content;
}

void givePagesBack(std::string& text, std::size_t from, std::size_t to) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto data = reinterpret_cast<std::uintptr_t>(text.data());
    // Clear of the allocator's own words at either end of the block.
    const std::uintptr_t begin = (data + std::max<std::size_t>(from, 64) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (data + std::min(to, text.capacity())) & ~(page - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void givePagesBack(std::string& text) {
    givePagesBack(text, 0, text.capacity());
    text.clear();
}

void giveFreeRoomBack() {
#if defined(__GLIBC__)
    (void)::malloc_trim(0);
#endif
}

void replaceFile(const std::filesystem::path& file, std::string_view bytes,
                 ReplaceOptions options) {
    const std::filesystem::path target = resolveTarget(file);
    const std::optional<struct stat> old = writableTarget(target);
    const std::filesystem::path folder = target.parent_path();
    removeStaleTemporaries(folder.empty() ? "." : folder, target.filename().string());

    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = temporaryName(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    options.privateToUser ? 0600 : 0666);
        if (fd >= 0 || errno == EEXIST) continue;
        if ((errno == EACCES || errno == EPERM) && old) {
            rewriteInPlace(target, bytes);
            return;
        }
        fail(errno);
    }
    if (fd < 0) fail(EEXIST);

    Descriptor guard(fd);
    // Held until the file is closed: a cleaner never takes a file that is being written.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    const auto giveUp = [&] {
        guard.close();
        ::unlink(temp.c_str());
    };
    if (old && old->st_uid != ::geteuid()) {
        if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Renaming would hand another user's file to us; it is written in place instead.
            giveUp();
            rewriteInPlace(target, bytes);
            return;
        }
    } else if (old && old->st_gid != ::getegid()) {
        // Only a member of the old group may hand the file to it; otherwise ours it stays.
        if (::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) errno = 0;
    }
    if ((old || options.privateToUser) &&
        ::fchmod(fd, options.privateToUser ? 0600 : old->st_mode & 07777) != 0) {
        // A copy with other rights than the old file must not take its place.
        const int error = errno;
        giveUp();
        fail(error);
    }

    int error = writeAll(fd, bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (!error && guard.close() != 0) error = errno;
    if (error) {
        giveUp();
        if (!isNoRoom(error)) fail(error);
        failNoRoom(old ? ",舊檔旁放不下新檔" : "", bytes.size(), folder);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        fail(error);
    }

    // The rename itself reaches the disk only with the folder synced; a failure here leaves a
    // complete file either way, so it is not reported.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

void appendToFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    struct stat dir {};
    const mode_t mode = ::stat(folder.c_str(), &dir) == 0 ? (dir.st_mode & 0666) : 0600;
    bool created = true;
    int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) fail(errno);
    Descriptor guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    if (!S_ISREG(st.st_mode)) throw FileError(kNotRegular);
    if (created) (void)::fchmod(fd, mode);  // the umask must not narrow it
    if (const int error = writeAll(fd, bytes)) fail(error);
    if (guard.close() != 0) fail(errno);
}

bool isStandardOutput(const std::filesystem::path& file) {
    struct stat named {
    }, out{};
    if (::stat(file.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return false;
    return named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

void makePrivateFolder(const std::filesystem::path& folder, bool tighten) {
    if (folder.empty()) return;
    std::error_code ec;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    if (errno != EEXIST) fail(errno);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) fail(errno);
    if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
    if (tighten && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        (void)::chmod(folder.c_str(), st.st_mode & 0700);
}

void removeStaleTemporaries(const std::filesystem::path& folder, std::string_view target) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto writer = temporaryWriter(name, target);
        if (!writer || *writer == ::getpid() || processRuns(*writer)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A writer on another machine sharing the folder still holds its lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

}  // namespace zuli::files
