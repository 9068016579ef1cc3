// The register's program is built on the frame alone: nothing of the applicant's program or of
// its pages is linked into it.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(RegisterProgram, LinksNothingOfTheApplicantsWindow) {
    const std::filesystem::path program =
        std::filesystem::path(ZULI_BINARY_DIR) / "src/register/qt/QMRREG";
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    const std::string command = "nm -C '" + program.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string symbols;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), int(buffer.size()), pipe.get())) symbols += buffer.data();
    ASSERT_EQ(pclose(pipe.release()), 0) << symbols;
    // The frame is there, so the listing is the program's own.
    EXPECT_NE(symbols.find("zuli::frame::TfmBase::"), std::string::npos);
    // Demangled names only: the sanitizer's own symbols carry mangled ones ("7TfmBase16...").
    for (const char* foreign : {"zuli::applicant::", "TfmBase1::", "FormView", "zuli::window::"})
        EXPECT_EQ(symbols.find(foreign), std::string::npos) << foreign;
}

}  // namespace
