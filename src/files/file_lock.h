#pragma once
// An exclusive lock between running copies of the program, held on a lock file for as long as
// the object lives. POSIX flock here; a port to another system rewrites file_lock.cpp only.

#include <filesystem>

namespace zuli::files {

class FileLock {
  public:
    // Creates the lock file when missing and waits until the lock is ours. Throws FileError
    // (platform_file.h) when the lock file cannot be opened or locked.
    explicit FileLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace zuli::files
