/*
 * Tests an INI document that is edited in memory as UTF-8 and stored as Big5: parse() or load()
 * fills it, write() and eraseSection() change it, and only flush() touches the disk. The reading
 * tests run a shared fixture through CR LF, LF and CR and hold read(), hasKey(), keys() and
 * forEachKey() to the same answers. The writing tests compare the whole text(), so a line that
 * moves or vanishes shows up. The flushing tests work in a scratch folder on raw bytes, because a
 * failed save must leave the old file as it was.
 */
#include "files/ini_profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/without_dac_override.h"
#include "components/big5.h"

namespace fs = std::filesystem;
using zuli::files::IniArgumentError;
using zuli::files::IniProfile;
using zuli::files::IniReadError;
using zuli::files::IniWriteError;

namespace {

// A file that cannot be opened gives an empty string, so the comparison in the test fails instead
// of an exception ending it.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Turning "\n" into "\r\n" would otherwise find
    // the same "\n" again and never end. For the same reason from must not be empty.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// ZULI_TEST_DATA has to be defined by the build as the folder that holds ini/.
fs::path fixture(const char* name) { return fs::path(ZULI_TEST_DATA) / "ini" / name; }

// A fresh folder per test, removed afterwards.
class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart, and the test name
        // keeps the tests of one program apart.
        dir_ = fs::temp_directory_path() /
               ("zuli_ini_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run with the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder, and without it the entries
        // could not be deleted.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    // The order of a directory walk is unspecified. That does not matter here, as the callers
    // expect exactly one name: the saved file, with no temporary file beside it.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }
    fs::path dir_;
};

// Reading --------------------------------------------------------------------------------------

const char* const kReadFixture =
    "; a comment before any section\n"
    "ORPHAN=not in a section\n"
    "[ APPLY_DATA ]\n"
    "  NameChinese  =  佐立公司  \n"
    "EMPTY=\n"
    "QUOTED=\"  spaced  \"\n"
    "SINGLE='x'\n"
    "MIXED=\"x'\n"
    "ONEQUOTE=\"\n"
    "TWOQUOTES=\"\"\n"
    "INNER=a\"b\"\n"
    "HASH=#not a comment\n"
    "# HASHKEY=1\n"
    ";COMMENTED=1\n"
    "  ;INDENTED=1\n"
    "TAIL=a ; b\n"
    "NOEQUALS\n"
    "DUP=first\n"
    "dup=second\n"
    "=no name\n"
    "[apply_data]\n"
    "LATER=in the second section of the name\n"
    "[Other] trailing text\n"
    "K = v\n"
    "[OPEN\n"
    "BROKEN=[x\n"
    "[EmptySection]\n";

// One lookup in kReadFixture. The flag found is separate because the text alone cannot tell a
// stored empty value from an empty fallback.
struct ReadCase {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
    bool found;
};

// Names match without regard to case or outer blanks, and the first of two equal keys or sections
// wins: DUP gives "first", and LATER in the second [apply_data] is not found. One matching pair of
// quotes is removed after trimming, so QUOTED keeps its inner blanks while MIXED stays as it is.
// The fallback loses its trailing blanks too. "[OPEN" has no closing bracket and starts no
// section, so BROKEN still belongs to Other.
const ReadCase kReadCases[] = {
    {"apply_data", "namechinese", "-", "佐立公司", true},
    {"APPLY_DATA", "EMPTY", "-", "", true},
    {"APPLY_DATA", "QUOTED", "-", "  spaced  ", true},
    {"APPLY_DATA", "SINGLE", "-", "x", true},
    {"APPLY_DATA", "MIXED", "-", "\"x'", true},
    {"APPLY_DATA", "ONEQUOTE", "-", "\"", true},
    {"APPLY_DATA", "TWOQUOTES", "-", "", true},
    {"APPLY_DATA", "INNER", "-", "a\"b\"", true},
    {"APPLY_DATA", "HASH", "-", "#not a comment", true},
    {"APPLY_DATA", "# HASHKEY", "-", "1", true},
    {"APPLY_DATA", ";COMMENTED", "-", "-", false},
    {"APPLY_DATA", ";INDENTED", "-", "-", false},
    {"APPLY_DATA", "TAIL", "-", "a ; b", true},
    {"APPLY_DATA", "NOEQUALS", "-", "-", false},
    {"APPLY_DATA", "DUP", "-", "first", true},
    {"APPLY_DATA", "", "-", "-", false},
    {"APPLY_DATA", "LATER", "-", "-", false},
    {"APPLY_DATA", "MISSING", "-", "-", false},
    {"APPLY_DATA", "MISSING", "kept  ", "kept", false},
    {"", "ORPHAN", "-", "-", false},
    {"  other ", " k ", "-", "v", true},
    {"Other", "BROKEN", "-", "[x", true},
    {"Other", "[OPEN", "-", "-", false},
    {"EmptySection", "K", "", "", false},
    {"NoSuchSection", "K", "0", "0", false},
};

TEST(IniProfileRead, SemanticsUnderEveryLineEnd) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::Message()
                     << "line end " << (end[0] == '\r' ? (end[1] ? "CR LF" : "CR") : "LF"));
        IniProfile ini = IniProfile::parse(replaceAll(kReadFixture, "\n", end));
        for (const ReadCase& c : kReadCases) {
            SCOPED_TRACE(::testing::Message() << "[" << c.section << "] " << c.key);
            EXPECT_EQ(ini.read(c.section, c.key, c.fallback), c.expected);
            EXPECT_EQ(ini.hasKey(c.section, c.key), c.found);
        }
        // The repeated [apply_data] is not listed again, and the first spelling is the one
        // reported, without the blanks inside its brackets.
        EXPECT_EQ(ini.sections(),
                  (std::vector<std::string>{"APPLY_DATA", "Other", "EmptySection"}));
        // Twelve names: the second dup, the line without "=", the nameless line and the ";"
        // comments are missing, while "# HASHKEY" counts as a key because "#" starts no comment.
        EXPECT_EQ(ini.keys("apply_data"),
                  (std::vector<std::string>{"NameChinese", "EMPTY", "QUOTED", "SINGLE", "MIXED",
                                            "ONEQUOTE", "TWOQUOTES", "INNER", "HASH", "# HASHKEY",
                                            "TAIL", "DUP"}));
        EXPECT_TRUE(ini.hasSection(" EMPTYSECTION "));
        EXPECT_FALSE(ini.hasSection("OPEN"));
    }
}

