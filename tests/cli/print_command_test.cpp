// qmrtool print end to end: application files through either print job to PDF, read back
// with poppler; the check, unreadable files, empty jobs and bad command lines.

#include "cli/print_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../files/file_fixture.h"
#include "cli/qmrtool.h"
#include "components/big5.h"
#include "components/text.h"

namespace zuli::cli {
namespace {

namespace fs = std::filesystem;
using files::testing::slurp;
using files::testing::spit;

struct Result {
    int code;
    std::string out;
    std::string err;
};

// print runs here from its library; the tool itself reaches it through the print module
// (qmrtool_binary_test).
Result qmrtool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const bool print = !args.empty() && args[0] == "print";
    const int code =
        print ? printCommand({args.begin() + 1, args.end()}, out, err) : run(args, out, err);
    return {code, out.str(), err.str()};
}

std::string fixture(const char* folder, const char* name) {
    return (fs::path(ZULI_TEST_DATA) / folder / name).string();
}

// The PDF's text, one entry per page, as poppler reads it.
std::vector<std::string> pagesOf(const std::string& pdf) {
    const std::string command = "pdftotext -layout '" + pdf + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), int(buffer.size()), pipe.get())) text += buffer.data();
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
        pages.push_back(text.substr(from, ff - from));
    return pages;
}

// The words of a text with runs of blanks made one blank, for comparing across layout.
std::string squeezed(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

bool has(const std::string& page, const std::string& words) {
    return squeezed(page).find(squeezed(words)) != std::string::npos;
}

class PrintCommandTest : public files::testing::TempDirTest {
  protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
};

// A new application with 45 commodity codes, two test reports and three series models: the
// form, the commodity-code list over two pages, each under "附表：" and its title, then the
// test reports, then the series models.
TEST_F(PrintCommandTest, ApplicationFormJobWithItsLists) {
    const std::string pdf = path("form.pdf");
    const Result r = qmrtool({"print", fixture("printing", "kind1_lists.QMR"), "--job", "form",
                              "-o", pdf, "--today", "20241231"});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(r.out, "");
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_TRUE(has(pages[0], "國立成功大學防火安全研究中心"));
    EXPECT_TRUE(has(pages[0], "商品驗證登錄申請書"));
    EXPECT_TRUE(has(pages[0], "(一)商品分類號列： 如附表"));
    const char* titles[] = {nullptr, "商品號列清單", "商品號列清單", "試驗報告清單",
                            "系列型號清單"};
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_TRUE(has(pages[p], std::string("附表： ") + titles[p])) << p << pages[p];
        EXPECT_FALSE(has(pages[p], "商品驗證登錄申請書")) << p;
    }
    // Every code once, in order, across the page break, and the closing line after the last.
    std::size_t at = 0;
    const std::string codes = pages[1] + pages[2];
    for (int i = 1; i <= 45; ++i) {
        const std::string row = std::to_string(i) + ".";
        at = codes.find(row, at);
        ASSERT_NE(at, std::string::npos) << row;
    }
    EXPECT_TRUE(has(pages[2], "----- 以下空白 -----"));
    EXPECT_TRUE(
        has(pages[3], "1.認可試驗室編號：L0001 試驗報告編號：R-2024-01 2.認可試驗室編號：L0002"));
    EXPECT_TRUE(has(pages[4], "1.ZL-101 2.ZL-102 3.ZL-103 ----- 以下空白 -----"));
}

// Mode 1: checklist, internal-control declaration dated --today in Chinese numerals, and the
// declaration of conformity with a blank date; both addressed to institution 3.
TEST_F(PrintCommandTest, AttachmentsJobDatedAndAddressed) {
    const std::string pdf = path("attachments.pdf");
    const Result r = qmrtool({"print", fixture("printing", "kind1_lists.QMR"), "--job",
                              "attachments", "-o", pdf, "--today", "20241231"});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(has(pages[0], "申請商品驗證登錄應檢附文件"));
    EXPECT_TRUE(has(pages[1], "自行管制聲明書"));
    EXPECT_TRUE(has(pages[2], "符合型式聲明書"));
    EXPECT_TRUE(has(pages[1], "中 華 民 國 一百一十三 年 十二 月 三十一 日"));
    EXPECT_TRUE(has(pages[2], "中 華 民 國 年 月 日"));
    for (std::size_t p : {1u, 2u}) {
        EXPECT_TRUE(has(pages[p], "此致 國立成功大學防火安全研究中心")) << p;
        EXPECT_TRUE(has(pages[p],
                        "Department of Certification Fire Protection and Safety Research Center "
                        "National Cheng Kung University"))
            << p;
    }
    // Another day, another date.
    ASSERT_EQ(qmrtool({"print", fixture("printing", "kind1_lists.QMR"), "--job", "attachments",
                       "-o", pdf, "--today", "20050110"})
                  .code,
              0);
    EXPECT_TRUE(has(pagesOf(pdf).at(1), "中 華 民 國 九十四 年 一 月 十 日"));
}

