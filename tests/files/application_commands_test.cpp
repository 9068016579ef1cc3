/*
 * Drives saving, opening and clearing through ApplicationCommands and saveApplicationAs, with a
 * scripted form in place of the window and a temporary folder as the disk. A save goes from the
 * form through a check and a dialog callback to the application file and the applicant memory
 * file; the tests then compare the result code, the events shown and what lies in the folder. The
 * commands of one test share the fixture's memory_, so an applicant remembered by one call can be
 * recalled by the next. Events pile up in f.ui, so a test clears it before the step whose events
 * it compares whole.
 */
#include "files/application_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/file_lock.h"
#include "files/ini_profile.h"

namespace zuli::files {
namespace {

using application::Control;
using application::Page;
using application::Scheme;
using application::testing::errorEvent;
using application::testing::focusEvent;
using application::testing::Form;
using application::testing::infoEvent;
using application::testing::statusEvent;
using application::testing::turnEvent;
using application::testing::UiEvent;
using testing::big5File;
using testing::filledApplication;
using testing::slurp;
using testing::spit;
using testing::TempDirTest;
namespace fs = std::filesystem;

// A fixed day keeps whatever the commands take from the clock the same on every run.
const calendar::FixedClock kClock({2024, 5, 7});

// QMR1121 looks for .QMR and QMR1122 for .WLD, ignoring letter case. The other scheme's extension
// does not count, so x.WLD becomes x.WLD.QMR under QMR1121. A name that holds its own extension
// comes back exactly as typed.
TEST(SchemeExtension, AppendedUnlessTheNameHoldsItAnywhere) {
    struct Case {
        Scheme scheme;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {Scheme::QMR1121, "/a/TWRPT000", "/a/TWRPT000.QMR"},
        {Scheme::QMR1121, "/a/x.qmr", "/a/x.qmr"},
        {Scheme::QMR1121, "/a/A.QMR.BAK", "/a/A.QMR.BAK"},
        {Scheme::QMR1121, "/a.qmr/x", "/a.qmr/x"},  // anywhere in the name, folders too
        {Scheme::QMR1121, "/a/x.WLD", "/a/x.WLD.QMR"},
        {Scheme::QMR1122, "/a/x", "/a/x.WLD"},
        {Scheme::QMR1122, "/a/x.wld", "/a/x.wld"},
        {Scheme::QMR1122, "/a/x.QMR", "/a/x.QMR.WLD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withSchemeExtension(c.name, c.scheme), c.result) << c.name;
}

class ApplicationCommandsTest : public TempDirTest {
  protected:
    // The base SetUp has to come first, because memory_ is built from dir_. Naming the memory file
    // does not create it; the tests that expect no such file after an unsuccessful save depend on
    // that.
    void SetUp() override {
        TempDirTest::SetUp();
        memory_ = ApplicantMemoryFile(dir_ / "QMR1121.ini");
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    ApplicantMemoryFile memory_{""};
};

TEST_F(ApplicationCommandsTest, SaveChecksAsksRemembersAndWrites) {
    auto holder = filledApplication(Scheme::QMR1121, 1);
    Form& f = *holder;
    ApplicationCommands commands(f.form, memory_, kClock);
    (void)f->setText(Control::HCodeBox2, "TW-SGS");
    f.ui.clear();

    std::vector<std::string> offered;
    // Keeps each suggestion for the comparison below and answers with a name that has no
    // extension, so the .QMR of the written file must come from the save itself.
    const auto dialog = [&](std::string_view suggested) -> std::optional<std::string> {
        offered.emplace_back(suggested);
        return path("case1");
    };
    EXPECT_EQ(commands.save(dialog), SaveResult::Saved);
    EXPECT_EQ(commands.save(dialog), SaveResult::Saved);
    // The first call is offered the default TWRPT000, the second the path chosen the first time,
    // still without the extension that was added for the disk.
    EXPECT_EQ(offered, (std::vector<std::string>{"TWRPT000", path("case1")}));
    EXPECT_EQ(IniProfile::load(path("case1.QMR")).read("APPLY_DATA", "COMPANYID"), "12345675");
    EXPECT_EQ(memory_.recall("12345675")->Company, "佐立電機股份有限公司");
    // Two saves under one applicant number leave a single entry: the second replaces the first
    // instead of raising the count to 2.
    EXPECT_EQ(IniProfile::load(memory_.file()).read("DATA_COUNT", "Total"), "1");
    EXPECT_EQ(f.ui.shown(), (std::vector<UiEvent>{infoEvent("儲存完畢!"), infoEvent("儲存完畢!")}));
    EXPECT_EQ(f->text(Control::HCodeBox2), "");
}

TEST_F(ApplicationCommandsTest, AFailedCheckOrACancelledDialogWritesNothing) {
    Form f(Scheme::QMR1121);  // empty: the check fails
    ApplicationCommands commands(f.form, memory_, kClock);
    bool asked = false;
    EXPECT_EQ(commands.save([&](std::string_view) -> std::optional<std::string> {
        asked = true;
        return path("x");
    }),
              SaveResult::CheckFailed);
    // The check runs before the dialog, so nobody is asked to name an application that cannot be
    // saved yet.
    EXPECT_FALSE(asked);
    EXPECT_FALSE(f.ui.shown().empty());  // the check's own message

    auto holder = filledApplication(Scheme::QMR1121, 1);
    ApplicationCommands ok(holder->form, memory_, kClock);
    EXPECT_EQ(ok.save([](std::string_view) { return std::optional<std::string>(); }),
              SaveResult::Cancelled);
    // A cancelled dialog must not become the next suggestion.
    EXPECT_EQ(ok.suggestedName(), "TWRPT000");
    EXPECT_FALSE(fs::exists(memory_.file()));
    // An empty folder also rules out leftover lock or temporary files, not just the two named
    // ones.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

TEST_F(ApplicationCommandsTest, AnUnstorableTextTouchesNeitherMemoryNorFile) {
    auto holder = filledApplication(Scheme::QMR1121, 1);
    Form& f = *holder;
    // These four bytes are the UTF-8 form of U+20000, a character outside the Basic Multilingual
    // Plane that Big5 has no code for.
    f->record().setText(Control::Edit3, "王大\xF0\xA0\x80\x80");
    f.ui.clear();
    EXPECT_EQ(saveApplicationAs(f.form, path("a"), &memory_), SaveResult::Refused);
    EXPECT_EQ(
        f.ui.shown(),
        (std::vector<UiEvent>{
            errorEvent("「負責人」中的「\xF0\xA0\x80\x80」無法以 Big5 碼儲存,請修改後再存檔!"),
            turnEvent(Page::TabSheet14), focusEvent(Control::Edit3)}));
    // The refusal has to come before the memory is updated; otherwise an applicant would be
    // remembered from an application that was never stored.
    EXPECT_FALSE(fs::exists(memory_.file()));
    EXPECT_FALSE(fs::exists(path("a.QMR")));
}

TEST_F(ApplicationCommandsTest, AMemoryThatCannotBeUpdatedDoesNotStopTheSave) {
    const std::string broken = big5File("[DATA_COUNT]\nTotal=x\n");
    const std::string busy = big5File("[DATA_COUNT]\nTotal=0\n");
    struct Case {
        const char* name;
        // A reference, so the strings broken and busy above must outlive the table.
        const std::string& memory;
        bool locked;  // another program holds the memory's lock
        std::string reason;
    };
    const Case cases[] = {
        {"count that is no number", broken, false,
         "申請人資料記憶檔 " + memory_.file().string() +
             " 的筆數 [DATA_COUNT] Total=x 不是數字,請修正或移除該檔案!"},
        {"lock held by another program", busy, true,
         "申請人資料記憶檔 " + memory_.file().string() +
             " 正由另一個程式使用中,等候 0.2 秒後仍無法更新!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("a.QMR"));
        spit(memory_.file(), c.memory);
        std::optional<FileLock> held;
        // The lock is a file beside the memory file with .lock added to its name. It is held until
        // the end of the loop body, so the save waits out the 200 ms set below, which the message
        // gives as 0.2 秒.
        if (c.locked) held.emplace(fs::path(memory_.file().string() + ".lock"));
        memory_.setLockWait(std::chrono::milliseconds(200));
        auto holder = filledApplication(Scheme::QMR1121, 1);
        Form& f = *holder;
        f.ui.clear();
        EXPECT_EQ(saveApplicationAs(f.form, path("a"), &memory_), SaveResult::SavedNotRemembered);
        // The application is stored first and reported as stored; the memory's failure follows as
        // a second box and changes only the result code.
        EXPECT_EQ(f.ui.shown(), (std::vector<UiEvent>{
                                    infoEvent("儲存完畢!"),
                                    errorEvent("申請書已儲存,但申請人資料未能記憶: " + c.reason)}));
        EXPECT_EQ(IniProfile::load(path("a.QMR")).read("APPLY_DATA", "COMPANYID"), "12345675");
        EXPECT_EQ(slurp(memory_.file()), c.memory);
    }
}

TEST_F(ApplicationCommandsTest, TypingARememberedNumberFillsTheApplicant) {
    memory_.remember(
        {"佐立電機", "台北市", "王大明", "12345675", "李小華", "(02)1", "(02)2", "w@x.tw"},
        "12345675");
    Form f(Scheme::QMR1121);
    ApplicationCommands commands(f.form, memory_, kClock);
    (void)f->edit(Control::Edit3, "別人");
    (void)f->edit(Control::Edit41, "1234567");
    // Seven digits match no remembered number, so nothing is filled in until the eighth is typed.
    EXPECT_EQ(f->text(Control::Edit3), "別人");
    (void)f->edit(Control::Edit41, "12345675");
    EXPECT_EQ(f->text(Control::Edit1), "佐立電機");
    EXPECT_EQ(f->text(Control::Edit3), "別人");  // typed, and not to be replaced ("否")
    EXPECT_EQ(f->text(Control::Edit7), "w@x.tw");
}

TEST_F(ApplicationCommandsTest, OpenEmptiesTheStatusThenReads) {
    spit(path("a.QMR"), big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[APPLY_DATA]"
                                 "\nNAMECHINESE=新公司\n[PRODUCET_DATA]\nMODULE=1\n"));
    Form f(Scheme::QMR1121);
    ApplicationCommands commands(f.form, memory_, kClock);
    f->showStatus("舊訊息");
    f.ui.clear();
    EXPECT_EQ(commands.open([] { return std::optional<std::string>(); }).result,
              ReadResult::NoName);
    // Even a cancelled dialog empties the old status. The test reads events here because shown()
    // leaves status texts out.
    EXPECT_EQ(f.ui.events, std::vector<UiEvent>{statusEvent("")});
    const ReadOutcome read =
        commands.open([&] { return std::optional<std::string>(path("a.QMR")); });
    EXPECT_EQ(read.result, ReadResult::Read);
    EXPECT_EQ(f->text(Control::Edit1), "新公司");
    EXPECT_EQ(f->statusText(), "讀取完畢!");

    EXPECT_EQ(commands.clear(), application::Flow::Go);
    EXPECT_EQ(f->text(Control::Edit1), "");
    // Clearing puts the institution back to its default choice instead of emptying it like the
    // text fields.
    EXPECT_EQ(f->text(Control::HiComboBox1), "財團法人台灣電子檢驗中心");
}

}  // namespace
}  // namespace zuli::files