TEST(IniProfileRead, MixedLineEndsAndNoFinalLineEnd) {
    // The "\n\r\n" after Z=3 is one LF and then an empty CR LF line, which must not end the
    // section. A key that got lost would leave its digit out of "1234".
    IniProfile ini = IniProfile::parse("[A]\r\nX=1\nY=2\rZ=3\n\r\nW=4");
    EXPECT_EQ(ini.read("A", "X") + ini.read("A", "Y") + ini.read("A", "Z") + ini.read("A", "W"),
              "1234");
}

TEST(IniProfileRead, ValuesAreCutAt2047Big5Bytes) {
    // The limit counts Big5 bytes, not UTF-8 bytes or characters. 中 takes two bytes in Big5 and
    // three in UTF-8: 1024 of them are 2048 bytes, one too many, so 1023 remain, which are 1023 *
    // 3 bytes of the UTF-8 result.
    const std::string a2046(2046, 'a');
    std::string big;
    for (int i = 0; i < 1024; ++i) big += "中";
    struct {
        std::string stored, expected;
    } cases[] = {
        {std::string(2047, 'a'), std::string(2047, 'a')},
        {std::string(2048, 'a'), std::string(2047, 'a')},
        {a2046 + "中", a2046},              // the cut would split the character
        {"a" + a2046 + "中", "a" + a2046},  // 2047 bytes, then a whole character
        {big, big.substr(0, 1023 * 3)},     // 2048 bytes of Chinese: 1023 characters
        {"\"" + std::string(2047, 'q') + "\"", std::string(2047, 'q')},  // quotes go first
    };
    for (const auto& c : cases) {
        IniProfile ini = IniProfile::parse("[S]\r\nK=" + c.stored + "\r\n");
        EXPECT_EQ(ini.read("S", "K"), c.expected) << "stored length " << c.stored.size();
    }
}

// The walk's entries, copied out of the views it hands over.
std::vector<std::pair<std::string, std::string>> walk(const IniProfile& ini, const char* section) {
    std::vector<std::pair<std::string, std::string>> out;
    // emplace_back builds strings from the views, so the entries stay valid after the callback
    // returns.
    ini.forEachKey(section, [&](std::string_view key, std::string_view value) {
        out.emplace_back(key, value);
    });
    return out;
}

