// The launcher's shared block: created, sized, shared between mappings, released, and the exact
// messages of its failures.

#include "shell/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

using namespace zuli::shell;

namespace {

// The tests drive TSharedMemory through one POSIX shared memory name, then open that name
// themselves with shm_open to check size and mode from outside. The process id keeps concurrent
// test processes apart. Tests within one process share the name, so each must remove it on leaving
// or the next would find the old block.
std::string testName() { return "/zuli-shm-test-" + std::to_string(::getpid()); }

// Declared first in each test, so it is destroyed last, and also when a failed ASSERT returns
// early.
struct Unlink {
    ~Unlink() { ::shm_unlink(testName().c_str()); }
};

}  // namespace

TEST(SharedMemory, CreatesAWritableBlockThatOthersSee) {
    const Unlink cleanup;
    TSharedMemory first(testName(), kLauncherBlockSize);
    ASSERT_NE(first.Memory(), nullptr);
    // Six bytes: five letters and the terminating NUL that EXPECT_STREQ relies on.
    std::memcpy(first.Memory(), "hello", 6);

    const int fd = ::shm_open(testName().c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 256);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ::close(fd);

    TSharedMemory second(testName(), kLauncherBlockSize);
    EXPECT_STREQ(static_cast<const char*>(second.Memory()), "hello");

    first.Release();
    EXPECT_EQ(first.Memory(), nullptr);
    first.Release();  // a second release does nothing
    EXPECT_STREQ(static_cast<const char*>(second.Memory()), "hello");
}

TEST(SharedMemory, NeverShrinksALargerBlock) {
    const Unlink cleanup;
    { TSharedMemory big(testName(), 4096); }
    // The 4096-byte object outlives big's scope, so this request for 256 bytes meets an existing,
    // larger block.
    TSharedMemory small(testName(), kLauncherBlockSize);
    const int fd = ::shm_open(testName().c_str(), O_RDONLY, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 4096);
    ::close(fd);
}

TEST(SharedMemory, FailuresCarryTheLaunchersMessages) {
    const Unlink cleanup;
    try {
        TSharedMemory bad("/no/slashes/allowed", kLauncherBlockSize);
        FAIL() << "created";
    } catch (const SharedMemoryError& e) {
        EXPECT_STREQ(e.what(), "Shared Memory Create File Mapping Error.");
    }
    try {
        // The name is valid here, so the failure comes from mapping: mmap rejects a zero length.
        TSharedMemory empty(testName(), 0);  // nothing to map
        FAIL() << "mapped";
    } catch (const SharedMemoryError& e) {
        EXPECT_STREQ(e.what(), "File Mapping Map View Error");
    }
}
