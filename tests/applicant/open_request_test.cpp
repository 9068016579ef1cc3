// Which command lines mean "open this file": only a single parameter naming an existing
// application file; the launcher's parameters never do.

#include "applicant/open_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using zuli::applicant::FileToOpen;
namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder of real files, because the answer from FileToOpen depends on
// what is on disk as well as on the arguments.
class OpenRequest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("open_request_" + std::to_string(::getpid()));
        // This also creates dir_ itself, so it must come before the files are written.
        fs::create_directories(dir_ / "folder.QMR");
        for (const char* name : {"a.QMR", "b.wld", "c.Qmr", "notes.txt", "TEST"})
            std::ofstream(dir_ / name) << "x";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string at(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(OpenRequest, OnlyOneParameterNamingAnExistingApplicationFile) {
    struct Case {
        std::vector<std::string> params;
        bool opens;
    } cases[] = {
        {{}, false},
        {{at("a.QMR")}, true},
        {{at("b.wld")}, true},
        {{at("c.Qmr")}, true},
        {{at("missing.QMR")}, false},
        {{at("folder.QMR")}, false},  // a folder is no file
        {{at("notes.txt")}, false},
        {{at("TEST")}, false},  // a launcher's word that happens to name a file
        {{at("a.QMR"), at("b.wld")}, false},
        {{at("a.QMR"), "", "op", "", "", "QMR1121RP", "title", ""}, false},  // the launcher's eight
    };
    for (const Case& c : cases) {
        // Element 0 is the program, as in argv: the empty case still passes one argument, a single
        // file passes two.
        std::vector<std::string> args{"/usr/bin/QMR1121"};
        args.insert(args.end(), c.params.begin(), c.params.end());
        const auto file = FileToOpen(args);
        EXPECT_EQ(file.has_value(), c.opens) << (c.params.empty() ? "(none)" : c.params.front());
        // EXPECT_EQ lets the test go on after a mismatch, so an empty result must not be
        // dereferenced here.
        if (file && c.opens) {
            EXPECT_EQ(*file, c.params.front());
        }
    }
}

TEST_F(OpenRequest, RelativePathBecomesAbsolute) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const auto file = FileToOpen({"QMR1121", "./a.QMR"});
    // Restored before ASSERT_TRUE, which leaves the test on failure and would keep the process in
    // a folder TearDown removes.
    fs::current_path(before);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(fs::path(*file), dir_ / "a.QMR");
}

}  // namespace