TEST(IniProfileRead, ForEachKeyGivesEachKeyOnceInFileOrderAsReadDoes) {
    // 2046 + 2 = 2048 Big5 bytes: the cut at 2047 would fall inside 中, so 2046 letters are left.
    const std::string longValue = std::string(2046, 'a') + "中";
    const std::string tail =
        "[Long]\n"
        "CUT=" +
        longValue +
        "\n"
        "QUOTEDCUT=\"" +
        std::string(2047, 'q') + "\"\n";
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(::testing::Message()
                     << "line end " << ::testing::PrintToString(std::string(end)));
        IniProfile ini = IniProfile::parse(replaceAll(kReadFixture + tail, "\n", end));
        // One value replaced and one key added, so that the walk is checked on written lines as
        // well as on parsed ones.
        ini.write("Other", "K", "written in place");
        ini.write("apply_data", "ADDED", "\"'quoted'\"");
        for (const char* section :
             {"apply_data", " OTHER ", "Long", "EmptySection", "NoSuchSection"}) {
            SCOPED_TRACE(section);
            const auto entries = walk(ini, section);
            std::vector<std::string> names;
            for (const auto& [key, value] : entries) {
                names.push_back(key);
                EXPECT_EQ(value, ini.read(section, key)) << key;
            }
            // keys() lists a name once and in file order, so equality proves both for the walk.
            EXPECT_EQ(names, ini.keys(section));
        }
        const auto data = walk(ini, "APPLY_DATA");
        // The twelve parsed keys and ADDED, which write() puts behind DUP in the first section of
        // that name. The assertion also guards the indexes used below.
        ASSERT_EQ(data.size(), 13u);
        EXPECT_EQ(data.front(), (std::pair<std::string, std::string>{"NameChinese", "佐立公司"}));
        EXPECT_EQ(data[2].second, "  spaced  ");
        EXPECT_EQ(data[11], (std::pair<std::string, std::string>{"DUP", "first"}));
        EXPECT_EQ(data[12], (std::pair<std::string, std::string>{"ADDED", "\"'quoted'\""}));
        EXPECT_EQ(walk(ini, "Other").front().second, "written in place");
        const auto cut = walk(ini, "Long");
        ASSERT_EQ(cut.size(), 2u);
        EXPECT_EQ(cut[0].second, std::string(2046, 'a'));
        EXPECT_EQ(cut[1].second, std::string(2047, 'q'));
    }
}

TEST(IniProfileRead, Big5TrailBytesInNamesAndValues) {
    // Trail bytes 0x5B "[", 0x5C "\" and 0x5D "]" sit in every name and value of this file.
    IniProfile ini = IniProfile::load(fixture("trail_bytes.ini"));
    // A search for brackets byte by byte in the Big5 data would stop in the middle of these
    // characters, so names must come out whole.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"久", "設", "琵琶"}));
    EXPECT_EQ(ini.read("久", "功"), "也包因");
    // Backslashes are plain characters here; nothing is unescaped.
    EXPECT_EQ(ini.read("久", "路徑"), "C:\\資料\\許");
    EXPECT_EQ(ini.read("設", "架構"), "侷]");
    EXPECT_EQ(ini.read("琵琶", "鍵"), "值");
    EXPECT_EQ(ini.keys("設"), (std::vector<std::string>{"架構", "吞"}));
}

TEST(IniProfileRead, UndecodableBytesNameTheFileAndLine) {
    const fs::path bad = fixture("bad_bytes.ini");
    try {
        IniProfile::load(bad);
        FAIL() << "no error";
    } catch (const IniReadError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string() + ": line 3"), std::string::npos)
            << e.what();
    }
    // The same error without a file: the input ends on 0x81, where a two-byte character would need
    // a second byte.
    EXPECT_THROW(IniProfile::fromBig5("[A]\r\nK=\x81"), IniReadError);
}

TEST_F(IniFileTest, MissingFileIsAnEmptyDocumentThatFlushCreates) {
    // The path is remembered although nothing is there yet, which is why flush() below needs no
    // setFile().
    IniProfile ini = IniProfile::load(dir_ / "new.ini");
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_EQ(ini.read("A", "K", "0"), "0");
    ini.write("A", "K", "佐立");
    ini.flush();
    // Two Big5 bytes for each of the two characters, and CR LF after each line.
    EXPECT_EQ(slurp(dir_ / "new.ini"), "[A]\r\nK=\xa6\xf5\xa5\xdf\r\n");
    EXPECT_THROW(IniProfile::load(dir_), IniReadError);  // a folder is no file
}

