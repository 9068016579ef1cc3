// The one settings folder: which folder it is, what lands in it, its rights, and the files of
// earlier versions moved over from ~/.config/zuli once.

#include "files/settings_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/recovery.h"

namespace zuli::files {
namespace {

using application::Scheme;
using testing::slurp;
using testing::spit;
namespace fs = std::filesystem;

// Sets the variables for the test and puts the old values back afterwards.
class Environment {
  public:
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class SettingsDirTest : public testing::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("ZULI_WINDIR", std::nullopt);
        env_.set("XDG_CONFIG_HOME", std::nullopt);
        env_.set("HOME", dir_.string());
    }
    fs::path folder() const { return dir_ / ".config" / "Vantor" / "zuli"; }
    fs::path old() const { return dir_ / ".config" / "zuli"; }
    static std::vector<std::string> names(const fs::path& folder) {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
    }
    Environment env_;
};

TEST_F(SettingsDirTest, OneFolderForEveryFileOfTheProgram) {
    // Without ZULI_WINDIR: the configuration folder of the organisation and the program.
    EXPECT_EQ(settingsDirectory(), folder());
    for (const fs::path& file : {GetIniPath(Scheme::QMR1121), GetIniPath(Scheme::QMR1122),
                                 recoveryFile(Scheme::QMR1121), recoveryFile(Scheme::QMR1122)})
        EXPECT_EQ(file.parent_path(), folder()) << file;
    EXPECT_EQ(GetIniPath(Scheme::QMR1122).filename(), "QMR1122.ini");
    EXPECT_EQ(recoveryFile(Scheme::QMR1121).filename(), "QMR1121.recovery");

    env_.set("XDG_CONFIG_HOME", "/home/u/.cfg");
    EXPECT_EQ(settingsDirectory(), fs::path("/home/u/.cfg/Vantor/zuli"));
    env_.set("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
    EXPECT_EQ(settingsDirectory(), folder());
    env_.set("ZULI_WINDIR", "/srv/windows");
    EXPECT_EQ(GetIniPath(Scheme::QMR1122), fs::path("/srv/windows/QMR1122.ini"));
    EXPECT_EQ(recoveryFile(Scheme::QMR1121), fs::path("/srv/windows/QMR1121.recovery"));
}

TEST_F(SettingsDirTest, FilesOfEarlierVersionsMoveOverOnce) {
    fs::create_directories(old());
    for (const char* name : {"QMR1121.ini", "QMR1122.ini", "QMR1121.ini.lock", "recent.ini",
                             "QMR1121.recovery", "QMR1122.recovery.damaged-1"})
        spit(old() / name, std::string("old ") + name);
    spit(old() / "notes.txt", "not ours");
    fs::create_directories(folder());
    spit(folder() / "QMR1122.ini", "newer");  // already written in the new place: it wins

    const std::vector<fs::path> moved = prepareSettingsDirectory();
    EXPECT_EQ(moved.size(), 5u);
    EXPECT_EQ(names(folder()), (std::vector<std::string>{
                                   "QMR1121.ini", "QMR1121.ini.lock", "QMR1121.recovery",
                                   "QMR1122.ini", "QMR1122.recovery.damaged-1", "recent.ini"}));
    EXPECT_EQ(slurp(folder() / "QMR1121.ini"), "old QMR1121.ini");
    EXPECT_EQ(slurp(folder() / "recent.ini"), "old recent.ini");
    EXPECT_EQ(slurp(folder() / "QMR1122.ini"), "newer");
    EXPECT_EQ(names(old()), (std::vector<std::string>{"QMR1122.ini", "notes.txt"}));
    EXPECT_EQ(mode(folder()), 0700u);

    // The next start finds nothing more to move; the new files are not touched.
    spit(folder() / "QMR1121.ini", "updated since");
    EXPECT_TRUE(prepareSettingsDirectory().empty());
    EXPECT_EQ(slurp(folder() / "QMR1121.ini"), "updated since");

    // With nothing of anyone's left in it the old folder goes.
    fs::remove(old() / "QMR1122.ini");
    fs::remove(old() / "notes.txt");
    EXPECT_TRUE(prepareSettingsDirectory().empty());
    EXPECT_FALSE(fs::exists(old()));
}

TEST_F(SettingsDirTest, TheFolderIsTheUsersAloneAndFreeOfKilledWritersLeftovers) {
    // Made by an earlier version with the umask's rights.
    fs::create_directories(folder());
    fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string left = ".QMR1121.ini.tmp" + std::to_string(gone) + "_0_0";
    spit(folder() / left, "partial");
    spit(folder() / "QMR1121.ini", "kept");

    (void)prepareSettingsDirectory();
    EXPECT_EQ(mode(folder()), 0700u);
    EXPECT_EQ(names(folder()), std::vector<std::string>{"QMR1121.ini"});

    // A folder named by ZULI_WINDIR is someone's choice: its rights stay, nothing is moved into it.
    const fs::path windir = dir_ / "windows";
    fs::create_directories(windir);
    fs::permissions(windir, fs::perms::all);
    fs::create_directories(old());
    spit(old() / "QMR1121.ini", "old");
    env_.set("ZULI_WINDIR", windir.string());
    EXPECT_TRUE(prepareSettingsDirectory().empty());
    EXPECT_EQ(mode(windir), 0777u);
    EXPECT_TRUE(names(windir).empty());
    EXPECT_TRUE(fs::exists(old() / "QMR1121.ini"));
}

}  // namespace
}  // namespace zuli::files
