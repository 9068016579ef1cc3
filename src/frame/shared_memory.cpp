/*
 * Holds a named shared block for the lifetime of an object: the constructor opens and maps it, and
 * Release, also run by the destructor, undoes both.
 */
#include "frame/shared_memory.h"

#include <string>

#include "frame/platform.h"

namespace zuli::frame {

std::string PerUserBlockName(const std::string& base) {
    return base + "." + std::to_string(platform::userId());
}

TSharedMemory::TSharedMemory(std::string name, std::size_t size)
    : name_(std::move(name)), size_(size) {
    std::string reason;
    handle_ = platform::openSharedObject(name_, size_, reason);
    if (handle_ < 0) throw SharedMemoryError(std::string(kShmCreateError) + " " + reason);
    memory_ = platform::mapShared(handle_, size_, reason);
    if (!memory_) {
        // A constructor that throws gets no destructor call, so the handle must be closed here.
        platform::closeShared(handle_, name_);
        handle_ = -1;
        throw SharedMemoryError(std::string(kShmMapError) + " " + reason);
    }
}

TSharedMemory::~TSharedMemory() {
    try {
        Release();
    } catch (const SharedMemoryError&) {
        // Nothing to tell at this point; the system takes the block back with the process.
    }
}

void TSharedMemory::Release() {
    void* memory = memory_;
    const int handle = handle_;
    // Both fields are cleared before anything can fail, so a second call, such as the destructor's
    // after a throw, finds nothing to do.
    memory_ = nullptr;
    handle_ = -1;
    bool unmapped = true;
    if (memory) unmapped = platform::unmapShared(memory, size_);
    // The handle is closed even when unmapping failed; the unmap error is then the one reported.
    const bool closed = handle < 0 || platform::closeShared(handle, name_);
    if (!unmapped) throw SharedMemoryError(kShmUnmapError);
    if (!closed) throw SharedMemoryError(kShmCloseError);
}

}  // namespace zuli::frame
