#include "files/platform_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace zuli::files {
namespace {

[[noreturn]] void fail(int error) { throw FileError(std::strerror(error)); }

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

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The real file behind a symbolic link, so that replacing keeps the link.
std::filesystem::path resolveTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec)) return file;
    auto target = std::filesystem::weakly_canonical(file, ec);
    return ec ? file : target;
}

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                       "_" + std::to_string(counter++) + "_" + std::to_string(attempt);
    return target.parent_path() / name;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail(errno);
    }
    Descriptor guard(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) fail(errno);
    if (S_ISDIR(st.st_mode)) fail(EISDIR);

    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    return content;
}

void replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path target = resolveTarget(file);

    std::filesystem::path temp;
    int fd = -1;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = temporaryName(target, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) fail(errno);
    }
    if (fd < 0) fail(EEXIST);

    Descriptor guard(fd);
    try {
        // The new file keeps the permissions of the one it replaces.
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
        writeAll(fd, bytes);
        if (::fsync(fd) != 0) fail(errno);
        if (guard.close() != 0) fail(errno);
        if (::rename(temp.c_str(), target.c_str()) != 0) fail(errno);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }

    // The rename itself reaches the disk only with the folder synced; a failure here leaves a
    // complete file either way, so it is not reported.
    std::filesystem::path folder = target.parent_path();
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace zuli::files
