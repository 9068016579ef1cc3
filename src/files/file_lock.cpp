/*
 * Takes an exclusive flock in the constructor by polling and gives it up in the destructor. The
 * object owns the descriptor, and a constructor that throws leaves none open.
 */
#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "files/platform_file.h"

namespace zuli::files {

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
    fd_ = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        (void)::fchmod(fd_, 0644);  // whatever the umask says
    } else if (errno == EEXIST) {
        // The file exists already, so it is opened as it is, its mode untouched.
        fd_ = ::open(lockFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd_ < 0) throw FileError(std::strerror(errno));
    const auto until = std::chrono::steady_clock::now() + wait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // A signal cut the call short; try again at once.
        if (error == EINTR) continue;
        // The deadline is looked at only after a failed try, so a wait of zero still tries once.
        if (error == EWOULDBLOCK && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        ::close(fd_);
        if (error == EWOULDBLOCK) throw LockTimeout("locked by another program");
        throw FileError(std::strerror(error));
    }
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock.
    ::close(fd_);
}

}  // namespace zuli::files
