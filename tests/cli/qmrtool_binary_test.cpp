// The built tool as a user runs it: which shared libraries it and its print module need, and
// print through the module, found beside the tool or missing.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../files/file_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTool = fs::path(ZULI_BINARY_DIR) / "src/cli/qmrtool";

struct Outcome {
    int code;
    std::string output;  // standard output and standard error
};

Outcome shell(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    std::string text;
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe.get())) text += buffer.data();
    const int status = pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The NEEDED entries of an ELF file, one name a line.
std::vector<std::string> needed(const fs::path& elf) {
    const Outcome r = shell("readelf -d " + quoted(elf));
    EXPECT_EQ(r.code, 0) << r.output;
    std::vector<std::string> names;
    const std::string tag = "Shared library: [";
    for (std::size_t at = 0; (at = r.output.find(tag, at)) != std::string::npos;) {
        at += tag.size();
        names.push_back(r.output.substr(at, r.output.find(']', at) - at));
    }
    return names;
}

bool needs(const std::vector<std::string>& names, const std::string& prefix) {
    for (const auto& n : names)
        if (n.rfind(prefix, 0) == 0) return true;
    return false;
}

fs::path printModule() {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(ZULI_BINARY_DIR) / "src"))
        if (e.path().filename() == "qmrtool-print.so") return e.path();
    return {};
}

class QmrtoolBinaryTest : public zuli::files::testing::TempDirTest {};

TEST_F(QmrtoolBinaryTest, ToolLinksNoQtAndPrintModuleOnlyQtGui) {
    const std::vector<std::string> tool = needed(kTool);
    ASSERT_FALSE(tool.empty());
    EXPECT_FALSE(needs(tool, "libQt6")) << "qmrtool links Qt";

    const fs::path module = printModule();
    ASSERT_FALSE(module.empty());
    const std::vector<std::string> print = needed(module);
    EXPECT_TRUE(needs(print, "libQt6Gui"));
    for (const char* unwanted : {"libQt6Widgets", "libQt6PrintSupport"})
        EXPECT_FALSE(needs(print, unwanted)) << unwanted;

    // Only the entry point leaves the module; our libraries' symbols stay inside it.
    const Outcome symbols = shell("nm -D --defined-only " + quoted(module));
    ASSERT_EQ(symbols.code, 0) << symbols.output;
    EXPECT_NE(symbols.output.find("zuli_qmrtool_print_v1"), std::string::npos);
    EXPECT_EQ(symbols.output.find("zuli4"), std::string::npos) << symbols.output;
}

TEST_F(QmrtoolBinaryTest, PrintThroughTheModuleAndWithoutIt) {
    const fs::path file = fs::path(ZULI_TEST_DATA) / "files/complete.QMR";
    const fs::path pdf = dir_ / "out.pdf";
    const Outcome printed = shell(quoted(kTool) + " print " + quoted(file) + " -o " + quoted(pdf) +
                              " --today 20240507");
    ASSERT_EQ(printed.code, 0) << printed.output;
    EXPECT_EQ(printed.output, "");
    EXPECT_EQ(shell("pdfinfo " + quoted(pdf) + " | grep -c '^Pages: *[1-9]'").output, "1\n");

    // A copy of the tool without its module still checks, but cannot print.
    const fs::path lone = dir_ / "qmrtool";
    fs::copy_file(kTool, lone);
    EXPECT_EQ(shell(quoted(lone) + " check " + quoted(file) + " --today 20240507").code, 0);
    const Outcome missing = shell(quoted(lone) + " print " + quoted(file) + " -o " + quoted(pdf));
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("qmrtool: print is not available"), std::string::npos)
        << missing.output;
}

}  // namespace
