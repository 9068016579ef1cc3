/*
 * Checks how an application is written to its .QMR or .WLD file and read back, down to the bytes
 * on disk, the events shown and the state of the form. Write tests fill a form, save it in a
 * temporary folder and look at the result as text, as bytes or through IniProfile; read tests go
 * from hand-made text through ReadFromFile to the record. Failure tests share one rule: a refused
 * or failed save leaves the old file's bytes alone, and a failed read leaves the record alone. The
 * global operator new is replaced for the whole program so that one test can bound what a read
 * allocates.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "components/text.h"
#include "file_fixture.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"
#include "files/ini_profile.h"

// Bytes asked of operator new while counting: what a read costs, its cells included.
namespace {
// Both are atomic because operator new can be entered from several threads at once. The flag is
// raised around a single read, so allocations of the other tests are not counted.
std::atomic<bool> countingNew{false};
std::atomic<std::size_t> newBytes{0};
}  // namespace

// Replaces the allocation function for the whole program, so strings and vectors with the default
// allocator come through here too. The count only grows: it sums what was requested, not what is
// live at one moment.
void* operator new(std::size_t n) {
    if (countingNew.load(std::memory_order_relaxed)) newBytes += n;
    // malloc(0) may return null, which would be taken for exhausted memory here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Out of line: seen inlined next to a new, free() looks like a mismatch to the compiler.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// The sized form has to match as well: memory that came from malloc above must go back through
// free whichever delete the compiler picks.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zuli::files {
namespace {

using application::Control;
using application::KindButton;
using application::ListId;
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
using testing::fileText;
using testing::filledApplication;
using testing::recordPicture;
using testing::slurp;
using testing::spit;
using testing::TempDirTest;

namespace fs = std::filesystem;
// The schemes differ in the file as well: A's certificate numbers start with CI and it stores the
// institution as TO_ORG, while B's start with V and it writes no TO_ORG.
constexpr auto A = Scheme::QMR1121;
constexpr auto B = Scheme::QMR1122;

class ApplicationFileTest : public TempDirTest {
  protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Writes the form to a file and returns it read as a profile.
    IniProfile saved(Form& f, const char* name = "A.QMR") {
        // EXPECT and not ASSERT, because an ASSERT can only leave a function that returns void.
        // Saving over an existing file merges with it, so a test that reuses a name sees sections
        // of the earlier save.
        EXPECT_EQ(WriteToFile(f.form, path(name)), WriteResult::Written);
        return IniProfile::load(path(name));
    }
};

// ---- Writing ------------------------------------------------------------------------------

TEST_F(ApplicationFileTest, WritesTheExactLayoutOfANewApplication) {
    // Sets values with stray blanks and leaves other fields empty, then compares the whole file.
    // Fields lose their outer blanks, empty ones still get their key, and lists without rows are
    // written as a count of 0.
    Form f(A);
    auto& r = f->record();
    r.setText(Control::MaskEdit1, " 1A234 ");
    r.setText(Control::Edit1, "  佐立電機股份有限公司 ");
    r.setText(Control::Edit41, "12345675");
    r.setText(Control::Edit11, "電容器");
    r.setText(Control::HiComboBox1, "財團法人台灣電子檢驗中心");
    // The file does not follow the cell order: the second cell, TW, is written last as FACTORY_D1,
    // and the fifth, TW-SGS, becomes FACTORY_O1 after the English name and address. The date loses
    // its blank and slashes: " 114/12/31" is stored as 1141231.
    r.list(ListId::AdvSG1)
        .appendRow({" 12345675 ", "TW", "一廠", "桃園市", "TW-SGS", "QA-1", " 114/12/31", "Plant",
                    "Taoyuan"});
    // Commodity codes are stored without their separators, here as 12345678901A.
    r.list(ListId::AdvSG2).appendRow({"1234.56.78.90.1-A"});
    r.list(ListId::AdvSG3).appendRow({" ZL-101 "});  // series models keep their blanks

    ASSERT_EQ(WriteToFile(f.form, path("A.QMR")), WriteResult::Written);
    EXPECT_EQ(
        fileText(path("A.QMR")),
        "[VERSION]\nVer=1.0\n"
        "[APPLY_KIND]\nKIND=1\nFACTURE_CODE=1A234\nAPPLY_NO=\n"
        "[APPLY_DATA]\nNAMECHINESE=佐立電機股份有限公司\nADDRESSCHINESE=\nCOMPANYID=12345675\n"
        "NAMEOFMANAGER=\nNAMEOFCONTACT=\nTELOFCONTACT=\nFAXOFCONTACT=\nEMAIL=\nContEMAIL="
        "\nNAMEENGLISH=\n"
        "[FACTORY_DATA]\nFACTORY_COUNT=1\nFACTORY_U1=12345675\nFACTORY_N1=一廠\nFACTORY_A1=桃園市\n"
        "FACTORY_R1=QA-1\nFACTORY_E1=Plant\nFACTORY_P1=Taoyuan\nFACTORY_O1=TW-SGS\nFACTORY_C1="
        "1141231\n"
        "FACTORY_D1=TW\n"
        "[PRODUCET_DATA]\nCNAME=電容器\nENAME=\nTYPE=\nMODULE=1\n"
        "[CCC_CODE]\nCCC_COUNT=1\nCCC_CODE1=12345678901A\n"
        "[SERIAL_DATA]\nSERIAL_COUNT=1\nSERIAL_S1= ZL-101 \n"
        "[REPORT_DATA]\nREPORT_COUNT=0\n"
        "[CERT_DATA]\nCERT_COUNT=0\nTO_ORG=財團法人台灣電子檢驗中心\n");
    // Code page 950 with CR LF on disk.
    EXPECT_EQ(slurp(path("A.QMR")).substr(0, 20), std::string("[VERSION]\r\nVer=1.0\r\n"));
    EXPECT_EQ(f.ui.shown(), std::vector<UiEvent>{infoEvent("儲存完畢!")});
}

TEST_F(ApplicationFileTest, SectionsAndInstitutionFollowTheKind) {
    struct Case {
        Scheme scheme;
        int kind;
        std::vector<std::string> sections;
        const char* toOrg;  // section holding TO_ORG; "" for none
    };
    const std::vector<std::string> head = {"VERSION", "APPLY_KIND", "APPLY_DATA"};
    // Puts the three sections that every case starts with in front of the ones its kind adds.
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const std::vector<std::string> data1121 = {"FACTORY_DATA", "PRODUCET_DATA", "CCC_CODE",
                                               "SERIAL_DATA",  "REPORT_DATA",   "CERT_DATA"};
    const std::vector<std::string> data1122 = {"FACTORY_DATA", "PRODUCET_DATA", "PROD_KIND",
                                               "SERIAL_DATA",  "REPORT_DATA",   "CERT_DATA"};
    const auto plus = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Kinds 4, 6 and 7 of QMR1121 add their own sections behind the common ones, while kind 5
    // replaces sites and products with the two TRANS_DATA sections. QMR1122 has PROD_KIND where
    // QMR1121 has CCC_CODE. The institution goes into the last section in each QMR1121 case.
    const Case cases[] = {
        {A, 1, with(data1121), "CERT_DATA"},
        {A, 2, with(data1121), "CERT_DATA"},
        {A, 3, with(data1121), "CERT_DATA"},
        {A, 6, with(plus(data1121, {"CASECHANGE", "CASECHANGE_DATA"})), "CASECHANGE_DATA"},
        {A, 7, with(plus(data1121, {"APPROVE_CASE"})), "APPROVE_CASE"},
        {A, 4, with(plus(data1121, {"DESIGNED_DATA"})), "DESIGNED_DATA"},
        {A, 5, with({"TRANS_DATA_M", "TRANS_DATA_D"}), "TRANS_DATA_D"},
        {B, 1, with(data1122), ""},
        {B, 5, with({"TRANS_DATA_M", "TRANS_DATA_D"}), ""},
        // "重新申請" keeps the pages of the sub-kind chosen before it: here "增列系列型號".
        {B, 4, with(data1122), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme == A ? "QMR1121" : "QMR1122") + " kind " +
                     std::to_string(c.kind));
        auto f = filledApplication(c.scheme, c.kind);
        fs::remove(path("A.QMR"));  // a fresh file each time: an old one's sections would stay
        const IniProfile doc = saved(*f);
        EXPECT_EQ(doc.sections(), c.sections);
        // No section is named "", so the QMR1122 cases demand that TO_ORG is absent everywhere.
        // Checking each section also catches a second copy beside the expected one.
        for (const auto& s : doc.sections()) EXPECT_EQ(doc.hasKey(s, "TO_ORG"), s == c.toOrg) << s;
        // The applicant code belongs to new applications, the certificate number to changes.
        const bool change = f->form.selection().button == KindButton::RadioButton2;
        EXPECT_EQ(doc.read("APPLY_KIND", "FACTURE_CODE"), c.kind == 1 ? "1A234" : "");
        EXPECT_EQ(doc.read("APPLY_KIND", "APPLY_NO"),
                  change ? (c.scheme == A ? "CI123456789012" : "V123456789012") : "");
    }
}

// The pages in use decide which sections are written, not the kind number alone. Kind 4 of QMR1122
// writes CASECHANGE_DATA here because sub-kind 2 was clicked before it; in the table above the
// same number gives only the common sections.
TEST_F(ApplicationFileTest, ReApplicationAfterACertificateChangeKeepsTheChangePages) {
    Form f(B);
    // The order of the clicks is the test: the button first, then the sub-kind that brings the
    // change pages, then the one that keeps the pages it finds.
    f->clickKindButton(KindButton::RadioButton2);
    f->clickSubKind(2);  // "證書資料變更"
    f->clickSubKind(4);  // "重新申請"
    f->record().list(ListId::AdvSG6).appendRow({"01", "舊名", "新名"});
    const IniProfile doc = saved(f, "A.WLD");
    EXPECT_EQ(doc.read("APPLY_KIND", "KIND"), "4");
    EXPECT_EQ(doc.read("CASECHANGE_DATA", "CASECHANGE_C1"), "01");
    // Not even the change section brings in an institution, since this scheme stores none.
    EXPECT_FALSE(doc.hasKey("CASECHANGE_DATA", "TO_ORG"));
}

TEST_F(ApplicationFileTest, StoredValueForms) {
    Form f(A);
    auto& r = f->record();
    f->clickKindButton(KindButton::RadioButton2);
    f->clickSubKind(3);  // 核備案
    // The mode counts from 0 in the form and from 1 in the file, so 2 is stored as MODULE=3.
    f->clickMode(2);
    r.setText(Control::MaskEdit2, "CI            ");  // left at its prefix
    // Both CR LF and a lone LF become <br>, because a value has to fit on one line of the file.
    // The blanks at both ends of the text are dropped.
    r.setText(Control::Memo1, " 第一行\r\n第二行\n第三行 ");
    r.setText(Control::HiComboBox1, " 財團法人工業技術研究院 ");
    // A date cell loses its slashes but not its blanks: " 112/01/01" is written as " 1120101" and
    // "115/01/01 " as "1150101 ".
    r.list(ListId::AdvSG5).appendRow({" 1 ", " CI1 ", " 112/01/01", "115/01/01 "});
    r.list(ListId::AdvSG2).appendRow({" 1234.56.78.90.1-A"});
    // This row must leave no trace: the scheme decides which list is written, not whether a list
    // has rows.
    r.list(ListId::AdvSG2_1).appendRow({"1.交流馬達電容器"});  // the other scheme's list
    const IniProfile doc = saved(f);
    EXPECT_EQ(doc.read("APPLY_KIND", "APPLY_NO"), "CI");
    EXPECT_EQ(doc.read("PRODUCET_DATA", "MODULE"), "3");
    EXPECT_EQ(doc.read("APPROVE_CASE", "APPRVRSP"), "第一行<br>第二行<br>第三行");
    EXPECT_EQ(doc.read("APPROVE_CASE", "TO_ORG"), "財團法人工業技術研究院");
    EXPECT_EQ(doc.read("CERT_DATA", "CERT_T1"), "1");
    // Unchanged cells keep their blanks in the file (the reader trims them).
    EXPECT_EQ(doc.text().find("CERT_N1= CI1 \r\nCERT_D1= 1120101\r\nCERT_E1=1150101 \r\n") !=
                  std::string::npos,
              true);
    EXPECT_EQ(doc.read("CCC_CODE", "CCC_CODE1"), "12345678901A");
    EXPECT_FALSE(doc.hasSection("PROD_KIND"));
}

TEST_F(ApplicationFileTest, CategoriesAreStoredByValueText) {
    // The first row carries number 32 on purpose, which is not the number the category has in the
    // list. The second is in no list at all and is stored as an empty value, so the row stays but
    // its text is lost.
    Form f(B);
    auto& list = f->record().list(ListId::AdvSG2_1);
    list.appendRow({"32.深層海水包裝飲用水(限100%深層海水製成)"});
    list.appendRow({"不在清單內"});
    const IniProfile doc = saved(f, "A.WLD");
    EXPECT_EQ(doc.read("PROD_KIND", "PROD_KIND1"), "深層海水包裝飲用水(限100%深層海水製成)");
    EXPECT_EQ(doc.read("PROD_KIND", "PROD_KIND2"), "");

    Form g(B);
    ASSERT_EQ(ReadFromFile(g.form, path("A.WLD")).result, ReadResult::Read);
    // The row comes back as 27, not 32: the file holds only the text, and reading takes the number
    // from the category that the text matches.
    EXPECT_EQ(g->list(ListId::AdvSG2_1).cell(1, 1), "27.深層海水包裝飲用水(限100%深層海水製成)");
    EXPECT_EQ(g->list(ListId::AdvSG2_1).cell(1, 2), "");
}

TEST_F(ApplicationFileTest, SavingOverAnOldFileReplacesOnlyTheSectionsItWrites) {
    // Kind 2 writes neither CASECHANGE nor CASECHANGE_DATA, so both must survive, while APPLY_DATA
    // is written and has to lose its old keys.
    const std::string old = big5File(
        "; kept\n[CASECHANGE]\nNAMEOFCONTACT=舊聯絡人\n[APPLY_DATA]\nNAMECHINESE=舊公司\nOLDKEY=x\n"
        "[VERSION]\nVer=0.9\n[CASECHANGE_DATA]\nCASECHANGE_COUNT=1\nCASECHANGE_C1=01\n");
    spit(path("A.QMR"), old);
    auto f = filledApplication(A, 2);
    const IniProfile doc = saved(*f);
    // VERSION keeps its old place, but APPLY_DATA moves behind the new APPLY_KIND: it is taken out
    // whole and added again in writing order, which is why OLDKEY disappears. The two untouched
    // sections stay where they were.
    EXPECT_EQ(doc.sections(),
              (std::vector<std::string>{"CASECHANGE", "VERSION", "CASECHANGE_DATA", "APPLY_KIND",
                                        "APPLY_DATA", "FACTORY_DATA", "PRODUCET_DATA", "CCC_CODE",
                                        "SERIAL_DATA", "REPORT_DATA", "CERT_DATA"}));
    EXPECT_EQ(doc.read("VERSION", "Ver"), "1.0");
    EXPECT_EQ(doc.read("CASECHANGE", "NAMEOFCONTACT"), "舊聯絡人");
    EXPECT_EQ(doc.read("CASECHANGE_DATA", "CASECHANGE_C1"), "01");
    EXPECT_FALSE(doc.hasKey("APPLY_DATA", "OLDKEY"));
    EXPECT_EQ(doc.read("APPLY_DATA", "NAMECHINESE"), "佐立電機股份有限公司");
    // rfind with position 0 is a test for a prefix: the comment ahead of the first section is
    // still the start of the file.
    EXPECT_EQ(fileText(path("A.QMR")).rfind("; kept\n", 0), 0u);
}

TEST_F(ApplicationFileTest, AnOldFileThatIsNoBig5TextIsReplacedWhole) {
    spit(path("A.QMR"), std::string("\x99\x0A\xFF garbage", 11));
    Form f(A);
    const IniProfile doc = saved(f);
    // Text that cannot be decoded has no sections to keep, so the save starts from an empty
    // document and VERSION comes first, as in a new file.
    EXPECT_EQ(doc.sections().front(), "VERSION");
    EXPECT_EQ(doc.read("VERSION", "Ver"), "1.0");
}

// A save writes the bytes that writing the application into the old file's document gives:
// every kind of both schemes over old files that keep parts in every way, one large enough to
// be encoded in blocks, and values the file refuses (the same message, the old file as it was).
TEST_F(ApplicationFileTest, SavesWriteWhatWritingIntoTheOldDocumentGives) {
    // nullopt stands for no file at all, "" for a file that is there but empty. The longest entry
    // mixes comments, section names in other letter case and with blanks, a lone CR, a header
    // without its bracket and a last line without an end.
    const std::optional<std::string> olds[] = {
        std::nullopt,
        "",
        big5File("; only a comment"),
        big5File("; kept\n[VERSION]\nExtra=1\nver=0.9\n; after\n\n[UNKNOWN]\nA=1\n[apply_data]\n"
                 "X=1\n[ FACTORY_DATA ]\nFACTORY_COUNT=9\n[OTHER]\nB=中文\rC=2\n[APPLY_DATA]\n"
                 "dup=1\n[CASECHANGE]\nNAMEOFCONTACT=舊\n[CASECHANGE_DATA\nNOT=a header\n[ZZ]\n") +
            "LAST=no line end",
        big5File("[UNKNOWN]\nX=1\n"),
        big5File("[version]\n; no Ver\n[VERSION]\nVer=0.1\n[TRANS_DATA_M]\nAPPLYNO=1\n"),
        std::string("\x99\x0A\xFF garbage", 11),
        std::string("[VERSION]\r\nVer=1.0\0\r\n[UNKNOWN]\r\nX=1\r\n", 34),
    };
    // What the profile document makes of the old file with the application written into it.
    const auto throughDocument = [](const std::optional<std::string>& old,
                                    const StoredApplication& app) {
        // fromBig5 throws before the assignment, so after undecodable old bytes doc is still empty
        // and the application is written into a fresh document. That is the result a save over
        // such a file has to reach too.
        IniProfile doc;
        try {
            if (old) doc = IniProfile::fromBig5(*old);
        } catch (const IniReadError&) {
        }
        writeApplication(doc, app);
        return doc.bytes();
    };
    // Holds seven kinds for each of the two schemes and then the large application. The loop below
    // recognises the large one by its last place, so nothing may be added after it.
    std::vector<std::unique_ptr<Form>> forms;
    for (Scheme scheme : {A, B})
        for (int kind = 1; kind <= 7; ++kind) forms.push_back(filledApplication(scheme, kind));
    // Quote marks the reader would strip, blanks, and rows enough for several blocks.
    auto large = filledApplication(A, 6);
    large->form.record().setText(Control::Edit1, " \"佐立\" ");
    for (int i = 0; i < 40000; ++i)
        large->form.record()
            .list(ListId::AdvSG1)
            .appendRow({std::to_string(10000000 + i), "TW",
                        "交流馬達電容器（額定電壓二百五十伏特）", "新北市板橋區文化路二段",
                        "'TW-SGS'"});
    forms.push_back(std::move(large));

    const fs::path file = path("A.QMR");
    for (std::size_t f = 0; f < forms.size(); ++f) {
        const StoredApplication app =
            storedApplication(forms[f]->form.record(), pagesInUse(forms[f]->form));
        // Once is enough here: the bytes built without touching the disk must equal those of an
        // empty document with the same application in it.
        if (f == 0) {
            EXPECT_EQ(applicationFileBytes(app), throughDocument(std::nullopt, app));
        }
        for (std::size_t o = 0; o < std::size(olds); ++o) {
            SCOPED_TRACE("application " + std::to_string(f) + " over old file " +
                         std::to_string(o));
            // Without this, the nullopt entry would be tested over the file that the previous
            // application left behind.
            fs::remove(file);
            if (olds[o]) spit(file, *olds[o]);
            writeApplicationFile(file, app);
            // Where the bytes part, not the bytes: the large application's are megabytes.
            const std::string written = slurp(file), expected = throughDocument(olds[o], app);
            const auto parted =
                std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
            // When the first difference lies at the end of the written bytes, there is none within
            // them. The expected bytes could still go on after that, which the size comparison
            // rules out.
            EXPECT_EQ(parted.first - written.begin(), written.size()) << "of " << expected.size();
            EXPECT_EQ(written.size(), expected.size());
            if (f + 1 == forms.size()) break;  // the large one over no file only
        }
    }

    const std::string old = *olds[3];
    // A character with no Big5 code, a line break inside a one-line value and a NUL. The NUL text
    // needs its length given, 3 + 1 + 3 = 7 bytes, since a plain literal would end at the NUL.
    for (const std::string& bad :
         {std::string("二廠😀"), std::string("台北市\n中正區"), std::string("台\0北", 7)}) {
        SCOPED_TRACE(bad);
        Form form(A);
        form->record().setText(Control::Edit2, bad);
        const StoredApplication app = storedApplication(form->record(), pagesInUse(form.form));
        spit(file, old);
        std::string expected;
        // The document has to refuse the value as well, and its reason becomes the expected
        // message behind the path. If it accepted the value, expected would stay empty and the
        // assertion below would stop the test.
        try {
            throughDocument(old, app);
        } catch (const std::exception& e) {
            expected = "無法寫入 " + file.string() + ": " + e.what();
        }
        ASSERT_FALSE(expected.empty());
        try {
            writeApplicationFile(file, app);
            // Reached only when nothing was thrown. An exception of any type but IniWriteError is
            // not caught and fails the test on its own.
            ADD_FAILURE() << "written: " << bad;
        } catch (const IniWriteError& e) {
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_EQ(slurp(file), old);
    }
}

TEST_F(ApplicationFileTest, EmptiesTheIssuerAndCountryEntryAfterTheSites) {
    // Kind 1 writes production sites and kind 5 does not, so the pair shows that the entry boxes
    // are emptied only when their list went into the file.
    for (int kind : {1, 5}) {
        Form f(A);
        f->selectApplyKind(kind);
        f->radBtn();
        (void)f->setText(Control::HCodeBox2, "TW-SGS");
        (void)f->setText(Control::HCodeBox3, "TW");
        ASSERT_EQ(WriteToFile(f.form, path("A.QMR")), WriteResult::Written);
        // Kind 5 writes no production sites and leaves the entry alone.
        EXPECT_EQ(f->text(Control::HCodeBox2), kind == 1 ? "" : "TW-SGS");
        EXPECT_EQ(f->text(Control::HCodeBox3), kind == 1 ? "" : "TW");
        // The test does not set this box directly; it follows the entry made above and is emptied
        // together with it.
        EXPECT_EQ(f->text(Control::HCodeBox_Orgcountry), kind == 1 ? "" : "TW");
    }
}

TEST_F(ApplicationFileTest, NoNameWritesNothing) {
    Form f(A);
    EXPECT_EQ(WriteToFile(f.form, ""), WriteResult::NoName);
    // A save without a name is silent: the result code alone tells the caller, with no box and no
    // status.
    EXPECT_TRUE(f.ui.events.empty());
}

// ---- Refused and failed saves ---------------------------------------------------------------

TEST_F(ApplicationFileTest, TextsCodePage950CannotHoldAreRefused) {
    struct Case {
        const char* name;
        // Changes the record of a fresh form directly. The page and control that follow in the
        // case are where the user must be taken to correct the value.
        std::function<void(application::ApplyRecord&)> change;
        std::string message;
        Page page;
        Control focus;
    };
    const Case cases[] = {
        {"supplementary plane",
         [](auto& r) { r.setText(Control::Edit1, "佐立\xF0\xA0\x80\x80公司"); },
         "「公司或營業所名稱」中的「\xF0\xA0\x80\x80」無法以 Big5 碼儲存,請修改後再存檔!",
         Page::TabSheet14, Control::Edit1},
        {"simplified only", [](auto& r) { r.setText(Control::Edit13, "电容器"); },
         "「主型式」中的「电」無法以 Big5 碼儲存,請修改後再存檔!", Page::TabSheet6,
         Control::Edit13},
        {"emoji in a list row",
         [](auto& r) {
             // The first row is fine, so the message has to say 第 2 筆: rows count from 1 and the
             // number is that of the row at fault. The focus goes to the entry box for that
             // column, as a list cell has no control of its own here.
             r.list(ListId::AdvSG1).appendRow({"1", "TW", "一廠"});
             r.list(ListId::AdvSG1).appendRow({"2", "TW", "二廠😀"});
         },
         "「生產廠場」第 2 筆的「廠場名稱」中的「😀」無法以 Big5 碼儲存,請修改後再存檔!",
         Page::TabSheet5, Control::Edit8},
        {"a character that cannot be seen",
         [](auto& r) { r.setText(Control::Edit1, "佐\u200B立"); },
         "「公司或營業所名稱」中的看不見的字元(U+200B)無法以 Big5 碼儲存,請修改後再存檔!",
         Page::TabSheet14, Control::Edit1},
        {"line break in a one-line field",
         [](auto& r) { r.setText(Control::Edit2, "台北市\n中正區"); },
         "「地址」不可含有換行字元,請修改後再存檔!", Page::TabSheet14, Control::Edit2},
        {"NUL character",
         [](auto& r) { r.setText(Control::Edit2, std::string("台北市\0中正區", 16)); },
         "「地址」含有 NUL 字元,無法儲存,請修改後再存檔!", Page::TabSheet14, Control::Edit2},
    };
    const std::string old = big5File("[VERSION]\nVer=1.0\n[APPLY_DATA]\nNAMECHINESE=舊\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spit(path("A.QMR"), old);
        Form f(A);
        c.change(f->record());
        EXPECT_EQ(WriteToFile(f.form, path("A.QMR")), WriteResult::Refused);
        // The order matters as well: the message first, then the turn to the page, and the focus
        // last, once the page that holds the control is in front.
        EXPECT_EQ(f.ui.shown(), (std::vector<UiEvent>{errorEvent(c.message), turnEvent(c.page),
                                                      focusEvent(c.focus)}));
        // The value is refused before the file is touched, so the old content survives byte for
        // byte.
        EXPECT_EQ(slurp(path("A.QMR")), old);
    }
}

TEST_F(ApplicationFileTest, AFailedWriteLeavesTheOldFileByteIdentical) {
    const std::string old = big5File("[VERSION]\nVer=1.0\n[APPLY_DATA]\nNAMECHINESE=舊公司\n");
    spit(path("A.QMR"), old);
    auto holder = filledApplication(A, 1);
    Form& f = *holder;
    // Two hundred rows make the file far larger than the 512 bytes allowed below, so the write
    // breaks off partway instead of fitting.
    for (int i = 0; i < 200; ++i)
        f->record().list(ListId::AdvSG3).appendRow({"ZL-" + std::to_string(i)});
    (void)f->setText(Control::HCodeBox2, "TW-SGS");
    f.ui.clear();

    // The disk fills up after 512 bytes of the new file.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, and that error becomes the 檔案太大 of the message.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards without privileges.
    limited.rlim_cur = 512;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is only stored here. Limit and signal handler are restored before any check,
    // because the limit holds for every file the process writes, a redirected test log included.
    const WriteResult result = WriteToFile(f.form, path("A.QMR"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, WriteResult::Failed);
    EXPECT_EQ(f.ui.shown(),
              std::vector<UiEvent>{errorEvent("無法寫入 " + path("A.QMR") + ": 檔案太大")});
    EXPECT_EQ(slurp(path("A.QMR")), old);
    // One entry means the old file alone: the half-written new one must not stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(f->text(Control::HCodeBox2), "TW-SGS");  // nothing was written
}

TEST_F(ApplicationFileTest, AnUnwritableFolderTakesTheSaveInTheFileItselfUnlessThatIsReadOnly) {
    const std::string old = big5File("[VERSION]\nVer=1.0\n[OLD_SECTION]\nK=舊\n");
    spit(path("A.QMR"), old);
    spit(path("B.QMR"), old);
    // B.QMR differs from A.QMR only in its own permissions, so the two saves separate a closed
    // folder from a closed file.
    fs::permissions(path("B.QMR"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder no new file can be created in it and renamed over the
    // old one, which forces the save to write into the existing file.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    auto holder = filledApplication(A, 1);
    Form& f = *holder;
    f.ui.clear();
    WriteResult result, readOnly;
    {
        // A root process holding CAP_DAC_OVERRIDE ignores permission bits, and neither situation
        // would come up. The test therefore stops unless the guard reports itself active.
        testing::WithoutDacOverride guard;
        ASSERT_TRUE(guard.active());
        result = WriteToFile(f.form, path("A.QMR"));
        readOnly = WriteToFile(f.form, path("B.QMR"));
    }
    // Removing files from a folder needs write permission on it, so it is given back before the
    // checks and before the folder is cleaned up.
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(result, WriteResult::Written);
    EXPECT_EQ(readOnly, WriteResult::Failed);
    EXPECT_EQ(f.ui.shown(),
              (std::vector<UiEvent>{infoEvent("儲存完畢!"),
                                    errorEvent("無法寫入 " + path("B.QMR") + ": 檔案為唯讀")}));
    const IniProfile written = IniProfile::load(path("A.QMR"));
    EXPECT_EQ(written.read("APPLY_DATA", "COMPANYID"), "12345675");
    EXPECT_EQ(written.read("OLD_SECTION", "K"), "舊");  // carried over as a rename would
    EXPECT_EQ(slurp(path("B.QMR")), old);
    // Just A.QMR and B.QMR: neither way of saving leaves a helper file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);

    Form g(A);
    // The save does not create missing folders; it fails and names the path it was given.
    EXPECT_EQ(WriteToFile(g.form, path("missing/A.QMR")), WriteResult::Failed);
    EXPECT_EQ(g.ui.shown(), std::vector<UiEvent>{errorEvent("無法寫入 " + path("missing/A.QMR") +
                                                            ": 找不到檔案或資料夾")});
}

// ---- Reading --------------------------------------------------------------------------------

TEST_F(ApplicationFileTest, WrittenAndReadBackGivesTheSameRecord) {
    struct Case {
        Scheme scheme;
        int kind;
    };
    // The files are not removed between the cases, so A.QMR gathers sections of earlier kinds.
    // Reading must then go by the kind stored in the file and pass over what older cases left
    // there.
    for (const Case c : {Case{A, 1}, Case{A, 2}, Case{A, 3}, Case{A, 4}, Case{A, 5}, Case{A, 6},
                         Case{A, 7}, Case{B, 1}, Case{B, 5}, Case{B, 6}, Case{B, 7}}) {
        SCOPED_TRACE(std::to_string(c.kind));
        auto written = filledApplication(c.scheme, c.kind);
        // Kind 5 stores no mode.
        if (c.kind != 5) written->form.selectModule(c.scheme == A ? 6 : 3);
        ASSERT_EQ(WriteToFile(written->form, path("A.QMR")), WriteResult::Written);

        // Read into a window of the same kind, so that the pages not in use match too.
        auto read = filledApplication(c.scheme, c.kind);
        // Moves the mode away from the one just written, so an equal record afterwards shows that
        // the mode came from the file.
        read->form.selectModule(1);
        // Rows already in lists the file fills must go (kind 5 leaves those lists alone).
        if (c.kind != 5)
            for (ListId id : {ListId::AdvSG1, ListId::AdvSG3})
                read->form.record().list(id).appendRow({"9", "extra"});
        read->ui.clear();
        const ReadOutcome outcome = ReadFromFile(read->form, path("A.QMR"));
        EXPECT_EQ(outcome.result, ReadResult::Read);
        // Compares all events, not just the boxes: a read that succeeds sets one status text and
        // does nothing else the user could see.
        EXPECT_EQ(read->ui.events, std::vector<UiEvent>{statusEvent("讀取完畢!")});
        EXPECT_EQ(recordPicture(read->form.record()), recordPicture(written->form.record()));

        // And written again, the bytes are the same.
        ASSERT_EQ(WriteToFile(read->form, path("B.QMR")), WriteResult::Written);
        // Both files have been saved over in every case and have gathered the same leftover
        // sections in the same order, so they can be compared whole.
        EXPECT_EQ(slurp(path("B.QMR")), slurp(path("A.QMR")));
    }
}

TEST_F(ApplicationFileTest, ReadingSelectsKindModeAndInstitution) {
    spit(path("A.WLD"),
         big5File(
             "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=7\nAPPLY_NO=\n[PRODUCET_DATA]\nMODULE=7\n"));
    // A fresh form starts on other pages, so the kind, the mode and the shown page all have to
    // come from the file. MODULE=7 would be index 6, past the end of this scheme's modes.
    Form b(B);
    ASSERT_EQ(ReadFromFile(b.form, path("A.WLD")).result, ReadResult::Read);
    EXPECT_EQ(b->ApplyKind(), 7);
    EXPECT_EQ(b->modeIndex(), 3);  // beyond the last mode: the last one
    EXPECT_TRUE(b->pageShown(Page::TabSheet11));
    EXPECT_EQ(b->record().text(Control::MaskEdit2), "V            ");  // the empty number

    struct Case {
        const char* toOrg;
        const char* selected;
    };
    // Kind 5 takes its institution from TRANS_DATA_D, so the other name under CERT_DATA must never
    // win. Blanks around a known name are ignored. An unknown or empty name selects nothing.
    for (const Case c : {Case{" 財團法人台灣建築中心 ", "財團法人台灣建築中心"},
                         Case{"不明機構", ""}, Case{"", ""}}) {
        spit(path("A.QMR"), big5File(std::string("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=5\n[TRANS_"
                                                 "DATA_D]\nTRANS_COUNT=0\nTO_ORG=") +
                                     c.toOrg + "\n[CERT_DATA]\nTO_ORG=財團法人台灣電子檢驗中心\n"));
        Form a(A);
        // A choice made beforehand shows that an unknown name empties the box and does not merely
        // leave it alone.
        a->record().setText(Control::HiComboBox1, "財團法人工業技術研究院");
        ASSERT_EQ(ReadFromFile(a.form, path("A.QMR")).result, ReadResult::Read);
        EXPECT_EQ(a->record().text(Control::HiComboBox1), c.selected) << c.toOrg;
    }
}

TEST_F(ApplicationFileTest, ReApplicationReadsThePagesThePreviousChoiceLeft) {
    spit(path("A.WLD"),
         big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=4\n[PRODUCET_DATA]\nMODULE=1\n"
                  "[CASECHANGE_DATA]\nCASECHANGE_COUNT=1\nCASECHANGE_C1=02\n"));
    struct Case {
        int subKindBefore;
        bool changePages;
    };
    // One file, read after two different choices. After item 2 the change page is in use and the
    // row of CASECHANGE_DATA is read; after item 0 the same section is ignored and the list stays
    // empty.
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        Form f(B);
        f->clickSubKind(c.subKindBefore);  // under RadioButton1: only the item moves
        ASSERT_EQ(ReadFromFile(f.form, path("A.WLD")).result, ReadResult::Read);
        EXPECT_EQ(f->ApplyKind(), 4);
        EXPECT_EQ(f->pageShown(Page::TabSheet3), c.changePages);
        EXPECT_EQ(f->list(ListId::AdvSG6).dataRowCount(), c.changePages ? 1u : 0u);
    }
}

TEST_F(ApplicationFileTest, RestoredValueForms) {
    spit(path("A.QMR"),
         big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=7\nAPPLY_NO=CI\n"
                  "[FACTORY_DATA]\nFACTORY_COUNT=2\nFACTORY_C1=1141231\nFACTORY_C2=\n"
                  "[PRODUCET_DATA]\nMODULE=2\n"
                  "[CCC_CODE]\nCCC_COUNT=3\nCCC_CODE1=12345678901A\nCCC_CODE2=\nCCC_CODE3=123\n"
                  "[CERT_DATA]\nCERT_COUNT=1\nCERT_D1=  1130229 \nCERT_E1=1131301\n"
                  "[APPROVE_CASE]\nAPPRVRSP=第一行<br>第二行\nCONTACT=\"陳先生\"\n"));
    Form f(A);
    ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
    const auto& r = f->record();
    // A stored CI comes back just as it is. An APPLY_NO that is empty gives the prefix followed by
    // blanks instead, as the QMR1122 test above shows.
    EXPECT_EQ(r.text(Control::MaskEdit2), "CI");
    // The slashes go back in by position: 1141231 becomes 114/12/31. An empty date stays empty and
    // gets no slashes.
    EXPECT_EQ(r.list(ListId::AdvSG1).cell(7, 1), "114/12/31");
    EXPECT_EQ(r.list(ListId::AdvSG1).cell(7, 2), "");
    EXPECT_EQ(r.list(ListId::AdvSG2).cell(1, 1), "1234.56.78.90.1-A");
    // The separators are put at fixed places however short the code is: an empty one gives "....-"
    // and 123 gives "123....-".
    EXPECT_EQ(r.list(ListId::AdvSG2).cell(1, 2), "....-");
    EXPECT_EQ(r.list(ListId::AdvSG2).cell(1, 3), "123....-");
    // The blanks around 1130229 are dropped before it is split. Year 113 is 2024, a leap year, so
    // the 29th of February is accepted without a box.
    EXPECT_EQ(r.list(ListId::AdvSG5).cell(3, 1), "113/02/29");
    // Month 13: the date box, "//", and reading goes on.
    EXPECT_EQ(r.list(ListId::AdvSG5).cell(4, 1), "//");
    // Each <br> becomes CR LF, so a text typed with plain LF comes back with the longer line end.
    EXPECT_EQ(r.text(Control::Memo1), "第一行\r\n第二行");
    // A pair of quotes around a value is taken off in reading, as usual in profile files.
    EXPECT_EQ(r.text(Control::Edit21), "陳先生");
    EXPECT_EQ(f.ui.shown(),
              std::vector<UiEvent>{errorEvent(
                  "您所輸入的日期格式有問題[1131301],或者在整個歷史中沒有這一天的存在,請檢查...")});
    EXPECT_EQ(f->statusText(), "讀取完畢!");
}

TEST_F(ApplicationFileTest, MissingKeysReadAsEmptyAndListsHoldExactlyTheFileRows) {
    spit(path("A.QMR"), big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[SERIAL_DATA]\nSERIAL_"
                                 "COUNT=2\nSERIAL_S2=ZL-2\n"
                                 "[PRODUCET_DATA]\nMODULE=1\n"));
    // Starts from a filled application, so an empty field or a count of 0 below means that old
    // content was removed, not that there was none.
    auto holder = filledApplication(A, 1);
    Form& f = *holder;
    ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
    const auto& r = f->record();
    EXPECT_EQ(r.text(Control::Edit1), "");
    EXPECT_EQ(r.list(ListId::AdvSG1).countCell(), "0");
    EXPECT_EQ(r.list(ListId::AdvSG2).countCell(), "0");
    ASSERT_EQ(r.list(ListId::AdvSG3).countCell(), "2");
    // The missing first row is kept as an empty one. Closing the gap would turn ZL-2 into row 1
    // and change what SERIAL_S2 means.
    EXPECT_EQ(r.list(ListId::AdvSG3).cell(1, 1), "");
    EXPECT_EQ(r.list(ListId::AdvSG3).cell(1, 2), "ZL-2");
}

// A count with most of its rows missing (each still needs a line of the file) costs the rows
// present: the missing ones are held without cells, read as empty cells (or as what a
// missing cell reads as: a commodity code's dots), and are written as empty rows again.
TEST_F(ApplicationFileTest, RowsMissingInsideACountHoldNoCells) {
    static constexpr std::size_t kSites = 100'000;
    std::string file = "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[FACTORY_DATA]\nFACTORY_COUNT=" +
                       std::to_string(kSites) + "\nFACTORY_N3=三廠\nFACTORY_C3=1141231\n";
    // A count larger than the number of lines in the file is refused, so one comment line per site
    // keeps FACTORY_COUNT acceptable without giving the rows any content.
    for (std::size_t i = 0; i < kSites; ++i) file += ";\n";
    file += "FACTORY_D" + std::to_string(kSites) +
            "=TW\n[PRODUCET_DATA]\nMODULE=1\n"
            "[CCC_CODE]\nCCC_COUNT=3\nCCC_CODE3=123\n"
            "[SERIAL_DATA]\nSERIAL_COUNT=2\nSERIAL_S2=\n";
    spit(path("A.QMR"), big5File(file));

    // The lambda returns nothing, as ASSERT needs; a failed one leaves only the lambda. It runs
    // twice, on the hand-made file and on the one written from it.
    const auto expectHeld = [](const application::ApplyRecord& r) {
        const auto& sites = r.list(ListId::AdvSG1);
        ASSERT_EQ(sites.dataRowCount(), kSites);
        std::vector<std::size_t> withCells;
        // heldRow gives the cells really stored, and an empty result means that none are. Only row
        // 3 and the last row have a value in the file, so only those two may hold cells.
        for (std::size_t row = 1; row <= kSites; ++row)
            if (!sites.heldRow(row).empty()) withCells.push_back(row);
        EXPECT_EQ(withCells, (std::vector<std::size_t>{3, kSites}));
        // Asking for a row that holds no cells still gives all nine, each of them empty, so
        // callers need not know the difference.
        EXPECT_EQ(sites.row(2), application::DetailList::Row(9));
        EXPECT_EQ(sites.cell(3, 3), "三廠");
        EXPECT_EQ(sites.cell(7, 3), "114/12/31");
        EXPECT_EQ(sites.cell(3, kSites), "");
        EXPECT_EQ(sites.cell(2, kSites), "TW");
        const auto& codes = r.list(ListId::AdvSG2);
        ASSERT_EQ(codes.dataRowCount(), 3u);
        EXPECT_EQ(codes.cell(1, 1), "....-");
        EXPECT_EQ(codes.cell(1, 3), "123....-");
        const auto& serials = r.list(ListId::AdvSG3);
        ASSERT_EQ(serials.dataRowCount(), 2u);
        EXPECT_TRUE(serials.heldRow(1).empty());
        EXPECT_TRUE(serials.heldRow(2).empty());  // present, and empty
    };
    Form f(A);
    // The counter is reset before the flag goes up and the flag goes down right after the read, so
    // the checks that follow add nothing to the sum.
    newBytes = 0;
    countingNew = true;
    ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
    countingNew = false;
    expectHeld(f->record());
    // All that was asked for on the way, freed or not: the file's text and a row's place per
    // row of the count, far below a row's cells (9 strings, 288 bytes) per row.
    EXPECT_LT(newBytes.load(), 48 * kSites);

    ASSERT_EQ(WriteToFile(f.form, path("B.QMR")), WriteResult::Written);
    // The missing code rows must be written as CCC_CODE1= with no dots, although their cells read
    // as "....-" in the form.
    const std::string text = fileText(path("B.QMR"));
    for (const char* rows :
         {"FACTORY_U2=\nFACTORY_N2=\nFACTORY_A2=\nFACTORY_R2=\nFACTORY_E2=\nFACTORY_P2=\n"
          "FACTORY_O2=\nFACTORY_C2=\nFACTORY_D2=\nFACTORY_U3=\nFACTORY_N3=三廠\n",
          "FACTORY_O3=\nFACTORY_C3=1141231\nFACTORY_D3=\nFACTORY_U4=\n",
          "[CCC_CODE]\nCCC_COUNT=3\nCCC_CODE1=\nCCC_CODE2=\nCCC_CODE3=123\n",
          "[SERIAL_DATA]\nSERIAL_COUNT=2\nSERIAL_S1=\nSERIAL_S2=\n"})
        EXPECT_NE(text.find(rows), std::string::npos) << rows;
    EXPECT_NE(text.find("FACTORY_D" + std::to_string(kSites) + "=TW\n"), std::string::npos);

    // This time every key is present with an empty value, where the first file lacked the keys.
    // Both must end in the same rows without cells, so saving and opening again does not make the
    // list grow in memory.
    Form again(A);
    ASSERT_EQ(ReadFromFile(again.form, path("B.QMR")).result, ReadResult::Read);
    expectHeld(again->record());
}

TEST_F(ApplicationFileTest, ValuesAreCutAt2047Bytes) {
    struct Case {
        std::size_t ascii;
        std::size_t expectedBytes;  // a cut inside a character moves back before it
    };
    // Each character takes two bytes in Big5. After 2045 letters the first one just fits, 2047.
    // After 2046 it would reach 2048, so it is dropped whole and 2046 remain. With 3000 letters
    // the cut falls among single bytes, at exactly 2047.
    for (const Case c : {Case{2045, 2047}, Case{2046, 2046}, Case{3000, 2047}}) {
        spit(path("A.QMR"),
             big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[APPLY_DATA]\nNAMECHINESE=" +
                      std::string(c.ascii, 'x') + "中文\n[PRODUCET_DATA]\nMODULE=1\n"));
        Form f(A);
        ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
        // Measured in Big5 bytes, because the limit applies to the stored form; in UTF-8 the same
        // character would count as three.
        EXPECT_EQ(zuli::text::big5Length(f->record().text(Control::Edit1)), c.expectedBytes)
            << c.ascii;
    }
}

TEST_F(ApplicationFileTest, FailedReadsLeaveTheApplicationAsItWas) {
    struct Case {
        const char* name;
        std::string file;
        ReadResult result;
        std::vector<UiEvent> shown;  // boxes
        std::string status;
        // Stays None when the text was decoded and a value in it was wrong. The other faults mean
        // that the bytes were never taken as an application's text.
        FileFault fault = FileFault::None;
    };
    const std::string head =
        "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[APPLY_DATA]\nNAMECHINESE=新公司\n";
    // The version is compared as text, so 1.00 does not pass for 1.0. A mismatch shows a box and
    // keeps the old status, while the other failures put their reason into the status. A box in
    // those comes from an impossible date met before the failure.
    const Case cases[] = {
        {"wrong version",
         "[VERSION]\nVer=1.00\n[APPLY_KIND]\nKIND=1\n",
         ReadResult::VersionMismatch,
         {errorEvent("無法讀取!資料版本不符.")},
         "舊狀態"},
        {"no version",
         "[APPLY_KIND]\nKIND=1\n",
         ReadResult::VersionMismatch,
         {errorEvent("無法讀取!資料版本不符.")},
         "舊狀態"},
        {"validity date starting with 9",
         head + "[FACTORY_DATA]\nFACTORY_COUNT=1\nFACTORY_C1=9990101\n",
         ReadResult::Failed,
         {},
         "讀取失敗!生產廠場的「有效期限」日期格式不正確!"},
        // Fails on its third section, after a date box on the way.
        {"module no number",
         head + "[FACTORY_DATA]\nFACTORY_COUNT=1\nFACTORY_C1=1131341\n[PRODUCET_DATA]\nCNAME="
                "新產品\nMODULE=二\n",
         ReadResult::Failed,
         {errorEvent(
             "您所輸入的日期格式有問題[1131341],或者在整個歷史中沒有這一天的存在,請檢查...")},
         "讀取失敗![PRODUCET_DATA] MODULE 的值「二」不是數字!"},
        {"kind missing",
         "[VERSION]\nVer=1.0\n[APPLY_KIND]\nAPPLY_NO=CI1\n",
         ReadResult::Failed,
         {},
         "讀取失敗![APPLY_KIND] KIND 的值「」不是數字!"},
        {"count no number",
         head + "[FACTORY_DATA]\nFACTORY_COUNT=1x\n",
         ReadResult::Failed,
         {},
         "讀取失敗![FACTORY_DATA] FACTORY_COUNT 的值「1x」不是數字!"},
        {"count beyond the file",
         head + "[FACTORY_DATA]\nFACTORY_COUNT=2000000000\n",
         ReadResult::Failed,
         {},
         "讀取失敗![FACTORY_DATA] FACTORY_COUNT 的值「2000000000」超過檔案內的資料筆數!"},
        {"date pieces no numbers",
         head + "[PRODUCET_DATA]\nMODULE=1\n[CERT_DATA]\nCERT_COUNT=1\nCERT_D1=11a0101\n",
         ReadResult::Failed,
         {},
         "讀取失敗![CERT_DATA] CERT_D1 的值「11a0101」不是日期!"},
        {"bytes no Big5",
         std::string("[VERSION]\nVer=1.0\n[APPLY_DATA]\nNAMECHINESE=\x99\n"),
         ReadResult::Failed,
         {},
         "",
         FileFault::NotBig5},
        // No save could write the value back.
        {"bytes with a NUL",
         std::string("[VERSION]\nVer=1.0\n[APPLY_DATA]\nEMAIL=a\0b\n", 41),
         ReadResult::Failed,
         {},
         "檔案含有 NUL 位元組,不是申請檔 (第 4 行)",
         FileFault::ForeignText},
        // A file saved as UTF-8 by another program, which Big5 would read as other characters.
        {"bytes of UTF-8",
         "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n[APPLY_DATA]\nNAMECHINESE=新公司\n",
         ReadResult::Failed,
         {},
         "檔案是 UTF-8 文字,申請檔應為 Big5 (字碼頁 950) 文字",
         FileFault::ForeignText},
        {"bytes of UTF-8 with a mark",
         "\xEF\xBB\xBF[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=1\n",
         ReadResult::Failed,
         {},
         "檔案是 UTF-8 文字,申請檔應為 Big5 (字碼頁 950) 文字",
         FileFault::ForeignText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases whose name starts with "bytes" are written to disk as they stand and have only a
        // part of their status compared. The others are converted to Big5 first and compared
        // whole, so renaming a case can change how it runs.
        const bool raw = std::string(c.name).rfind("bytes", 0) == 0;
        spit(path("A.QMR"), raw ? c.file : big5File(c.file));
        // The window holds kind 6 while the files that get as far as a kind name kind 1, so a kind
        // taken over too early would show in the pages.
        auto holder = filledApplication(A, 6);
        Form& f = *holder;
        f->showStatus("舊狀態");
        const std::string before = recordPicture(f->record());
        f.ui.clear();
        const ReadOutcome outcome = ReadFromFile(f.form, path("A.QMR"));
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.fault, c.fault);
        EXPECT_EQ(f.ui.shown(), c.shown);
        if (raw) {
            EXPECT_EQ(f->statusText().rfind("讀取失敗!", 0), 0u) << f->statusText();
            EXPECT_NE(f->statusText().find(c.status), std::string::npos) << f->statusText();
        } else
            EXPECT_EQ(f->statusText(), c.status);
        // The MODULE case fails after sites and a product name have been read, so this also shows
        // that nothing reaches the record until the whole file has proved readable.
        EXPECT_EQ(recordPicture(f->record()), before);
        EXPECT_TRUE(f->pageShown(Page::TabSheet3));  // the pages stay too
    }
}

TEST_F(ApplicationFileTest, OpeningRefusesWhatIsNoRegularFileOrFarTooBigWithoutWaiting) {
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so a plain
    // open would hang the test here.
    ASSERT_EQ(::mkfifo(path("fifo.QMR").c_str(), 0600), 0);  // nobody writes it
    // On Linux, character device 1, 5 is the one behind /dev/zero: it never reaches an end, so
    // reading it whole would not finish. Creating a device node needs privileges.
    ASSERT_EQ(::mknod(path("zero.QMR").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
    spit(path("huge.QMR"), "");
    // Sets the length without writing data: 209,715,200 bytes against the limit of 134,217,728
    // named in the message.
    fs::resize_file(path("huge.QMR"), 200u * 1024 * 1024);
    const std::pair<const char*, const char*> cases[] = {
        {"fifo.QMR", "不是一般檔案"},
        {"zero.QMR", "不是一般檔案"},
        {"huge.QMR", "檔案太大(超過 134217728 位元組)"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        auto holder = filledApplication(A, 6);
        Form& f = *holder;
        const std::string before = recordPicture(f->record());
        f.ui.clear();
        const ReadOutcome outcome = ReadFromFile(f.form, path(name));
        EXPECT_EQ(outcome.result, ReadResult::Failed);
        // Unreadable sets these apart from a missing file and from bytes that are not text.
        // faultReason holds the bare reason, and the status puts the path in front of it.
        EXPECT_EQ(outcome.fault, FileFault::Unreadable);
        EXPECT_EQ(outcome.faultReason, reason);
        EXPECT_EQ(f->statusText(), "讀取失敗!Unable to read " + path(name) + ": " + reason);
        EXPECT_TRUE(f.ui.shown().empty());
        EXPECT_EQ(recordPicture(f->record()), before);
    }
}

TEST_F(ApplicationFileTest, AMissingFileReadsAsAWrongVersion) {
    Form f(A);
    const ReadOutcome missing = ReadFromFile(f.form, path("none.QMR"));
    EXPECT_EQ(missing.result, ReadResult::VersionMismatch);
    // The user sees the same box as for a wrong version; only the fault tells the caller that
    // there was no file. Comparing all events shows that the status is left alone too.
    EXPECT_EQ(missing.fault, FileFault::Missing);
    EXPECT_EQ(f.ui.events, std::vector<UiEvent>{errorEvent("無法讀取!資料版本不符.")});
    EXPECT_EQ(ReadFromFile(f.form, "").result, ReadResult::NoName);
}

TEST_F(ApplicationFileTest, ReadingEmptiesTheSiteAndCaseChangeEntries) {
    spit(
        path("A.QMR"),
        big5File(
            "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=6\nAPPLY_NO=CI1\n[PRODUCET_DATA]\nMODULE=1\n"));
    Form f(A);
    (void)f->setText(Control::HCodeBox2, "TW-SGS");
    (void)f->setText(Control::HCodeBox3, "TW");
    (void)f->setText(Control::Edit19, "前");
    (void)f->setText(Control::Edit20, "後");
    ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
    // These boxes hold a row being typed, not part of the file's content. Left filled, they would
    // mix an entry for the old application into the new one.
    for (Control c : {Control::HCodeBox2, Control::HCodeBox3, Control::HCodeBox_Orgcountry,
                      Control::Edit19, Control::Edit20})
        EXPECT_EQ(f->text(c), "") << application::fieldInfo(c).name;
    // The issuer country went empty, so the English names are required again.
    EXPECT_TRUE(f->required(Control::Edit_companyeng));
}

TEST_F(ApplicationFileTest, ReadingClearsTheSectionsTheOldKindUsed) {
    // A kind-5 file read into a kind-6 window: the change page's data goes, the file's kind comes.
    spit(path("A.QMR"),
         big5File("[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=5\n[TRANS_DATA_M]\nAPPLYNO=C0001\n"
                  "[TRANS_DATA_D]\nTRANS_COUNT=1\nTRANS_N1=CI1\n[CASECHANGE_DATA]\nCASECHANGE_"
                  "COUNT=0\n"));
    auto holder = filledApplication(A, 6);
    Form& f = *holder;
    // The pages in use are emptied while the window is still kind 6; then kind 5 is selected and
    // its sections are read. In the other order the change list would keep its rows, since kind 5
    // does not use that page.
    ASSERT_EQ(ReadFromFile(f.form, path("A.QMR")).result, ReadResult::Read);
    EXPECT_EQ(f->ApplyKind(), 5);
    EXPECT_EQ(f->list(ListId::AdvSG6).dataRowCount(), 0u);  // cleared under the old kind
    EXPECT_EQ(f->record().text(Control::Edit31), "");
    // Edit21 takes the CONTACT of APPROVE_CASE, which belongs to kind 7, so neither the old kind
    // nor the new one clears it.
    EXPECT_EQ(f->record().text(Control::Edit21), "陳先生");  // never in use: untouched
    EXPECT_EQ(f->record().text(Control::MaskEdit10), "C0001");
    EXPECT_EQ(f->list(ListId::AdvSG7).cell(1, 1), "CI1");
}

}  // namespace
}  // namespace zuli::files
