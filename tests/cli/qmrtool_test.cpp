/*
 * Runs the command line tool's check, dump and convert commands and compares exit code, standard
 * output and standard error with exact texts. The calls go through run() inside the test process
 * with string streams, except for one part that starts the built tool to put a real pipe behind
 * /dev/stdout. Input comes from the fixture folder, which is only read, or from files made in the
 * test's temporary folder. Exit codes carry the meaning throughout: 0 is success, 1 is a file that
 * was read but fails its checks, 2 is a bad command line or a file that cannot be read or written.
 */
#include "cli/qmrtool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../files/file_fixture.h"
#include "files/application_file_writer.h"

namespace zuli::cli {
namespace {

namespace fs = std::filesystem;
using files::testing::slurp;
using files::testing::spit;

// The two streams are kept apart so that a test can tell a result from a message about it: check
// failures belong on standard output, while reading errors and notes belong on standard error.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Calls run() directly, so args starts with the command name and holds no program name. Both
// streams are fresh for each call, so nothing from an earlier command can show up in a later
// comparison.
Result qmrtool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = run(args, out, err);
    return {code, out.str(), err.str()};
}

// ZULI_TEST_DATA is a path set by the build, so the fixtures are found whatever the current folder
// is. Messages that name a file repeat this full path.
std::string fixture(const char* name) {
    return (fs::path(ZULI_TEST_DATA) / "files" / name).string();
}

// The box text that reading incomplete.QMR puts on standard error, with the rejected date in
// brackets. It is expected with and without --all, because it comes from reading the file and not
// from the checks.
constexpr const char* kDateBox =
    "您所輸入的日期格式有問題[1131341],或者在整個歷史中沒有這一天的存在,請檢查...\n";

// Files a test writes go below the temporary dir_; path() only builds the name and creates
// nothing.
class QmrtoolTest : public files::testing::TempDirTest {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
};

// A file in order leaves both streams empty, so a script can rely on the exit code alone.
TEST_F(QmrtoolTest, CheckPassesSilently) {
    const Result r = qmrtool({"check", fixture("complete.QMR")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // ".WLD" in any case means QMR1122, which has no institution to require.
    EXPECT_EQ(qmrtool({"check", fixture("conversion.WLD"), "--today", "20240507"}).code, 0);
}

TEST_F(QmrtoolTest, CheckFailuresOnStandardOutput) {
    // Without --all the check stops at the first failure: the file has three, but only the company
    // name is reported.
    const Result first = qmrtool({"check", fixture("incomplete.QMR")});
    EXPECT_EQ(first.code, 1);
    EXPECT_EQ(first.out, "「公司或營業所名稱」為必輸入欄位!\n");
    EXPECT_EQ(first.err, kDateBox);  // shown while reading, without stopping

    // With --all the same first line comes again, followed by the two others in a fixed order. The
    // exit code stays 1, so it does not tell how many failures there were.
    const Result all = qmrtool({"check", "--all", fixture("incomplete.QMR")});
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out,
              "「公司或營業所名稱」為必輸入欄位!\n"
              "「地址」為必輸入欄位!\n"
              "「生產廠場」的第1筆資料的「品管系統驗證證書編號」為必輸入欄位!\n");
    EXPECT_EQ(all.err, kDateBox);

    // The same file read as QMR1121 from a .WLD name: the institution is missing there.
    spit(path("conv.wld"), slurp(fixture("conversion.WLD")));
    // The lower-case .wld name alone would select QMR1122, which passes. The explicit --scheme
    // wins over the extension, and QMR1121 then asks for the institution.
    const Result scheme = qmrtool({"check", path("conv.wld"), "--scheme", "QMR1121"});
    EXPECT_EQ(scheme.code, 1);
    EXPECT_EQ(scheme.out, "「受理機構」為必輸欄位!\n");
}

// A file the reader rejects ends with 2 rather than 1, and the reader's status text is printed as
// it stands, without the tool's name or the file's. check and dump must agree, since both have to
// read the file before doing anything of their own.
TEST_F(QmrtoolTest, UnreadableFilesExitWithTheStatusText) {
    struct Case {
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {fixture("bad_validity.QMR"), "讀取失敗!生產廠場的「有效期限」日期格式不正確!\n"},
        {fixture("old_version.QMR"), "無法讀取!資料版本不符.\n"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"check", "dump"}) {
            const Result r = qmrtool({command, c.file});
            EXPECT_EQ(r.code, 2) << command << " " << c.file;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
        }
    }
}

TEST_F(QmrtoolTest, InputsThatAreNoApplicationTextGetAMessageOfTheirOwn) {
    // The common ending of the three messages about wrong text, kept in one place because the
    // comparison is exact to the last character.
    constexpr const char* big5 = "; application files are Big5 (code page 950) text\n";
    // The first three bytes are the UTF-8 byte-order mark. The next file has no mark and can be
    // recognised only by its Chinese text being valid UTF-8, hence the two different messages.
    spit(path("bom.QMR"), "\xEF\xBB\xBF[VERSION]\r\nVer=1.0\r\n");
    spit(path("utf8.QMR"), "[VERSION]\r\nVer=1.0\r\n[APPLY_DATA]\r\nNAMECHINESE=佐立電機\r\n");
    // The length has to be given: built from the bare literal, the string would end at the NUL and
    // the file would hold none. The NUL follows the value on the second line, which is the line
    // number the message reports.
    spit(path("nul.QMR"), std::string("[VERSION]\r\nVer=1.0\0\r\n", 20));
    ASSERT_EQ(::mkfifo(path("fifo.QMR").c_str(), 0600),
              0);  // nobody writes it: opening must not wait
    // Making a device node needs the privilege for it (CAP_MKNOD on Linux); without it the test
    // ends at this assertion.
    ASSERT_EQ(::mknod(path("zero.QMR").c_str(), S_IFCHR | 0666, makedev(1, 5)),
              0);  // endless zeros
    spit(path("huge.QMR"), "");
    // Growing an empty file sets its size without writing data. 129 MiB is 135266304 bytes, just
    // over the limit of 134217728 (128 MiB) that the message names.
    fs::resize_file(path("huge.QMR"), 129u * 1024 * 1024);
    struct Case {
        std::string file;
        std::string err;
    };
    // The expected texts fall into two groups: "cannot read" with a reason when the file could not
    // be taken in at all, and a statement about the content when its bytes were read but are no
    // Big5 text. The FIFO and the device give the same reason, that they are no regular file.
    const Case cases[] = {
        {path("missing.QMR"),
         "qmrtool: cannot read " + path("missing.QMR") + ": No such file or directory\n"},
        {path("bom.QMR"), "qmrtool: " + path("bom.QMR") +
                              ": the file is UTF-8 text (with a byte-order mark)" + big5},
        {path("utf8.QMR"), "qmrtool: " + path("utf8.QMR") +
                               ": the file is UTF-8 text (without a byte-order mark)" + big5},
        {path("nul.QMR"),
         "qmrtool: " + path("nul.QMR") + ": the file holds NUL bytes (the first on line 2)" + big5},
        {path("fifo.QMR"), "qmrtool: cannot read " + path("fifo.QMR") + ": 不是一般檔案\n"},
        {path("zero.QMR"), "qmrtool: cannot read " + path("zero.QMR") + ": 不是一般檔案\n"},
        {path("huge.QMR"),
         "qmrtool: cannot read " + path("huge.QMR") + ": 檔案太大(超過 134217728 位元組)\n"},
    };
    // Both commands must give the identical message and leave standard output empty, so a caller
    // that redirects dump into a file never gets half a JSON text.
    for (const auto& c : cases) {
        for (const char* command : {"check", "dump"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            const Result r = qmrtool({command, c.file});
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
        }
    }
    // A Big5 file is no UTF-8 file.
    EXPECT_EQ(qmrtool({"check", fixture("complete.QMR")}).err, "");
}

TEST_F(QmrtoolTest, ConvertWritesRegularFilesOrAStreamToStandardOutput) {
    // These two results are the reference for the rest of the test: app.json is the fixture as
    // JSON, app.QMR is that JSON turned back. The streamed output further down is compared with
    // them byte for byte.
    ASSERT_EQ(qmrtool({"convert", fixture("complete.QMR"), path("app.json")}).code, 0);
    ASSERT_EQ(qmrtool({"convert", path("app.json"), path("app.QMR")}).code, 0);
    // Each target named for the form it takes: from the JSON an application file, and back.
    for (const std::string target : {"fifo.QMR", "fifo.json", "null.QMR", "null.json"}) {
        SCOPED_TRACE(target);
        // The name's beginning picks the kind of special file and its ending the form to write,
        // which gives four combinations. Device 1,3 is the null device on Linux, and making it
        // needs the same privilege as above.
        if (target.rfind("fifo", 0) == 0)
            ASSERT_EQ(::mkfifo(path(target).c_str(), 0600), 0);
        else
            ASSERT_EQ(::mknod(path(target).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        // The input must be of the other form than the target, since convert refuses two names of
        // the same form. For fifo.json the input is complete.QMR, for fifo.QMR it is app.json.
        const bool toJson = target.find(".json") != std::string::npos;
        const Result r =
            qmrtool({"convert", toJson ? fixture("complete.QMR") : path("app.json"), path(target)});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "無法寫入 " + path(target) + ": 不是一般檔案\n");
        // The refusal must also leave the target as it was. A save that put a new file in its
        // place would turn the FIFO or device into a regular file, and this line would notice.
        EXPECT_TRUE(target.rfind("fifo", 0) == 0 ? fs::is_fifo(path(target))
                                                 : fs::is_character_file(path(target)));
    }

    // "-" takes the other form of the input.
    const Result json = qmrtool({"convert", fixture("complete.QMR"), "-"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(json.out, slurp(path("app.json")));
    const Result app = qmrtool({"convert", path("app.json"), "-"});
    EXPECT_EQ(app.code, 0);
    EXPECT_EQ(app.out, slurp(path("app.QMR")));

    // /dev/stdout into a pipe: written as a stream, so the reader at the other end gets it all.
    const std::string tool = std::string(ZULI_BINARY_DIR) + "/src/cli/qmrtool";
    for (const std::string& in :
         std::vector<std::string>{path("app.json"), fixture("complete.QMR")}) {
        SCOPED_TRACE(in);
        // The pipe to cat makes the tool's /dev/stdout a pipe instead of a file or terminal. The
        // timeout turns a tool that hangs into a failed comparison instead of a test run that
        // never ends.
        const std::string command =
            "timeout 30 " + tool + " convert '" + in + "' /dev/stdout | cat";
        // The deleter closes the pipe and waits for the command on every way out of the loop body,
        // including the early return of the assertion below.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_TRUE(pipe);
        std::string got;
        char buffer[4096];
        // Reads until fread returns 0 and appends exactly n bytes each time, so the buffer needs
        // no terminator and the Big5 bytes arrive unchanged.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            got.append(buffer, n);
        // The expected text is the other form of the input: app.json when complete.QMR went in,
        // app.QMR when app.json went in.
        EXPECT_EQ(got, slurp(in == fixture("complete.QMR") ? path("app.json") : path("app.QMR")));
    }
}

// The NUL is written as a JSON escape inside a raw string, so the input file itself holds no NUL
// byte and the character appears only when the JSON is parsed. The error names section, key and
// line, and no target file may be left behind.
TEST_F(QmrtoolTest, AValueHoldingANulIsNeverWritten) {
    spit(
        path("nul.json"),
        R"({"scheme": "QMR1121", "APPLY_KIND": {"KIND": "1"}, "APPLY_DATA": {"EMAIL": "a\u0000b"}})");
    const Result r = qmrtool({"convert", path("nul.json"), path("nul.QMR")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              path("nul.json") + ": APPLY_DATA.EMAIL: a NUL character cannot be stored (line 1)\n");
    EXPECT_FALSE(fs::exists(path("nul.QMR")));
}

TEST_F(QmrtoolTest, DumpPrintsTheStoredValuesAsJson) {
    const Result r = qmrtool({"dump", fixture("conversion.WLD")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The whole text is compared, so the order of sections and keys, the two-space indent and the
    // final line break are all part of what is promised. Empty values are printed as empty strings
    // rather than left out, and numbered list keys become rows with the bare stem, here two rows
    // of TRANS_N.
    EXPECT_EQ(r.out, R"({
  "scheme": "QMR1122",
  "APPLY_KIND": {
    "KIND": "5",
    "FACTURE_CODE": "",
    "APPLY_NO": ""
  },
  "APPLY_DATA": {
    "NAMECHINESE": "佐立電機股份有限公司",
    "ADDRESSCHINESE": "台北市中正區重慶南路一段",
    "COMPANYID": "12345675",
    "NAMEOFMANAGER": "王大明",
    "NAMEOFCONTACT": "李小華",
    "TELOFCONTACT": "(02)2345-6789",
    "FAXOFCONTACT": "",
    "EMAIL": "",
    "ContEMAIL": "",
    "NAMEENGLISH": "Zuli Electric"
  },
  "TRANS_DATA_M": {
    "APPLYNO": "B5678",
    "COMPANYUID": "04595257",
    "NAMECHINESE": "存續公司",
    "ADDRESSCHINESE": "台中市西屯區",
    "NAMEOFMANAGER": "張董事",
    "NAMEOFCONTACT": "張小姐",
    "TELOFCONTACT": "(04)2222-3333",
    "FAXOFCONTACT": "(04)2222-3334",
    "EMAIL": "chang@example.tw"
  },
  "TRANS_DATA_D": [
    {
      "TRANS_N": "V123456789012"
    },
    {
      "TRANS_N": "V123456789013"
    }
  ]
}
)");

    const Result a = qmrtool({"dump", fixture("complete.QMR")});
    EXPECT_EQ(a.code, 0);
    // Institution after the scheme; list rows keyed by stem in file order; stored forms.
    EXPECT_EQ(a.out.rfind("{\n  \"scheme\": \"QMR1121\",\n  \"TO_ORG\": "
                          "\"財團法人台灣電子檢驗中心\",\n  \"APPLY_KIND\": {",
                          0),
              0u);
    // The one factory is a row of its own with all nine keys, and the date stays in its stored
    // seven-digit form.
    EXPECT_NE(a.out.find(R"(  "FACTORY_DATA": [
    {
      "FACTORY_U": "12345675",
      "FACTORY_N": "一廠",
      "FACTORY_A": "桃園市",
      "FACTORY_R": "QA-1",
      "FACTORY_E": "Plant 1",
      "FACTORY_P": "Taoyuan",
      "FACTORY_O": "TW-SGS",
      "FACTORY_C": "1141231",
      "FACTORY_D": "TW"
    }
  ],)"),
              std::string::npos);
    // Here the section and the key in its rows have the same name. The row still is an object and
    // not a bare string.
    EXPECT_NE(
        a.out.find("  \"CCC_CODE\": [\n    {\n      \"CCC_CODE\": \"12345678901A\"\n    }\n  ],"),
        std::string::npos);
    // Neither row counts nor the version section are dumped: the array's length gives the count.
    // convert would also reject both as unknown, so a dump that held them could not be converted
    // back.
    EXPECT_EQ(a.out.find("COUNT"), std::string::npos);
    EXPECT_EQ(a.out.find("VERSION"), std::string::npos);
}

// Proves that dump loses nothing: file to JSON and back must give the same bytes, and convert to
// JSON must give the same text as dump. The two fixtures and 14 generated files (two schemes times
// seven kinds) go through it.
TEST_F(QmrtoolTest, DumpThenConvertGivesTheSameBytes) {
    std::vector<std::string> files = {fixture("complete.QMR"), fixture("conversion.WLD")};
    // And files the program wrote, of every kind and both schemes.
    for (auto scheme : {application::Scheme::QMR1121, application::Scheme::QMR1122}) {
        for (int kind = 1; kind <= 7; ++kind) {
            auto f = files::testing::filledApplication(scheme, kind);
            // A line break, quotes and a backslash all need escaping in JSON, so a mistake in
            // either direction of the escaping changes the bytes compared below.
            f->form.record().setText(application::Control::Memo1, "第一行\r\n\"引號\" \\ 第二行");
            const std::string name =
                path("k" + std::to_string(kind) +
                     (scheme == application::Scheme::QMR1121 ? ".QMR" : ".WLD"));
            // Anything but Written would leave no proper file for the loop below, so the test
            // stops here.
            ASSERT_EQ(files::WriteToFile(f->form, name), files::WriteResult::Written);
            files.push_back(name);
        }
    }
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        const Result dumped = qmrtool({"dump", file});
        ASSERT_EQ(dumped.code, 0) << dumped.err;
        spit(path("app.json"), dumped.out);
        // The target keeps the source's extension because the extension selects the scheme, and a
        // JSON of the other scheme is refused as a mismatch.
        const std::string back =
            path(file.substr(file.size() - 4) == ".WLD" ? "back.WLD" : "back.QMR");
        // Removes the result of an earlier round, so the bytes compared below can only come from
        // this conversion. On the first round there is nothing to remove, which is no error.
        fs::remove(back);
        const Result converted = qmrtool({"convert", path("app.json"), back});
        ASSERT_EQ(converted.code, 0) << converted.err;
        EXPECT_EQ(converted.err, "");
        EXPECT_EQ(slurp(back), slurp(file));

        // The other way round the file gives the dump itself.
        ASSERT_EQ(qmrtool({"convert", file, path("again.JSON")}).code, 0);
        // The upper-case .JSON is recognised as well, so the extension is compared without regard
        // to case.
        EXPECT_EQ(slurp(path("again.JSON")), dumped.out);
    }
}

TEST_F(QmrtoolTest, ConvertRefusesJsonThatIsNoApplication) {
    struct Case {
        const char* name;
        std::string json;
        std::string err;  // after "<file>: "
    };
    const Case cases[] = {
        {"unknown section", R"({"scheme": "QMR1121", "SHOP": {}})",
         "unknown section \"SHOP\" in QMR1121 (line 1)"},
        {"other scheme's section", "{\"scheme\": \"QMR1121\",\n \"PROD_KIND\": []}",
         "unknown section \"PROD_KIND\" in QMR1121 (line 2)"},
        {"version", R"({"scheme": "QMR1121", "VERSION": {"Ver": "1.0"}})",
         "unknown section \"VERSION\" in QMR1121 (line 1)"},
        {"unknown key", R"({"scheme": "QMR1121", "APPLY_DATA": {"NAME": "x"}})",
         "unknown key \"NAME\" in section \"APPLY_DATA\" (line 1)"},
        {"count key in a row", R"({"scheme": "QMR1121", "SERIAL_DATA": [{"SERIAL_COUNT": "1"}]})",
         "unknown key \"SERIAL_COUNT\" in SERIAL_DATA[0] (line 1)"},
        {"number for a text", R"({"scheme": "QMR1121", "APPLY_KIND": {"KIND": 1}})",
         "APPLY_KIND.KIND must be a string, not number (line 1)"},
        {"object for a list", R"({"scheme": "QMR1121", "CERT_DATA": {}})",
         "section \"CERT_DATA\" must be an array, not object (line 1)"},
        {"row that is no object", R"({"scheme": "QMR1121", "CERT_DATA": ["x"]})",
         "CERT_DATA[0] must be a object, not string (line 1)"},
        {"scheme mismatch", R"({"scheme": "QMR1122"})",
         "scheme mismatch: the JSON is QMR1122, the application file QMR1121"},
        {"no scheme", R"({"APPLY_KIND": {}})", "the member \"scheme\" is missing"},
        {"line break", R"({"scheme": "QMR1121", "APPLY_DATA": {"EMAIL": "a\nb"}})",
         "APPLY_DATA.EMAIL: a line break cannot be stored (line 1)"},
        {"duplicate", R"({"scheme": "QMR1121", "scheme": "QMR1121"})",
         "JSON line 1, column 23: member \"scheme\" appears twice"},
        {"syntax", "{\"scheme\": \"QMR1121\",\n  \"APPLY_DATA\": {\"EMAIL\" \"x\"}}",
         "JSON line 2, column 26: ':' is missing"},
        {"not an object", "[]", "the application must be a object, not array (line 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path("in.json"), c.json);
        const Result r = qmrtool({"convert", path("in.json"), path("out.QMR")});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, path("in.json") + ": " + c.err + "\n");
        // A refused JSON must not create the target, not even an empty one.
        EXPECT_FALSE(fs::exists(path("out.QMR")));
    }
    // TO_ORG exists in QMR1121 only.
    spit(path("in.json"), R"({"scheme": "QMR1122", "TO_ORG": "x"})");
    // The target is a .WLD so that its scheme agrees with the JSON's; with out.QMR the scheme
    // mismatch could be reported instead of TO_ORG.
    EXPECT_EQ(qmrtool({"convert", path("in.json"), path("out.WLD")}).err,
              path("in.json") + ": \"TO_ORG\" does not exist in QMR1122 (line 1)\n");
}

TEST_F(QmrtoolTest, ConvertReadsTheJsonAsAFileIsRead) {
    // A hand-made JSON: values are taken as stored texts and pass through a read and a save,
    // each one that comes out otherwise is noted; a section the kind does not use is left out
    // with a note; the institution lands in the kind's section.
    spit(path("in.json"), R"({"scheme": "QMR1121", "TO_ORG": " 財團法人台灣建築中心 ",
        "APPLY_KIND": {"KIND": "7", "APPLY_NO": " CI1 "},
        "TRANS_DATA_M": {"APPLYNO": "x"},
        "CCC_CODE": [{"CCC_CODE": "1234.56.78.90.1-A"}],
        "PRODUCET_DATA": {"MODULE": "2", "CNAME": "\"新產品\""},
        "APPROVE_CASE": {"APPRVRSP": "a<br>b"}})");
    // Succeeds with exit code 0 in spite of the four notes: a changed or left-out value is
    // reported but does not stop the conversion.
    const Result r = qmrtool({"convert", path("in.json"), path("out.QMR")});
    EXPECT_EQ(r.code, 0);
    // The notes do not follow the order of the JSON: the left-out section comes first and TO_ORG
    // last, although TO_ORG stands near the beginning. The row key CCC_CODE appears as CCC_CODE1,
    // its numbered name in the application file, with rows counted from 1.
    EXPECT_EQ(r.err,
              path("in.json") + ": section \"TRANS_DATA_M\" is not in use for kind 7, left out\n" +
                  path("in.json") + ": APPLY_KIND.APPLY_NO \" CI1 \" is stored as \"CI1\"\n" +
                  path("in.json") +
                  ": CCC_CODE.CCC_CODE1 \"1234.56.78.90.1-A\" is stored as \"123456789\"\n" +
                  path("in.json") +
                  ": TO_ORG \" 財團法人台灣建築中心 \" is stored as \"財團法人台灣建築中心\"\n");
    // Loads the written file as plain sections and keys, so the checks below see the stored texts
    // themselves and not what the form makes of them.
    const files::IniProfile doc = files::IniProfile::load(path("out.QMR"));
    EXPECT_EQ(doc.read("APPLY_KIND", "APPLY_NO"), "CI1");
    EXPECT_EQ(doc.read("CCC_CODE", "CCC_CODE1"),
              "123456789");  // read as a stored code: noted above
    EXPECT_EQ(doc.read("PRODUCET_DATA", "MODULE"), "2");
    EXPECT_EQ(doc.read("PRODUCET_DATA", "CNAME"),
              "\"新產品\"");  // quotes that a read would strip kept
    EXPECT_EQ(doc.read("APPROVE_CASE", "APPRVRSP"), "a<br>b");
    // The JSON has TO_ORG at the top level; for kind 7 it is stored in APPROVE_CASE, without the
    // surrounding blanks.
    EXPECT_EQ(doc.read("APPROVE_CASE", "TO_ORG"), "財團法人台灣建築中心");
    EXPECT_FALSE(doc.hasSection("TRANS_DATA_M"));

    // A value the reader refuses stops the conversion with its status text.
    spit(
        path("bad.json"),
        R"({"scheme": "QMR1121", "APPLY_KIND": {"KIND": "1"}, "FACTORY_DATA": [{"FACTORY_C": "9990101"}]})");
    // The date goes through the same reading rules as a file's, so the message equals the one for
    // bad_validity.QMR and names no JSON file or line.
    const Result bad = qmrtool({"convert", path("bad.json"), path("bad.QMR")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "讀取失敗!生產廠場的「有效期限」日期格式不正確!\n");
    // And one code page 950 cannot hold, with the field named.
    spit(
        path("emoji.json"),
        R"({"scheme": "QMR1121", "APPLY_KIND": {"KIND": "1"}, "PRODUCET_DATA": {"MODULE": "1", "TYPE": "😀"}})");
    // Reading accepts the character, and only storing it as Big5 fails. The message uses the label
    // a user sees for the field, not the key TYPE.
    const Result emoji = qmrtool({"convert", path("emoji.json"), path("emoji.QMR")});
    EXPECT_EQ(emoji.code, 2);
    EXPECT_EQ(emoji.err, "「主型式」中的「😀」無法以 Big5 碼儲存,請修改後再存檔!\n");
    EXPECT_FALSE(fs::exists(path("emoji.QMR")));
    // A character that cannot be seen is refused alike, named by its code point.
    spit(
        path("invisible.json"),
        R"({"scheme": "QMR1121", "APPLY_KIND": {"KIND": "1"}, "PRODUCET_DATA": {"MODULE": "1"}, "APPLY_DATA": {"NAMECHINESE": "佐\u200b立"}})");
    // U+200B is a zero-width space. Quoting it like the emoji would show an empty pair of
    // brackets, so the message gives the code point.
    const Result invisible = qmrtool({"convert", path("invisible.json"), path("invisible.QMR")});
    EXPECT_EQ(invisible.code, 2);
    EXPECT_EQ(invisible.err,
              "「公司或營業所名稱」中的看不見的字元(U+200B)無法以 Big5 碼儲存,請修改後再存檔!\n");
    EXPECT_FALSE(fs::exists(path("invisible.QMR")));
}

TEST_F(QmrtoolTest, BadCommandLinesShowTheUsage) {
    // Covers a missing or unknown command, too few or too many files, options without a value,
    // with a bad value or unknown to the command, and conversions between two files of the same
    // form. 20240230 has the right eight digits but is no day of the calendar. None of the files
    // named here is prepared by the test; the usage is expected regardless.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", "a.QMR"},
        {"check"},
        {"check", "a.QMR", "b.QMR"},
        {"check", "a.QMR", "--scheme"},
        {"check", "a.QMR", "--scheme", "QMR1123"},
        {"check", "a.QMR", "--today", "2024-05-07"},
        {"check", "a.QMR", "--today", "20240230"},
        {"check", "a.QMR", "--verbose"},
        {"dump", "a.QMR", "--all"},
        {"convert", "a.QMR"},
        {"convert", "a.QMR", "b.QMR"},
        {"convert", "a.json", "b.JSON"},
    };
    for (const auto& args : cases) {
        const Result r = qmrtool(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: qmrtool check FILE"), std::string::npos) << r.err;
    }
    // Usage that was asked for is a result: it goes to standard output with code 0, while the same
    // text after a bad line goes to standard error with code 2.
    const Result help = qmrtool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.rfind("usage: qmrtool", 0), 0u);
    const Result version = qmrtool({"--version"});
    EXPECT_EQ(version.code, 0);
    // The pattern must match the whole output: at least two numbers joined by a dot, as in
    // "qmrtool 1.2", then one line break and nothing more.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("qmrtool [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"));
}

}  // namespace
}  // namespace zuli::cli
