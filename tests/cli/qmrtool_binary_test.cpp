// The built tool as a user runs it: which shared libraries it and its modules need, and print,
// user and import through the modules, found beside the tool or missing.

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

fs::path moduleNamed(const std::string& name) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(ZULI_BINARY_DIR) / "src"))
        if (e.path().filename() == name) return e.path();
    return {};
}

// Only the entry point leaves a module; our libraries' symbols stay inside it.
void expectOnlyExport(const fs::path& module, const std::string& entry) {
    const Outcome symbols = shell("nm -D --defined-only " + quoted(module));
    ASSERT_EQ(symbols.code, 0) << symbols.output;
    EXPECT_NE(symbols.output.find(entry), std::string::npos) << symbols.output;
    EXPECT_EQ(symbols.output.find("zuli4"), std::string::npos) << symbols.output;
}

class QmrtoolBinaryTest : public zuli::files::testing::TempDirTest {};

TEST_F(QmrtoolBinaryTest, ToolNeedsOnlyIcuAndTheRuntimeAndEachModuleItsOwnLibraries) {
    // check, dump and convert start without Qt, SQLite, PostgreSQL or libsodium.
    const std::vector<std::string> tool = needed(kTool);
    ASSERT_FALSE(tool.empty());
    for (const auto& name : tool) {
        bool allowed = false;
        // ICU and the runtime; the sanitizer build adds its own runtimes.
        for (const char* prefix : {"libicu", "libstdc++.", "libgcc_s.", "libc.", "libm.",
                                   "ld-linux", "libasan.", "libubsan."})
            allowed = allowed || name.rfind(prefix, 0) == 0;
        EXPECT_TRUE(allowed) << "qmrtool needs " << name;
    }

    const fs::path printModule = moduleNamed("qmrtool-print.so");
    ASSERT_FALSE(printModule.empty());
    const std::vector<std::string> print = needed(printModule);
    EXPECT_TRUE(needs(print, "libQt6Gui"));
    for (const char* unwanted :
         {"libQt6Widgets", "libQt6PrintSupport", "libpq", "libsqlite3", "libsodium"})
        EXPECT_FALSE(needs(print, unwanted)) << unwanted;
    expectOnlyExport(printModule, "zuli_qmrtool_print_v1");

    const fs::path dataModule = moduleNamed("qmrtool-data.so");
    ASSERT_FALSE(dataModule.empty());
    EXPECT_EQ(dataModule.parent_path(), printModule.parent_path());
    const std::vector<std::string> data = needed(dataModule);
    for (const char* wanted : {"libsqlite3", "libsodium"})
        EXPECT_TRUE(needs(data, wanted)) << wanted;
    EXPECT_FALSE(needs(data, "libpq"));  // loaded when a server is first talked to
    EXPECT_FALSE(needs(data, "libQt6"));
    expectOnlyExport(dataModule, "zuli_qmrtool_data_v1");
}

// What only talking to the intake service needs is loaded when it is first talked to: the
// applicant's window and the tool's intake module start without libcurl and the libraries it
// brings, and the window without a network library at all.
TEST_F(QmrtoolBinaryTest, TheWindowAndTheIntakeModuleStartWithoutLibcurl) {
    const fs::path window = fs::path(ZULI_BINARY_DIR) / "src/applicant/QMR1121";
    ASSERT_TRUE(fs::exists(window));
    const std::vector<std::string> w = needed(window);
    ASSERT_FALSE(w.empty());
    for (const char* unwanted : {"libcurl", "libQt6Network", "libssl", "libgnutls", "libldap"})
        EXPECT_FALSE(needs(w, unwanted)) << unwanted;
    const fs::path intakeModule = moduleNamed("qmrtool-intake.so");
    ASSERT_FALSE(intakeModule.empty());
    EXPECT_FALSE(needs(needed(intakeModule), "libcurl"));
}

// The window starts without what only a command of the user needs: the print preview's
// QtPrintSupport and the keyring's qtkeychain come with its modules, and it holds no data.
TEST_F(QmrtoolBinaryTest, TheWindowStartsWithoutPrintingKeyringOrDatabaseLibraries) {
#if defined(__SANITIZE_ADDRESS__)
    // The compiler links a sanitizer build without --as-needed: every library named is needed.
    GTEST_SKIP() << "a sanitizer build keeps every library on its link line";
#endif
    const fs::path window = fs::path(ZULI_BINARY_DIR) / "src/applicant/QMR1121";
    const std::vector<std::string> w = needed(window);
    ASSERT_FALSE(w.empty());
    for (const char* unwanted : {"libQt6PrintSupport", "libqt6keychain", "libsqlite3", "libsodium"})
        EXPECT_FALSE(needs(w, unwanted)) << unwanted;

    const fs::path preview = moduleNamed("qmr-preview.so");
    const fs::path keyring = moduleNamed("qmr-keyring.so");
    ASSERT_FALSE(preview.empty());
    ASSERT_FALSE(keyring.empty());
    EXPECT_EQ(preview.parent_path(), keyring.parent_path());
    EXPECT_TRUE(needs(needed(preview), "libQt6PrintSupport"));
    EXPECT_TRUE(needs(needed(keyring), "libqt6keychain"));
    expectOnlyExport(preview, "zuli_window_preview_v1");
    expectOnlyExport(keyring, "zuli_window_keyring_v1");
}

