#pragma once
// An exclusive lock between running copies of the program, held on a lock file for as long as
// the object lives. POSIX flock here; a port to another system rewrites file_lock.cpp only.

#include <chrono>
#include <filesystem>

namespace zuli::files {

// How long an update waits for another copy to finish with the file.
inline constexpr std::chrono::milliseconds kLockWait{5000};

class FileLock {
  public:
    // Creates the lock file when missing (0644: it holds nothing, and other users sharing the
    // folder must be able to open it) and waits until the lock is ours. The lock file is only
    // read, so one made by another user locks as well. Throws LockTimeout after `wait`, and
    // FileError (platform_file.h) when the lock file cannot be opened or locked.
    explicit FileLock(const std::filesystem::path& lockFile,
                      std::chrono::milliseconds wait = kLockWait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace zuli::files
