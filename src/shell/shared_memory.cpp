/*
 * Ties a named shared block to an object's lifetime: the constructor opens and then maps it, and
 * Release unmaps and then closes it. The name is not unlinked here, so the block can outlast the
 * object.
 */
#include "shell/shared_memory.h"

#include "shell/platform.h"

namespace zuli::shell {

TSharedMemory::TSharedMemory(std::string name, std::size_t size)
    : name_(std::move(name)), size_(size) {
    handle_ = platform::openSharedObject(name_, size_);
    if (handle_ < 0) throw SharedMemoryError(kShmCreateError);
    memory_ = platform::mapShared(handle_, size_);
    if (!memory_) {
        // The destructor does not run after a constructor throws, so the descriptor is closed
        // here.
        platform::closeShared(handle_);
        handle_ = -1;
        throw SharedMemoryError(kShmMapError);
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
    // The fields are cleared before anything can throw, so a second Release finds nothing to do.
    void* memory = memory_;
    const int handle = handle_;
    memory_ = nullptr;
    handle_ = -1;
    bool unmapped = true;
    if (memory) unmapped = platform::unmapShared(memory, size_);
    const bool closed = handle < 0 || platform::closeShared(handle);
    if (!unmapped) throw SharedMemoryError(kShmUnmapError);
    if (!closed) throw SharedMemoryError(kShmCloseError);
}

}  // namespace zuli::shell
