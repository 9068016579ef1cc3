// The launcher's shared block: created, sized, shared between mappings, released, one per user,
// nothing left that blocks a later start, and the messages of its failures with their reasons.

#include "frame/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include "../support/as_other_user.h"
#include "../support/child_process.h"

using namespace zuli::frame;

namespace {

// Taken once: a child process must find the parent's name.
const std::string& testName() {
    static const std::string name = "/zuli-shm-test-" + std::to_string(::getpid());
    return name;
}

struct Unlink {
    ~Unlink() { ::shm_unlink(testName().c_str()); }
};

bool exists(const std::string& name) {
    const int fd = ::shm_open(name.c_str(), O_RDONLY, 0);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

}  // namespace

TEST(SharedMemory, CreatesAWritableBlockThatOthersSee) {
    const Unlink cleanup;
    TSharedMemory first(testName(), kLauncherBlockSize);
    ASSERT_NE(first.Memory(), nullptr);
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
    TSharedMemory big(testName(), 4096);
    TSharedMemory small(testName(), kLauncherBlockSize);
    const int fd = ::shm_open(testName().c_str(), O_RDONLY, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 4096);
    ::close(fd);
}

TEST(SharedMemory, TheLastHolderRemovesTheNameAndACrashedOneBlocksNothing) {
    const Unlink cleanup;
    {
        TSharedMemory first(testName(), kLauncherBlockSize);
        { TSharedMemory second(testName(), kLauncherBlockSize); }
        EXPECT_TRUE(exists(testName()));  // the first still holds it
    }
    EXPECT_FALSE(exists(testName()));

    // A copy killed while it holds the block leaves the name behind; the next start takes it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ChildProcess holder([&] {
        TSharedMemory held(testName(), kLauncherBlockSize);
        std::memcpy(held.Memory(), "left", 5);
        if (::write(ready[1], "x", 1) != 1) return 1;
        ::pause();
        return 0;
    });
    ASSERT_TRUE(holder.started());
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    holder.kill();
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(exists(testName()));
    {
        TSharedMemory next(testName(), kLauncherBlockSize);
        EXPECT_STREQ(static_cast<const char*>(next.Memory()),
                     "left");  // the launcher's content stays
    }
    EXPECT_FALSE(exists(testName()));
}

TEST(SharedMemory, EveryUserHasABlockOfHisOwnAtTheSameTime) {
    EXPECT_EQ(PerUserBlockName(),
              std::string(kLauncherBlockName) + "." + std::to_string(::geteuid()));
    const std::string ours = PerUserBlockName();
    const std::string theirs = std::string(kLauncherBlockName) + "." + std::to_string(kOtherUser);
    ::shm_unlink(ours.c_str());
    ::shm_unlink(theirs.c_str());

    TSharedMemory mine(ours, kLauncherBlockSize);
    // Another user starts while we run, and again after a copy of his was killed.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(asOtherUser([&] {
                      if (PerUserBlockName() != theirs) return 1;
                      TSharedMemory block(PerUserBlockName(), kLauncherBlockSize);
                      if (run == 0) ::raise(SIGKILL);
                      return 0;
                  }),
                  run == 0 ? 254 : 0);
    }
    EXPECT_FALSE(exists(theirs));
    EXPECT_TRUE(exists(ours));
}

TEST(SharedMemory, FailuresCarryTheLaunchersMessagesAndTheReason) {
    const Unlink cleanup;
    const auto message = [](const std::string& name, std::size_t size) -> std::string {
        try {
            TSharedMemory block(name, size);
        } catch (const SharedMemoryError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message("/no/slashes/allowed", kLauncherBlockSize),
              "Shared Memory Create File Mapping Error. Invalid argument");
    EXPECT_EQ(message(testName(), 0),
              "File Mapping Map View Error Invalid argument");  // nothing to map

    // A block planted under our name by another user is not used.
    ASSERT_EQ(asOtherUser([&] {
                  const int fd = ::shm_open(testName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
                  if (fd < 0) return 1;
                  (void)::fchmod(fd, 0666);
                  ::close(fd);
                  return 0;
              }),
              0);
    EXPECT_EQ(message(testName(), kLauncherBlockSize),
              "Shared Memory Create File Mapping Error. the block " + testName() +
                  " belongs to user " + std::to_string(kOtherUser));
}
