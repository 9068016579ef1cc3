/*
 * Checks the file that remembers applicants by registration number, so that their particulars can
 * be filled in again. The file is an INI profile in Big5: [DATA_COUNT] Total holds the number of
 * entries, and each entry n has a section APPLY_DATAn. remember() updates the entry with the same
 * number or appends one and raises the count; recall() reads it back. Both depend on the count, so
 * several tests damage it. Writers in different processes take turns through a lock file beside
 * the memory, its name plus ".lock".
 */
#include "files/applicant_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/as_other_user.h"
#include "../support/child_process.h"
#include "file_fixture.h"
#include "files/file_lock.h"
#include "files/ini_profile.h"

namespace zuli::files {
namespace {

using application::ApplicantParticulars;
using testing::big5File;
using testing::fileText;
using testing::slurp;
using testing::spit;
using testing::TempDirTest;
namespace fs = std::filesystem;

// The values follow the order of the struct's fields, which is also the order of the keys in the
// file. Tests vary the number, which identifies the entry, and the telephone, which shows an
// update.
ApplicantParticulars applicant(const std::string& regno, const std::string& tel = "(02)2345-6789") {
    return {"佐立電機", "台北市", "王大明",        regno,
            "李小華",   tel,      "(02)2345-6780", "wang@example.tw"};
}

class ApplicantMemoryTest : public TempDirTest {
  protected:
    // Lies in the test's temporary folder and is not created here, so a test can start without a
    // file.
    fs::path file() const { return dir_ / "QMR1121.ini"; }
};

// The same number saved twice keeps one entry with the newer data; a new number takes the next
// section.
TEST_F(ApplicantMemoryTest, UpdatesTheEntryOfAKnownNumberAndAppendsANewOne) {
    ApplicantMemoryFile memory(file());
    memory.remember(applicant("12345675"), "12345675");
    EXPECT_EQ(fileText(file()),
              "[DATA_COUNT]\nTotal=1\n[APPLY_DATA1]\nCompany=佐立電機\nAddress=台北市\nName="
              "王大明\nRegno=12345675\n"
              "Officer=李小華\nTel=(02)2345-6789\nFax=(02)2345-6780\nEmail=wang@example.tw\n");

    memory.remember(applicant("12345675", " (02)9999-0000 "), "12345675");
    memory.remember(applicant("04595257"), "04595257");
    const IniProfile doc = IniProfile::load(file());
    EXPECT_EQ(doc.read("DATA_COUNT", "Total"), "2");
    // Three saves, but two entries: the second save went into APPLY_DATA1.
    EXPECT_EQ(doc.sections(),
              (std::vector<std::string>{"DATA_COUNT", "APPLY_DATA1", "APPLY_DATA2"}));
    EXPECT_EQ(doc.text().find("Tel=(02)9999-0000\r\n") != std::string::npos,
              true);  // stored trimmed
    EXPECT_EQ(memory.recall("12345675")->Tel, "(02)9999-0000");
    EXPECT_EQ(memory.recall("04595257")->Regno, "04595257");
}

TEST_F(ApplicantMemoryTest, NumbersMatchExactly) {
    ApplicantMemoryFile memory(file());
    memory.remember(applicant("12345675"), "12345675");
    // A prefix, a longer number, a leading blank and an empty number: none may find the entry.
    for (const char* other : {"1234567", "123456750", " 12345675", ""})
        EXPECT_FALSE(memory.recall(other)) << other;
    // A number typed with a blank matches no stored (trimmed) number, so it gets an entry of its
    // own.
    memory.remember(applicant("12345675"), " 12345675");
    EXPECT_EQ(IniProfile::load(file()).read("DATA_COUNT", "Total"), "2");
}

TEST_F(ApplicantMemoryTest, TheFirstOfDuplicateEntriesWins) {
    // Total=3 while a fourth section is present, and entries 2 and 3 share a number. The lowest
    // entry is used, and sections beyond the count are not entries.
    spit(file(), big5File("[DATA_COUNT]\nTotal=3\n[APPLY_DATA1]\nRegno=1\n[APPLY_DATA2]\nRegno="
                          "12345675\nCompany=甲\n"
                          "[APPLY_DATA3]\nRegno=12345675\nCompany=乙\n[APPLY_DATA4]\nRegno=4\n"));
    ApplicantMemoryFile memory(file());
    EXPECT_EQ(memory.recall("12345675")->Company, "甲");
    EXPECT_FALSE(memory.recall("4"));  // beyond Total
    // The update goes to the entry that recall() finds, so a duplicate further on keeps its old
    // data and the count stays 3.
    memory.remember(applicant("12345675"), "12345675");
    const IniProfile doc = IniProfile::load(file());
    EXPECT_EQ(doc.read("APPLY_DATA2", "Company"), "佐立電機");
    EXPECT_EQ(doc.read("APPLY_DATA3", "Company"), "乙");
    EXPECT_EQ(doc.read("DATA_COUNT", "Total"), "3");
}

TEST_F(ApplicantMemoryTest, EntriesAreFoundByTheirSectionNamesAsTheProfileFunctionsDo) {
    // A huge count must not mean a walk over two billion sections.
    spit(file(), big5File("[DATA_COUNT]\nTotal=2000000000\n[APPLY_DATA03]\nRegno=1\n[apply_data7]"
                          "\nRegno=1\nCompany=七\n"
                          "[APPLY_DATA5]\nRegno=2\n"));
    ApplicantMemoryFile memory(file());
    // The section name is compared without regard to case but digit for digit: 7 matches in lower
    // case, while "03" is not the name of entry 3.
    EXPECT_EQ(memory.recall("1")->Company, "七");  // "APPLY_DATA03" is not entry 3
    EXPECT_EQ(memory.recall("2")->Regno, "2");
    // The count is large but valid, since adding one still fits in an int, so the new entry takes
    // 2000000001 and the gaps are not filled.
    memory.remember(applicant("3"), "3");
    const IniProfile doc = IniProfile::load(file());
    EXPECT_EQ(doc.read("DATA_COUNT", "Total"), "2000000001");
    EXPECT_EQ(doc.read("APPLY_DATA2000000001", "Regno"), "3");
}

TEST_F(ApplicantMemoryTest, AMissingFileOrCountIsAnEmptyMemory) {
    ApplicantMemoryFile missing(dir_ / "sub" / "QMR1122.ini");
    // Reading with no file, or even no folder, finds nothing and is not an error.
    EXPECT_FALSE(missing.recall("12345675"));
    missing.remember(applicant("12345675"), "12345675");  // creates the folder too
    EXPECT_EQ(missing.recall("12345675")->Company, "佐立電機");

    // Without a count there are no entries, so the section present is not found, and the first new
    // entry takes number 1 and writes over it.
    spit(file(), big5File("[APPLY_DATA1]\nRegno=12345675\nCompany=舊\n"));
    ApplicantMemoryFile noCount(file());
    EXPECT_FALSE(noCount.recall("12345675"));
    noCount.remember(applicant("04595257"), "04595257");
    const IniProfile doc = IniProfile::load(file());
    EXPECT_EQ(doc.read("DATA_COUNT", "Total"), "1");
    EXPECT_EQ(doc.read("APPLY_DATA1", "Regno"), "04595257");
}

TEST_F(ApplicantMemoryTest, ACountThatIsNoNumberStopsWithAMessageAndWritesNothing) {
    const std::string old = big5File("[DATA_COUNT]\nTotal=兩筆\n[APPLY_DATA1]\nRegno=12345675\n");
    spit(file(), old);
    ApplicantMemoryFile memory(file());
    // The message names the file and quotes the bad value, so that the user can find and correct
    // it.
    const std::string message = "申請人資料記憶檔 " + file().string() +
                                " 的筆數 [DATA_COUNT] Total=兩筆 不是數字,請修正或移除該檔案!";
    try {
        memory.remember(applicant("12345675"), "12345675");
        ADD_FAILURE() << "no error";
    } catch (const MemoryError& e) {
        EXPECT_EQ(e.what(), message);
    }
    // Reading stops with the same message, so a damaged file is not mistaken for an empty one.
    try {
        (void)memory.recall("12345675");
        ADD_FAILURE() << "no error";
    } catch (const MemoryError& e) {
        EXPECT_EQ(e.what(), message);
    }
    // Compares the raw bytes: the failed calls must leave the file untouched.
    EXPECT_EQ(slurp(file()), old);
}

// A number that cannot be a count is handled unlike text: the entries present are counted instead,
// and the next write stores the corrected total.
TEST_F(ApplicantMemoryTest, ADamagedCountIsReadAsTheEntriesPresentAndRepairedByTheNextWrite) {
    struct Case {
        const char* total;
        std::string repaired;  // Total after the next new entry
        std::string section;   // where that entry goes
    };
    // Each file below holds two entries, so the count is taken as 2 and the new entry becomes
    // number 3.
    const Case cases[] = {
        {"2147483647", "3", "APPLY_DATA3"},  // cannot be raised by one
        {"2147483648", "3", "APPLY_DATA3"},  // what raising it once wrote
        {"99999999999999999999", "3", "APPLY_DATA3"},
        {"-1", "3", "APPLY_DATA3"},
        {"-5", "3", "APPLY_DATA3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        spit(file(), big5File(std::string("[DATA_COUNT]\nTotal=") + c.total +
                              "\n[APPLY_DATA1]\nRegno=12345675\nCompany=一\n[APPLY_DATA2]\nRegno="
                              "04595257\nCompany=二\n"));
        ApplicantMemoryFile memory(file());
        EXPECT_EQ(memory.recall("04595257")->Company, "二");
        memory.remember(applicant("22099131"), "22099131");
        const IniProfile doc = IniProfile::load(file());
        EXPECT_EQ(doc.read("DATA_COUNT", "Total"), c.repaired);
        EXPECT_EQ(doc.read(c.section, "Regno"), "22099131");
        // Adding one to a count of -1 would give 0 and create this section.
        EXPECT_FALSE(doc.hasSection("APPLY_DATA0"));
        // And the next save goes on from there.
        memory.remember(applicant("12345675", "(02)1111-2222"), "12345675");
        // This save updated entry 1 and left the count at 3, so the next new number makes it 4.
        EXPECT_EQ(memory.recall("12345675")->Tel, "(02)1111-2222");
        memory.remember(applicant("53212539"), "53212539");
        EXPECT_EQ(IniProfile::load(file()).read("DATA_COUNT", "Total"), "4");
    }
    // Updating an entry also puts a damaged count right.
    spit(file(), big5File("[DATA_COUNT]\nTotal=-1\n[APPLY_DATA1]\nRegno=12345675\n"));
    // One entry is present, so Total=-1 becomes 1 even though nothing is appended.
    ApplicantMemoryFile memory(file());
    memory.remember(applicant("12345675"), "12345675");
    EXPECT_EQ(IniProfile::load(file()).read("DATA_COUNT", "Total"), "1");
}

TEST_F(ApplicantMemoryTest, ALockFileOfAnotherUserLocksAndAHeldLockIsWaitedForAFewSecondsOnly) {
    // We made the memory and its lock file first; another user sharing the folder saves next.
    fs::permissions(dir_, fs::perms::all);
    {
        ApplicantMemoryFile ours(file());
        ours.remember(applicant("12345675"), "12345675");
    }
    // Read and write for everyone on the memory itself, so that the lock file is the one file he
    // cannot write.
    fs::permissions(file(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                               fs::perms::others_exec));
    struct stat st {};
    ASSERT_EQ(::stat((file().string() + ".lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // not his to write
    // Runs under another user id and reports through its exit code, 0 when the entry he saved can
    // be read back. Locking must work although he can merely read the lock file.
    EXPECT_EQ(asOtherUser([&] {
                  ApplicantMemoryFile theirs(file());
                  theirs.remember(applicant("04595257"), "04595257");
                  return theirs.recall("04595257") ? 0 : 1;
              }),
              0);

    ApplicantMemoryFile memory(file());
    EXPECT_TRUE(memory.recall("04595257"));  // his entry arrived
    EXPECT_TRUE(memory.recall("12345675"));

    // Held by another program: given up after the wait, with a message, nothing written.
    const std::string before = slurp(file());
    // Both this lock and the one remember() asks for are in the same process, so the lock has to
    // hold between two openings of the file and not just between processes.
    FileLock held(fs::path(file().string() + ".lock"));
    // Shortened to keep the test quick; the message gives the same wait as 0.3 seconds.
    memory.setLockWait(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    try {
        memory.remember(applicant("53212539"), "53212539");
        ADD_FAILURE() << "no error";
    } catch (const MemoryError& e) {
        EXPECT_EQ(std::string(e.what()), "申請人資料記憶檔 " + file().string() +
                                             " 正由另一個程式使用中,等候 0.3 秒後仍無法更新!");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // The lower bound shows that it did wait, and the upper one leaves room for a slow machine
    // while still catching a wait without end.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(3));
    EXPECT_EQ(slurp(file()), before);
}

// Each save reads the count, changes the file and writes it back. Without a lock around the whole
// sequence, two writers could read the same count and one entry would overwrite the other.
TEST_F(ApplicantMemoryTest, ConcurrentWritersKeepEveryEntry) {
    // Two copies of the program, each saving applications for its own applicants.
    constexpr int kPerWriter = 25;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int w = 0; w < 2; ++w) {
        // w is copied because the loop changes it; the rest can be captured by reference, as the
        // test waits for the children before it returns.
        children.push_back(std::make_unique<ChildProcess>([&, w] {
            ApplicantMemoryFile memory(file());
            for (int i = 0; i < kPerWriter; ++i) {
                // The writer's digit comes first, so the two sets never meet: "0000100" to
                // "0000124" and "1000100" to "1000124".
                const std::string regno = std::to_string(w) + "000" + std::to_string(100 + i);
                memory.remember(applicant(regno), regno);
            }
            return 0;
        }));
        ASSERT_TRUE(children.back()->started());
    }
    // Both writers must have ended before the file is read.
    for (auto& child : children) EXPECT_EQ(child->wait(), 0);
    const IniProfile doc = IniProfile::load(file());
    EXPECT_EQ(doc.read("DATA_COUNT", "Total"), std::to_string(2 * kPerWriter));
    std::set<std::string> numbers;
    // Goes through entries 1 to 50. A set of 50 different numbers means that none was lost or
    // stored twice.
    for (int n = 1; n <= 2 * kPerWriter; ++n)
        numbers.insert(doc.read("APPLY_DATA" + std::to_string(n), "Regno"));
    EXPECT_EQ(numbers.size(), 2u * kPerWriter);
    // One empty number would still leave 50 different values, so it is ruled out separately.
    EXPECT_FALSE(numbers.count(""));
}

// Goes through WriteRptIni, which picks the applicant's fields from a whole application record.
TEST_F(ApplicantMemoryTest, RemembersTheRecordsApplicantTrimmed) {
    application::ApplyRecord r(application::Scheme::QMR1121);
    // This field supplies the number under which the entry is stored; the blanks around the next
    // two values must not reach the file.
    r.setText(application::Control::Edit41, "12345675");
    r.setText(application::Control::Edit1, " 佐立電機 ");
    r.setText(application::Control::Edit7, "wang@example.tw ");
    // A second e-mail field of the record, which must stay out of the memory.
    r.setText(application::Control::Edit_c_email, "not@remembered.tw");
    ApplicantMemoryFile memory(file());
    WriteRptIni(r, memory);
    const auto got = memory.recall("12345675");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Company, "佐立電機");
    EXPECT_EQ(got->Email, "wang@example.tw");
    EXPECT_EQ(fileText(file()).find("not@remembered"), std::string::npos);
}

}  // namespace
}  // namespace zuli::files