TEST_F(QmrtoolBinaryTest, PrintUserAndImportThroughTheModulesAndWithoutThem) {
    const fs::path file = fs::path(ZULI_TEST_DATA) / "files/complete.QMR";
    const fs::path pdf = dir_ / "out.pdf";
    const Outcome printed = shell(quoted(kTool) + " print " + quoted(file) + " -o " + quoted(pdf) +
                                  " --today 20240507");
    ASSERT_EQ(printed.code, 0) << printed.output;
    EXPECT_EQ(printed.output, "");
    EXPECT_EQ(shell("pdfinfo " + quoted(pdf) + " | grep -c '^Pages: *[1-9]'").output, "1\n");

    // The password comes as standard input's first line, standard input being no terminal.
    const fs::path users = dir_ / "users.db";
    const Outcome added = shell("echo pw | " + quoted(kTool) + " user add amy --db " +
                                quoted(users) + " --rights qm");
    EXPECT_EQ(added.code, 0) << added.output;
    EXPECT_EQ(added.output, "");
    const Outcome listed = shell(quoted(kTool) + " user list --db " + quoted(users));
    EXPECT_EQ(listed.code, 0) << listed.output;
    EXPECT_EQ(listed.output, "amy\t-m-q\n");

    const fs::path reg = dir_ / "register.db";
    const Outcome imported =
        shell(quoted(kTool) + " import " + quoted(file) + " --db " + quoted(reg));
    EXPECT_EQ(imported.code, 0) << imported.output;
    EXPECT_EQ(imported.output.rfind(file.string() + ": ", 0), 0u) << imported.output;
    const std::string receipt = imported.output.substr(file.string().size() + 2, 12);
    const Outcome exported = shell(quoted(kTool) + " export " + receipt + " -o - --db " +
                                   quoted(reg) + " | cmp - " + quoted(file));
    EXPECT_EQ(exported.code, 0) << exported.output;

    // A copy of the tool without its modules still checks, but cannot print nor reach data.
    const fs::path lone = dir_ / "qmrtool";
    fs::copy_file(kTool, lone);
    EXPECT_EQ(shell(quoted(lone) + " check " + quoted(file) + " --today 20240507").code, 0);
    struct Case {
        std::string args, message;
    };
    const std::vector<Case> missing{
        {" print " + quoted(file) + " -o " + quoted(pdf), "qmrtool: print is not available"},
        {" user list --db " + quoted(users), "qmrtool: user is not available"},
        {" import " + quoted(file) + " --db " + quoted(reg), "qmrtool: import is not available"},
        {" export " + receipt + " -o - --db " + quoted(reg), "qmrtool: export is not available"},
    };
    for (const auto& c : missing) {
        const Outcome r = shell(quoted(lone) + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(QmrtoolBinaryTest, OutputThatCannotBeWrittenIsAnErrorOfEveryCommand) {
    const fs::path file = fs::path(ZULI_TEST_DATA) / "files/complete.QMR";
    const fs::path reg = dir_ / "register.db";
    const Outcome in = shell(quoted(kTool) + " import " + quoted(file) + " --db " + quoted(reg));
    ASSERT_EQ(in.code, 0) << in.output;
    const std::string receipt = in.output.substr(in.output.rfind(' ') + 1, 12);
    struct Case {
        std::string args, message;
    };
    const std::vector<Case> cases{
        {" dump " + quoted(file), "qmrtool: cannot write to standard output: No space left"},
        {" --help", "qmrtool: cannot write to standard output"},
        {" import " + quoted(dir_ / "missing.QMR") + " --db " + quoted(reg),
         "its lines could not be written to standard output: No space left"},
        {" export " + receipt + " -o - --db " + quoted(reg),
         "qmrtool export: cannot write to standard output: No space left"},
    };
    for (const Case& c : cases) {
        // Standard output to a full disk, standard error (of the group) into the pipe.
        const Outcome r = shell("{ " + quoted(kTool) + c.args + " >/dev/full; }");
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

}  // namespace
