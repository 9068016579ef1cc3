// The folder of the launcher's sockets: the runtime folder when it is private, else a folder of
// the user's own that no other user can make first.

#include "frame/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace zuli::frame::platform {
namespace {

namespace fs = std::filesystem;

class RuntimeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zuli_runtime_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
            const char* v = std::getenv(name);
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "tmp");
    }
    void TearDown() override {
        for (const auto& [name, v] : saved_)
            v ? (void)::setenv(name.c_str(), v->c_str(), 1) : (void)::unsetenv(name.c_str());
        fs::remove_all(dir_);
    }
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
    }
    fs::path dir_;
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(RuntimeFolderTest, APrivateRuntimeFolderIsTakenAsItIs) {
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    EXPECT_EQ(userRuntimeFolder(), dir_ / "run");
}

TEST_F(RuntimeFolderTest, WithoutOneTheUsersCacheFolderHoldsAPrivateFolder) {
    // What another user made first in the shared temporary folder plays no part.
    const fs::path planted = dir_ / "tmp" / ("zuli-runtime-" + std::to_string(::geteuid()));
    fs::create_directories(planted);
    ASSERT_EQ(::chown(planted.c_str(), 65534, 65534), 0);

    const auto folder = userRuntimeFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, dir_ / "home" / ".cache" / "zuli-runtime");
    EXPECT_EQ(mode(*folder), 0700u);
    EXPECT_EQ(userRuntimeFolder(), folder);  // found again by the next copy

    // A runtime folder others may enter, or one of another owner, is not used either.
    fs::create_directories(dir_ / "open");
    fs::permissions(dir_ / "open", fs::perms::all);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "open").c_str(), 1);
    EXPECT_EQ(userRuntimeFolder(), folder);
    ::setenv("XDG_RUNTIME_DIR", planted.c_str(), 1);
    EXPECT_EQ(userRuntimeFolder(), folder);

    // Nor is a folder of that name that another user owns.
    fs::remove_all(*folder);
    fs::create_directories(*folder);
    fs::permissions(*folder, fs::perms::owner_all);
    ASSERT_EQ(::chown(folder->c_str(), 65534, 65534), 0);
    EXPECT_FALSE(userRuntimeFolder());
}

}  // namespace
}  // namespace zuli::frame::platform