// Writing --------------------------------------------------------------------------------------

const char* const kWriteFixture =
    "; head\r\n"
    "[A]\r\n"
    "  K1 = old  \r\n"
    "K2=x\r\n"
    "\r\n"
    "; about B\r\n"
    "[B]\n"
    "X=1\n"
    "[C]\r\n"
    "; only a comment\r\n";

TEST(IniProfileWrite, ReplacesInPlaceAppendsAfterLastKeyAndAddsSectionsAtTheEnd) {
    IniProfile ini = IniProfile::parse(kWriteFixture);
    ini.write("a", "k1", "new");       // in place, spelled as in the file
    ini.write("A", "K3", "三");        // after K2, before the blank line
    ini.write("B", "X", "1");          // same value, line kept
    ini.write("C", "Y", "y");          // a section without keys: right after its header
    ini.write("D", "Z", "");           // new section at the end; empty value
    ini.write("D", "PADDED", "  p ");  // written as given, read trimmed
    // Line ends become CR LF throughout, also on the untouched "[B]" line. The replaced K1 line
    // loses its indent and the blanks around "=", but its key keeps the file's spelling.
    EXPECT_EQ(ini.text(),
              "; head\r\n"
              "[A]\r\n"
              "K1=new\r\n"
              "K2=x\r\n"
              "K3=三\r\n"
              "\r\n"
              "; about B\r\n"
              "[B]\r\n"
              "X=1\r\n"
              "[C]\r\n"
              "Y=y\r\n"
              "; only a comment\r\n"
              "[D]\r\n"
              "Z=\r\n"
              "PADDED=  p \r\n");
    EXPECT_EQ(ini.read("D", "PADDED"), "p");
    EXPECT_TRUE(ini.hasKey("D", "Z"));
    // A stored empty value is still a value, so the fallback is not used.
    EXPECT_EQ(ini.read("D", "Z", "-"), "");
    // Parsing the output and writing it again must change nothing.
    EXPECT_EQ(IniProfile::parse(ini.text()).text(), ini.text());
}

TEST(IniProfileWrite, EraseSectionRemovesEveryDuplicateWithItsLines) {
    IniProfile ini = IniProfile::parse(kWriteFixture);
    ini.eraseSection(" a ");
    // A section reaches up to the next header, so the blank line and "; about B" go with [A]. ";
    // head" stands before the first section and stays.
    EXPECT_EQ(ini.text(), "; head\r\n[B]\r\nX=1\r\n[C]\r\n; only a comment\r\n");

    IniProfile dup = IniProfile::parse("[A]\r\nK=1\r\n[B]\r\nK=2\r\n[a]\r\nK=3\r\nL=4\r\n");
    dup.eraseSection("A");
    // If only the first [A] were erased, the later [a] would take its place and the old L=4 would
    // be readable again.
    EXPECT_FALSE(dup.hasSection("A"));
    EXPECT_EQ(dup.read("A", "L", "-"), "-");
    dup.write("A", "K", "5");
    dup.eraseSection("NOT_THERE");
    // The section written after the erase is a new one at the end, not in its old place, and
    // erasing an unknown name changed nothing.
    EXPECT_EQ(dup.text(), "[B]\r\nK=2\r\n[A]\r\nK=5\r\n");
}

TEST(IniProfileWrite, ManyErasedSectionsKeepOrderAndLookups) {
    IniProfile ini;
    for (int i = 0; i < 200; ++i) ini.write("S" + std::to_string(i), "K", std::to_string(i));
    // Erases the 100 even sections, which moves each one that remains.
    for (int i = 0; i < 200; i += 2) ini.eraseSection("S" + std::to_string(i));
    ini.write("S0", "K", "again");
    std::vector<std::string> expected;
    for (int i = 1; i < 200; i += 2) expected.push_back("S" + std::to_string(i));
    expected.push_back("S0");
    EXPECT_EQ(ini.sections(), expected);
    // The last of the original sections has the most erased ones before it, so a lookup by an
    // outdated position would miss it.
    EXPECT_EQ(ini.read("S199", "K"), "199");
    EXPECT_EQ(ini.read("S0", "K"), "again");
    EXPECT_EQ(ini.read("S2", "K", "-"), "-");
}

