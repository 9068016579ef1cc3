#include "cli/heap_tuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace zuli::cli {

// A command reads a file of megabytes once into fresh memory, and a fault a 4 KB page costs
// more than the reading: keep large blocks in the heap (freed ones are used again rather than
// given back and faulted in anew), grow it in large steps, and let the kernel back it with huge
// pages where it does so on request.
void tuneHeap() {
    constexpr int kLarge = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kLarge);
    mallopt(M_TRIM_THRESHOLD, 2 * kLarge);
    mallopt(M_TOP_PAD, kLarge);
    // A block that makes the heap grow by itself and the pad; freed, it stays as room.
    void* room = std::malloc(kLarge / 2);
    const auto page = static_cast<std::uintptr_t>(2 << 20);
    const auto begin = (reinterpret_cast<std::uintptr_t>(room) + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(page - 1);
    // Only where the block came from that heap (not, say, from a sanitizer's allocator).
    const auto top = reinterpret_cast<std::uintptr_t>(room) + kLarge / 2;
    if (room && end > begin && top <= reinterpret_cast<std::uintptr_t>(sbrk(0)) &&
        end - begin <= 4u * kLarge)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(room);
}

}  // namespace zuli::cli