// A conversion: the form, then one transfer agreement per converted certificate; the
// attachments job has no page and writes nothing.
TEST_F(PrintCommandTest, ConversionPrintsItsTransferAgreements) {
    const std::string form = path("conversion.pdf"), attachments = path("none.pdf");
    ASSERT_EQ(
        qmrtool({"print", fixture("printing", "conversion.QMR"), "-o", form, "--today", "20241231"})
            .code,
        0);
    const std::vector<std::string> pages = pagesOf(form);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(has(pages[1], "商品驗證登錄移轉登錄同意書"));
    EXPECT_TRUE(has(pages[1], "(證書號碼： CI123456789012 )"));
    EXPECT_TRUE(has(pages[2], "(證書號碼： CI123456789013 )"));
    for (std::size_t p : {1u, 2u}) {
        EXPECT_TRUE(
            has(pages[p], "此致 財團法人工業技術研究院 Industrial Technology Research Institute"));
        EXPECT_TRUE(has(pages[p], "原驗證登錄人(讓與人)： 存續公司"));
    }

    const Result none = qmrtool({"print", fixture("printing", "conversion.QMR"), "--job",
                                 "attachments", "-o", attachments});
    EXPECT_EQ(none.code, 0);
    EXPECT_NE(none.err.find("has no page; nothing written"), std::string::npos) << none.err;
    EXPECT_FALSE(fs::exists(attachments));
}

// A company name at its limit of 150 bytes: the box holds what it can at a readable size,
// marked as continued, the rest prints on the continuation page after the form, and standard
// error names the field.
TEST_F(PrintCommandTest, ValueTooLongForItsBoxContinuesOnTheContinuationPage) {
    std::string text = big5::toUtf8(slurp(fixture("files", "complete.QMR")));
    const std::string old = "NAMECHINESE=佐立電機股份有限公司";
    const std::string name =
        "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬東南西北上下左右前後金木水火土"
        "日月星辰山川河海風雲雷雨花草樹木鳥獸蟲魚仁義禮智信忠孝節廉勇恭寬敏惠";
    ASSERT_EQ(text::big5Length(name), 150u);
    ASSERT_NE(text.find(old), std::string::npos);
    text.replace(text.find(old), old.size(), "NAMECHINESE=" + name);
    spit(path("long.QMR"), big5::fromUtf8(text));
    const std::string pdf = path("long.pdf");
    const Result r = qmrtool({"print", path("long.QMR"), "-o", pdf, "--today", "20241231"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("續頁"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("公司或營業所名稱"), std::string::npos) << r.err;
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(has(pages[0], "甲乙丙丁戊己庚辛壬癸子丑"));
    EXPECT_TRUE(has(pages[0], "（續如附表）"));
    EXPECT_TRUE(has(pages[1], "附表： 續頁"));
    EXPECT_TRUE(has(pages[1], "公司或營業所名稱：（續）"));
    EXPECT_TRUE(has(pages[1], "寬敏惠"));
    // Front and rest together are the whole name, each character once.
    std::string printed;
    for (const std::string& page : pages)
        for (char c : page)
            if (c != ' ' && c != '\n') printed += c;
    for (std::size_t at = 0; at < name.size(); at += 3)
        EXPECT_NE(printed.find(name.substr(at, 3)), std::string::npos) << name.substr(at, 3);
}

TEST_F(PrintCommandTest, FailedCheckWritesNothing) {
    const std::string pdf = path("old.pdf");
    spit(pdf, "old");
    for (const char* job : {"form", "attachments"}) {
        const Result r =
            qmrtool({"print", fixture("files", "incomplete.QMR"), "--job", job, "-o", pdf});
        EXPECT_EQ(r.code, 1) << job;
        EXPECT_EQ(r.out, "「公司或營業所名稱」為必輸入欄位!\n");
        EXPECT_EQ(slurp(pdf), "old");
    }
}

TEST_F(PrintCommandTest, UnreadableFilesAndUnwritableOutput) {
    const Result missing = qmrtool({"print", path("missing.QMR"), "-o", path("x.pdf")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
    const Result bad =
        qmrtool({"print", fixture("files", "bad_validity.QMR"), "-o", path("x.pdf")});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("讀取失敗!"), std::string::npos);
    EXPECT_FALSE(fs::exists(path("x.pdf")));

    const Result unwritable = qmrtool({"print", fixture("files", "complete.QMR"), "-o",
                                       path("no/such/folder/x.pdf"), "--today", "20240507"});
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

TEST_F(PrintCommandTest, BadCommandLines) {
    const std::string file = fixture("files", "complete.QMR");
    const std::vector<std::vector<std::string>> cases = {
        {"print", file},                             // no -o
        {"print", "-o", path("x.pdf")},              // no file
        {"print", file, file, "-o", path("x.pdf")},  // two files
        {"print", file, "--job", "letters", "-o", path("x.pdf")},
        {"print", file, "--job"},
        {"print", file, "-o"},
        {"print", file, "-o", path("x.pdf"), "--today", "20241332"},
        {"print", file, "-o", path("x.pdf"), "--scheme", "QMR1123"},
        {"print", file, "-o", path("x.pdf"), "--all"},
    };
    for (const auto& args : cases) {
        const Result r = qmrtool(args);
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_NE(r.err.find("usage: qmrtool print"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(path("x.pdf")));
    EXPECT_NE(qmrtool({"--help"}).out.find("qmrtool print FILE"), std::string::npos);
}

}  // namespace
}  // namespace zuli::cli