TEST(IniProfileWrite, QuotedValuesSurviveARoundTrip) {
    const char* values[] = {"\"x\"", "'x'", "\"\"",  "''", "\"  spaced  \"",
                            "'a\"",  "\"",  "plain", ""};
    IniProfile ini;
    // The value is part of the key, which gives each case its own key and also puts quotes into
    // key names.
    for (const char* v : values) ini.write("Q", std::string("K") + v, v);
    // A value that is itself quoted is stored inside one more pair. Reading removes one pair, so
    // "x" comes back with its own quotes.
    EXPECT_NE(ini.text().find("K\"x\"=\"\"x\"\"\r\n"), std::string::npos) << ini.text();
    IniProfile again = IniProfile::parse(ini.text());
    for (const char* v : values) {
        // Checked on the edited document and on the parsed text, since both must give the same
        // value.
        EXPECT_EQ(ini.read("Q", std::string("K") + v), v);
        EXPECT_EQ(again.read("Q", std::string("K") + v), v);
    }
    ini.write("Q", "BLANKS",
              "  'a'  ");  // blanks around are dropped on reading, the quotes are not
    // Trimming comes before the removal of quotes, so quotes behind blanks need the same
    // protection as bare ones.
    EXPECT_EQ(IniProfile::parse(ini.text()).read("Q", "BLANKS"), "'a'");
}

TEST(IniProfileWrite, RefusesWhatCannotBeReadBack) {
    IniProfile ini = IniProfile::parse(kWriteFixture);
    const std::string before = ini.text();
    // Each case would come back as something else: a line break in a value could open a section,
    // "K=1" would be split at its "=", ";K" would be a comment and "[K]" a header. Views with an
    // explicit length are needed to carry the NUL past the end of a C string.
    struct {
        std::string_view section, key, value;
    } cases[] = {
        {"A", "K", std::string_view("NUL\0inside", 10)},
        {"A", std::string_view("K\0X", 3), "v"},
        {"A", "", "v"},
        {"A", "  ", "v"},
        {"A", "K", "one\r\n[APPLY_KIND]"},
        {"A", "K", "line\nbreak"},
        {"A\rB", "K", "v"},
        {"A", "K=1", "v"},
        {"A", ";K", "v"},
        {"A", "[K]", "v"},
        {"A", "K\rX", "v"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ini.write(c.section, c.key, c.value), IniArgumentError)
            << c.key << "=" << c.value;
    // A refused write must leave the document untouched, not half changed.
    EXPECT_EQ(ini.text(), before);
}

// Flushing -------------------------------------------------------------------------------------

TEST_F(IniFileTest, FlushRewritesOnlyChangedLinesAsBig5) {
    const fs::path file = dir_ / "trail.ini";
    // Works on a copy, as flush() would otherwise change the fixture itself.
    fs::copy_file(fixture("trail_bytes.ini"), file);
    ::chmod(file.c_str(), 0640);
    IniProfile ini = IniProfile::load(file);
    ini.write("設", "吞", "新值");
    ini.flush();

    // The expected file is the fixture with the bytes of one line exchanged, so the comparison
    // covers each other byte as well.
    std::string expected = slurp(fixture("trail_bytes.ini"));
    const std::string oldLine = zuli::big5::fromUtf8("吞=舊值");
    expected.replace(expected.find(oldLine), oldLine.size(), zuli::big5::fromUtf8("吞=新值"));
    EXPECT_EQ(slurp(file), expected);
    EXPECT_EQ(IniProfile::load(file).read("設", "架構"), "侷]");

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits, which must be those set before
    // the flush.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"trail.ini"});
}

TEST_F(IniFileTest, FlushFollowsASymbolicLink) {
    spit(dir_ / "real.ini", "[A]\r\nK=1\r\n");
    fs::create_symlink("real.ini", dir_ / "link.ini");
    IniProfile ini = IniProfile::load(dir_ / "link.ini");
    ini.write("A", "K", "2");
    ini.flush();
    // Renaming a new file over the link's own name would have turned the link into a regular file
    // and left real.ini old.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
    EXPECT_EQ(slurp(dir_ / "real.ini"), "[A]\r\nK=2\r\n");
}

TEST_F(IniFileTest, FailedFlushOfAReadOnlyFileInAnUnwritableFolderLeavesTheOldFile) {
    const fs::path file = dir_ / "APPLY.QMR";
    const std::string old = "[VERSION]\nVer=1.0\n";
    spit(file, old);
    IniProfile ini = IniProfile::load(file);
    ini.write("VERSION", "Ver", "2.0");

    // Both ways of saving are closed: the file cannot be rewritten, and the folder takes no new
    // file to rename over it.
    fs::permissions(file, fs::perms::owner_read);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores permission bits, so the override has to be given up for the refusal to happen.
    WithoutDacOverride guard;
    if (!guard.active()) GTEST_SKIP() << "cannot give up root's permission override";
    try {
        ini.flush();
        FAIL() << "flush of a read-only file succeeded";
    } catch (const IniWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "無法寫入 " + file.string() + ": 檔案為唯讀");
    }
    EXPECT_EQ(slurp(file), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"APPLY.QMR"});
}

