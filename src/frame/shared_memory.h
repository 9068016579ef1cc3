#pragma once
// A named block of shared memory, mapped writable while the object lives. The program itself
// neither reads nor writes it: the launcher looks for it.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace zuli::frame {

// The exact texts the launcher's programs have always shown.
inline constexpr const char* kShmCreateError = "Shared Memory Create File Mapping Error.";
inline constexpr const char* kShmMapError = "File Mapping Map View Error";
inline constexpr const char* kShmUnmapError = "TFilemapping Unmapviewoffile error";
inline constexpr const char* kShmCloseError = "TFileMapping close handle error";

// The block every program of the launcher holds. Shared-memory names are machine-wide here, so
// each user has a block of his own: the name followed by "." and the user's numeric id
// ("/Ostrel Execute Program Shared Mem.1000"), which that user's launcher derives the same way.
// It exists while at least one program of the user holds it; the last one removes it.
inline constexpr const char* kLauncherBlockName = "/Ostrel Execute Program Shared Mem";
inline constexpr std::size_t kLauncherBlockSize = 256;

// `base` "." the id of the user the process runs as.
std::string PerUserBlockName(const std::string& base = kLauncherBlockName);

class SharedMemoryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TSharedMemory {
  public:
    // Creates (or opens) the named block and maps it. Throws SharedMemoryError: the launcher's
    // fixed text, a blank and the system's reason.
    TSharedMemory(std::string name, std::size_t size);
    // Releases quietly; call Release() first to learn of a failure.
    ~TSharedMemory();
    TSharedMemory(const TSharedMemory&) = delete;
    TSharedMemory& operator=(const TSharedMemory&) = delete;

    // Unmaps and closes; a second call does nothing. Throws SharedMemoryError (the block counts
    // as released all the same).
    void Release();

    void* Memory() const { return memory_; }
    std::size_t Size() const { return size_; }
    const std::string& Name() const { return name_; }

  private:
    std::string name_;
    std::size_t size_;
    int handle_ = -1;
    void* memory_ = nullptr;
};

}  // namespace zuli::frame
