// The file layer's system calls on the cases that hurt: things that are no regular files, huge
// files, read-only files, files of another user, folders we may not write, a full medium, the
// leftovers of killed writers and the rights of what we create.

#include "files/platform_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "../support/as_other_user.h"
#include "../support/child_process.h"
#include "file_fixture.h"

namespace zuli::files {
namespace {

using testing::slurp;
using testing::spit;
using testing::TempDirTest;
using testing::WithoutDacOverride;
namespace fs = std::filesystem;

class PlatformFileTest : public TempDirTest {
  protected:
    fs::path at(const std::string& name) const { return dir_ / name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A device node of our own that behaves like /dev/null (or /dev/zero), so that a fault can
    // never replace the machine's.
    fs::path device(const std::string& name, unsigned minor) const {
        const fs::path node = at(name);
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
        return node;
    }
    std::string message(const std::function<void()>& f) const {
        try {
            f();
        } catch (const FileError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(PlatformFileTest, ReadingRefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const fs::path zero = device("zero", 5);
    ASSERT_FALSE(zero.empty()) << "cannot make a device node";
    fs::create_directory(at("folder"));
    // Opening a FIFO that no one writes would wait for ever; /dev/zero would fill the memory.
    EXPECT_EQ(message([&] { (void)readWholeFile(at("fifo")); }), "不是一般檔案");
    EXPECT_EQ(message([&] { (void)readWholeFile(zero); }), "不是一般檔案");
    EXPECT_EQ(message([&] { (void)readWholeFile(at("folder")); }), "這是資料夾,不是檔案");
}

TEST_F(PlatformFileTest, ReadingRefusesAFileAboveTheLimitAndReadsOneAtIt) {
    const auto sized = [&](const std::string& name, std::uintmax_t size) {
        spit(at(name), "");
        fs::resize_file(at(name), size);  // sparse: costs no disk
        return at(name);
    };
    EXPECT_EQ(readWholeFile(sized("at", kMaxFileBytes))->size(), kMaxFileBytes);
    EXPECT_EQ(message([&] { (void)readWholeFile(sized("above", kMaxFileBytes + 1)); }),
              "檔案太大(超過 134217728 位元組)");
    EXPECT_EQ(message([&] { (void)readWholeFile(sized("small", 100), 99); }),
              "檔案太大(超過 99 位元組)");
}

// A block handed back before it is freed costs no memory from then on, whoever frees it.
TEST_F(PlatformFileTest, PagesGivenBackLeaveTheProcessAtOnce) {
    const auto resident = [] {
        std::ifstream statm("/proc/self/statm");
        std::size_t size = 0, pages = 0;
        statm >> size >> pages;
        return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    };
    constexpr std::size_t kBlock = 64u << 20, kPart = 16u << 20;
    std::string block(kBlock, 'x');
    const std::size_t filled = resident();
    // A part alone: its pages go, the bytes around it stay.
    givePagesBack(block, kPart + 100, 3 * kPart - 100);
    EXPECT_LT(resident() + 2 * kPart - (1u << 20), filled);
    EXPECT_GT(resident() + 2 * kPart + (1u << 20), filled);
    ASSERT_EQ(block.size(), kBlock);
    EXPECT_EQ(block.find_first_not_of('x'), block.find('\0'));
    EXPECT_GE(block.find('\0'), kPart + 100);
    EXPECT_EQ(block[2 * kPart], '\0');  // what was given back reads as zeros
    EXPECT_EQ(block.find_first_not_of('x', 3 * kPart - 100), std::string::npos);
    givePagesBack(block);
    EXPECT_TRUE(block.empty());
    EXPECT_LT(resident() + kBlock - (1u << 20), filled);  // all but a page or two at the ends
    block.assign(1000, 'y');  // the block is still the string's, and usable
    EXPECT_EQ(block, std::string(1000, 'y'));
}

TEST_F(PlatformFileTest, ReplacingRefusesTargetsThatAreNoRegularFiles) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const fs::path null = device("null", 3);
    ASSERT_FALSE(null.empty()) << "cannot make a device node";
    fs::create_symlink(null, at("link-to-null"));
    for (const fs::path& target : {at("fifo"), null, at("link-to-null")}) {
        SCOPED_TRACE(target.filename().string());
        EXPECT_EQ(message([&] { replaceFile(target, "new"); }), "不是一般檔案");
    }
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_EQ(entries(), (std::vector<std::string>{"fifo", "link-to-null", "null"}));
}

TEST_F(PlatformFileTest, AReadOnlyFileIsRefusedForItsOwnerForRootAndForAnotherUser) {
    const std::string old = "old";
    spit(at("ro.QMR"), old);
    fs::permissions(at("ro.QMR"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::all);  // anyone could rename over it
    EXPECT_EQ(message([&] { replaceFile(at("ro.QMR"), "new"); }), "檔案為唯讀");  // root
    {
        WithoutDacOverride owner;
        ASSERT_TRUE(owner.active());
        EXPECT_EQ(message([&] { replaceFile(at("ro.QMR"), "new"); }), "檔案為唯讀");
    }
    EXPECT_EQ(asOtherUser([&] {
                  return message([&] { replaceFile(at("ro.QMR"), "new"); }) == "檔案為唯讀" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(slurp(at("ro.QMR")), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"ro.QMR"});
}

TEST_F(PlatformFileTest, TheNewFileKeepsTheOldOnesRightsAndOwner) {
    spit(at("user.QMR"), "old");
    ASSERT_EQ(::chown(at("user.QMR").c_str(), kOtherUser, kOtherGroup), 0);
    fs::permissions(at("user.QMR"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    replaceFile(at("user.QMR"), "saved by root");
    struct stat st {};
    ASSERT_EQ(::stat(at("user.QMR").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(slurp(at("user.QMR")), "saved by root");
}

TEST_F(PlatformFileTest, AnotherUserWritingOurSharedFileLeavesItOurs) {
    // A file everyone may write, in a folder everyone may write: renaming would make it theirs.
    spit(at("shared.QMR"), "old");
    fs::permissions(
        at("shared.QMR"),
        fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(dir_, fs::perms::all);
    EXPECT_EQ(asOtherUser([&] {
                  replaceFile(at("shared.QMR"), "written by nobody");
                  return 0;
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::stat(at("shared.QMR").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(slurp(at("shared.QMR")), "written by nobody");
    EXPECT_EQ(entries(), std::vector<std::string>{"shared.QMR"});
}

TEST_F(PlatformFileTest, InAnUnwritableFolderTheFileIsRewrittenInPlaceAndAFailurePutsTheOldBack) {
    const std::string old = "[VERSION]\r\nVer=1.0\r\n";
    spit(at("A.QMR"), old);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    WithoutDacOverride guard;
    ASSERT_TRUE(guard.active());

    // The disk refuses the write after 512 bytes, part-way through the new content.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string failed = message([&] { replaceFile(at("A.QMR"), std::string(2000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failed, "檔案太大");
    EXPECT_EQ(slurp(at("A.QMR")), old);

    replaceFile(at("A.QMR"), "short");
    EXPECT_EQ(slurp(at("A.QMR")), "short");
    replaceFile(at("A.QMR"), std::string(300, 'y'));
    EXPECT_EQ(slurp(at("A.QMR")), std::string(300, 'y'));
    EXPECT_EQ(entries(), std::vector<std::string>{"A.QMR"});
}

TEST_F(PlatformFileTest, ANearlyFullMediumSaysThatTheSecondCopyDoesNotFit) {
    // A 64 KiB medium of its own, in a mount namespace of a child so nothing else sees it.
    const std::string old(40000, 'o');
    ChildProcess child([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        spit(at("A.QMR"), old);
        const std::string got = message([&] { replaceFile(at("A.QMR"), std::string(30000, 'n')); });
        const bool said = got.rfind("磁碟空間不足,舊檔旁放不下新檔(需要 30000 位元組,", 0) == 0;
        const bool kept = slurp(at("A.QMR")) == old && std::distance(fs::directory_iterator(dir_),
                                                                     fs::directory_iterator()) == 1;
        // A small change still fits.
        replaceFile(at("small.QMR"), "fits");
        return said && kept && slurp(at("small.QMR")) == "fits" ? 0 : 1;
    });
    ASSERT_TRUE(child.started());
    const int rc = child.wait();
    if (rc == 77) GTEST_SKIP() << "cannot mount a small medium here";
    EXPECT_EQ(rc, 0);
}

TEST_F(PlatformFileTest, TemporaryFilesOfKilledWritersAreRemovedAtTheNextSave) {
    // A writer that is gone, and one that still runs.
    ChildProcess goneChild([] { return 0; });
    const pid_t gone = goneChild.pid();
    ASSERT_EQ(goneChild.wait(), 0);
    ChildProcess runningChild([] {
        ::pause();
        return 0;
    });
    const pid_t running = runningChild.pid();
    ASSERT_TRUE(runningChild.started());
    const std::string dead = ".A.QMR.tmp" + std::to_string(gone) + "_3_0";
    const std::string alive = ".A.QMR.tmp" + std::to_string(running) + "_0_0";
    const std::string otherFile = ".QMR1121.ini.tmp" + std::to_string(gone) + "_0_0";
    for (const auto& name : {dead, alive, otherFile, std::string(".A.QMR.tmpnot_a_pid")})
        spit(at(name), "partial");

    replaceFile(at("A.QMR"), "saved");
    EXPECT_EQ(entries(),
              (std::vector<std::string>{alive, ".A.QMR.tmpnot_a_pid", otherFile, "A.QMR"}));

    // At start the whole settings folder is swept; the running writer keeps its file.
    removeStaleTemporaries(dir_);
    EXPECT_EQ(entries(), (std::vector<std::string>{alive, ".A.QMR.tmpnot_a_pid", "A.QMR"}));
}

TEST_F(PlatformFileTest, WritersKilledMidSaveLeaveNothingAfterTheNextSave) {
    const std::string big(256 * 1024, 'x');  // long enough to be killed inside the write
    // Until a few kills have hit a save between its temporary file and the rename (each new
    // writer's save already sweeps what the one before left).
    int hits = 0;
    for (int round = 0; round < 400 && hits < 3; ++round) {
        ChildProcess writer([&] {
            for (;;) replaceFile(at("A.QMR"), big);
            return 0;
        });
        ASSERT_TRUE(writer.started());
        ::usleep(static_cast<useconds_t>(1000 + (round % 30) * 300));
        writer.kill();
        if (entries().size() > 1) ++hits;
    }
    ASSERT_GT(hits, 0) << "no writer was killed inside a save";
    replaceFile(at("A.QMR"), "saved");
    EXPECT_EQ(entries(), std::vector<std::string>{"A.QMR"});
    EXPECT_EQ(slurp(at("A.QMR")), "saved");
}

TEST_F(PlatformFileTest, AppendedFilesTakeTheRightsOfTheirFolder) {
    const mode_t oldMask = ::umask(0077);  // a narrow umask must not make a shared log private
    fs::create_directory(at("shared"));
    fs::permissions(at("shared"), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    makePrivateFolder(at("private"), false);
    appendToFile(at("shared") / "Action.Log", "one\r\n");
    appendToFile(at("shared") / "Action.Log", "two\r\n");
    appendToFile(at("private") / "Action.Log", "one\r\n");
    ::umask(oldMask);
    struct stat st {};
    ASSERT_EQ(::stat(at("shared/Action.Log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat(at("private/Action.Log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(slurp(at("shared/Action.Log")), "one\r\ntwo\r\n");

    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    EXPECT_NE(message([&] { appendToFile(at("fifo"), "x"); }), "no error");
}

TEST_F(PlatformFileTest, PrivateFoldersAndFiles) {
    makePrivateFolder(at("a/b/settings"), false);
    struct stat st {};
    ASSERT_EQ(::stat(at("a/b/settings").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    fs::create_directory(at("open"));
    fs::permissions(at("open"),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    makePrivateFolder(at("open"), false);  // someone else's choice: left alone
    ASSERT_EQ(::stat(at("open").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0744u);
    makePrivateFolder(at("open"), true);
    ASSERT_EQ(::stat(at("open").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    spit(at("wide.recovery"), "old");
    fs::permissions(at("wide.recovery"), fs::perms::all);
    replaceFile(at("wide.recovery"), "new", {.privateToUser = true});
    ASSERT_EQ(::stat(at("wide.recovery").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace zuli::files