TEST_F(IniFileTest, FlushFailingPartWayLeavesTheOldFile) {
    // A file-size limit makes the disk refuse the write after some bytes, like a full diskette.
    const fs::path file = dir_ / "APPLY.QMR";
    const std::string old = "[VERSION]\r\nVer=1.0\r\n";
    spit(file, old);
    IniProfile ini = IniProfile::load(file);
    // At least 21 bytes a line, so the new content has over 4200 bytes and passes the 512-byte
    // limit set below.
    for (int i = 1; i <= 200; ++i)
        ini.write("FACTORY_DATA", "FACTORY_U" + std::to_string(i), "佐立電機");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default. Ignored, it lets the write fail with an error that
    // flush() can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    limited.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept for the checks after the limit is lifted, since the limit holds for files the test
    // program itself writes. It stays empty if flush() does not throw.
    std::string message;
    try {
        ini.flush();
    } catch (const IniWriteError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "無法寫入 " + file.string() + ": 檔案太大");
    EXPECT_EQ(slurp(file), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"APPLY.QMR"});
}

TEST_F(IniFileTest, FlushIntoMissingFolderOrWithoutName) {
    IniProfile ini;
    ini.write("A", "K", "v");
    ini.setFile(dir_ / "no_such_folder" / "x.ini");
    try {
        ini.flush();
        FAIL() << "no error";
    } catch (const IniWriteError& e) {
        // flush() does not create missing folders; it reports the full path and the reason.
        EXPECT_EQ(
            std::string(e.what()),
            "無法寫入 " + (dir_ / "no_such_folder" / "x.ini").string() + ": 找不到檔案或資料夾");
    }
    // An empty path means the document has no file to go to, which is a write error as well.
    ini.setFile({});
    EXPECT_THROW(ini.flush(), IniWriteError);
}

TEST_F(IniFileTest, UnencodableCharacterWritesNothing) {
    const fs::path file = dir_ / "APPLY.QMR";
    const std::string old = zuli::big5::fromUtf8("[APPLY_DATA]\r\nNAMECHINESE=佐立\r\n");
    spit(file, old);
    IniProfile ini = IniProfile::load(dir_ / "APPLY.QMR");
    // U+1F600 is not in code page 950; a soft hyphen is not either, and cannot be seen.
    const std::pair<std::string, std::string> cases[] = {
        {"\xF0\x9F\x98\x80", "「\xF0\x9F\x98\x80」"},
        {"\u00AD", "看不見的字元(U+00AD)"},
    };
    for (const auto& [character, named] : cases) {
        // write() accepts any character; whether Big5 has it is only found out in flush(). The
        // second round replaces the first bad value, so each message is about one character.
        ini.write("APPLY_DATA", "NAMECHINESE", "佐" + character + "立");
        try {
            ini.flush();
            // Unlike FAIL(), this does not leave the test, so the second character is still tried.
            ADD_FAILURE() << "no error";
        } catch (const zuli::big5::Big5Error& e) {
            EXPECT_EQ(e.offending(), character);
            // A visible character is quoted, an invisible one is given by its code point, and the
            // section and key tell the user where it stands.
            EXPECT_EQ(std::string(e.what()), named + "無法以 Big5 儲存: [APPLY_DATA] NAMECHINESE");
        }
        EXPECT_EQ(slurp(file), old);
        EXPECT_EQ(entries(), std::vector<std::string>{"APPLY.QMR"});
    }
}

}  // namespace
