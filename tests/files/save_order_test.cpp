// The order in which a save reaches the disk, traced on the real system calls: the new bytes are
// synced before the rename puts them in the old file's place, and the folder after it. Only a
// crash would show the order wrong, so it is checked here, where fsync and rename of this test
// program stand in front of the C library's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/platform_file.h"

namespace {

std::vector<std::string>* trace = nullptr;

std::string pathOf(int fd) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("?");
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (trace) trace->push_back("fsync " + pathOf(fd));
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    if (trace) trace->push_back("fsync " + pathOf(fd));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (trace) trace->push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

namespace zuli::files {
namespace {

namespace fs = std::filesystem;

class SaveOrderTest : public testing::TempDirTest {
  protected:
    void TearDown() override {
        trace = nullptr;
        TempDirTest::TearDown();
    }
};

TEST_F(SaveOrderTest, TheNewBytesAreSyncedBeforeTheRenameAndTheFolderAfterIt) {
    const fs::path target = fs::canonical(dir_) / "A.QMR";
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over an old file" : "a new file");
        std::vector<std::string> calls;
        trace = &calls;
        replaceFile(target, replacing ? "second" : "first");
        trace = nullptr;

        ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
        const std::string renamed = calls[1];
        ASSERT_EQ(renamed.rfind("rename ", 0), 0u) << renamed;
        const std::string temp = renamed.substr(7, renamed.find(' ', 7) - 7);
        EXPECT_EQ(renamed, "rename " + temp + " " + target.string());
        EXPECT_EQ(calls[0], "fsync " + temp);
        EXPECT_EQ(calls[2], "fsync " + target.parent_path().string());
        EXPECT_EQ(testing::slurp(target), replacing ? "second" : "first");
    }
}

}  // namespace
}  // namespace zuli::files
