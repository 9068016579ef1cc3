// The recent-files list: most recent first, eight at most, one place per file, missing files
// dropped.

#include "files/recent_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zuli::files {
namespace {

std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("/data/A" + std::to_string(i) + ".QMR");
    return out;
}

TEST(RecentFiles, MostRecentFirstEightAtMostOnePlacePerFile) {
    RecentFiles recent;
    for (const auto& f : names(1, 10)) recent.add(f);
    EXPECT_EQ(recent.files(), (std::vector<std::string>{
                                  "/data/A10.QMR", "/data/A9.QMR", "/data/A8.QMR", "/data/A7.QMR",
                                  "/data/A6.QMR", "/data/A5.QMR", "/data/A4.QMR", "/data/A3.QMR"}));
    // Opening a listed file again moves it to the front, under any spelling of its name.
    recent.add("/data/sub/../A5.QMR");
    recent.add("/data/./A8.QMR");
    EXPECT_EQ(recent.files(), (std::vector<std::string>{
                                  "/data/A8.QMR", "/data/A5.QMR", "/data/A10.QMR", "/data/A9.QMR",
                                  "/data/A7.QMR", "/data/A6.QMR", "/data/A4.QMR", "/data/A3.QMR"}));
    recent.add("");
    EXPECT_EQ(recent.files().size(), kRecentFileCount);

    EXPECT_TRUE(recent.remove("/data/A5.QMR"));
    EXPECT_FALSE(recent.remove("/data/A5.QMR"));
    EXPECT_EQ(recent.files().size(), 7u);
}

TEST(RecentFiles, StoredListsAreCleanedWhenRead) {
    // What an older or hand-edited settings file may hold.
    const RecentFiles recent({"/x/B.WLD", "", "/x/./B.WLD", "/x/C.WLD", "/x/1.WLD", "/x/2.WLD",
                              "/x/3.WLD", "/x/4.WLD", "/x/5.WLD", "/x/6.WLD", "/x/7.WLD"});
    EXPECT_EQ(recent.files(),
              (std::vector<std::string>{"/x/B.WLD", "/x/C.WLD", "/x/1.WLD", "/x/2.WLD", "/x/3.WLD",
                                        "/x/4.WLD", "/x/5.WLD", "/x/6.WLD"}));
    // A relative name is kept as an absolute one: the working folder may change.
    EXPECT_TRUE(std::filesystem::path(RecentFiles({"rel.QMR"}).files().front()).is_absolute());
}

TEST(RecentFiles, MissingFilesAreDroppedAndNamed) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("zuli_recent_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder.QMR");
    std::ofstream(dir / "here.QMR") << "[VERSION]\r\nVer=1.0\r\n";
    RecentFiles recent;
    for (const char* f : {"gone.QMR", "folder.QMR", "here.QMR"}) recent.add((dir / f).string());

    const auto missing = recent.dropMissing(recentFileExists);
    EXPECT_EQ(missing, (std::vector<std::string>{(dir / "folder.QMR").string(),
                                                 (dir / "gone.QMR").string()}));
    EXPECT_EQ(recent.files(), (std::vector<std::string>{(dir / "here.QMR").string()}));
    EXPECT_EQ(missingRecentFileMessage("/x/A.QMR"),
              "檔案不存在，已自最近使用的檔案中移除：/x/A.QMR");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zuli::files
