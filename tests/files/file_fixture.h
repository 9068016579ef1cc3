#pragma once
// Shared pieces of the application-file tests: a scratch folder, a filled application of any
// kind, a text picture of a record to compare, and the byte-level helpers.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "../application/form_fixture.h"
#include "../support/without_dac_override.h"
#include "application/codelists.h"
#include "application/form_state.h"
#include "components/big5.h"

namespace zuli::files::testing {

namespace fs = std::filesystem;
using ::WithoutDacOverride;
using application::Control;
using application::FormState;
using application::ListId;
using application::Scheme;
using application::testing::Form;

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void spit(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A UTF-8 text with LF line ends as the Big5 bytes with CR LF that the program writes.
inline std::string big5File(const std::string& utf8WithLf) {
    std::string crlf;
    for (char c : utf8WithLf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return big5::fromUtf8(crlf);
}

// The file back as UTF-8 with LF line ends, for readable comparisons.
inline std::string fileText(const fs::path& file) {
    std::string out;
    for (char c : big5::toUtf8(slurp(file)))
        if (c != '\r') out += c;
    return out;
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("zuli_files_" + std::to_string(::getpid()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// An application of the kind with every field and list of every page filled (also the pages
// the kind does not use, so that a save or a read has something to leave out); the fields of
// the first page hold only what the kind keeps.
inline std::unique_ptr<Form> filledApplication(Scheme scheme, int kind) {
    auto f = std::make_unique<Form>(scheme);
    FormState& s = f->form;
    s.selectApplyKind(kind);
    s.radBtn();
    application::ApplyRecord& r = s.record();
    const bool a = scheme == Scheme::QMR1121;
    const std::pair<Control, const char*> texts[] = {
        {Control::MaskEdit1, "1A234"},
        {Control::MaskEdit2, a ? "CI123456789012" : "V123456789012"},
        {Control::Edit41, "12345675"},
        {Control::Edit1, "佐立電機股份有限公司"},
        {Control::Edit2, "台北市中正區重慶南路一段"},
        {Control::Edit3, "王大明"},
        {Control::Edit4, "李小華"},
        {Control::Edit5, "(02)2345-6789"},
        {Control::Edit6, "(02)2345-6780"},
        {Control::Edit7, "wang@example.tw"},
        {Control::Edit_c_email, "lee@example.tw"},
        {Control::Edit_companyeng, "Zuli Electric"},
        {Control::Edit11, "電容器"},
        {Control::EDIT12, "Capacitor"},
        {Control::Edit13, "ZL-100"},
        {Control::Edit31, "趙先生"},
        {Control::Edit39, "(02)1111-2222"},
        {Control::Edit40, "(02)1111-2223"},
        {Control::Memo1, "第一行\r\n第二行"},
        {Control::Edit21, "陳先生"},
        {Control::Edit22, "(02)1234-5678"},
        {Control::Edit30, "(02)1234-5679"},
        {Control::Edit43, "10000009"},
        {Control::Edit23, "被授權公司"},
        {Control::Edit24, "新北市板橋區"},
        {Control::Edit25, "林董事"},
        {Control::Edit28, "林小姐"},
        {Control::Edit26, "(02)8888-1234"},
        {Control::Edit27, "(02)8888-1235"},
        {Control::Edit29, "lin@example.tw"},
        {Control::MaskEdit8, "1131231"},
        {Control::Edit45, "電容器"},
        {Control::MaskEdit10, "B5678"},
        {Control::Edit44, "00000000"},
        {Control::Edit32, "存續公司"},
        {Control::Edit33, "台中市西屯區"},
        {Control::Edit34, "張董事"},
        {Control::Edit37, "張小姐"},
        {Control::Edit35, "(04)2222-3333"},
        {Control::Edit36, "(04)2222-3334"},
        {Control::Edit38, "chang@example.tw"},
    };
    for (const auto& [c, v] : texts) r.setText(c, v);
    // The applicant code and the certificate number only where the kind keeps them.
    if (kind != 1) r.setText(Control::MaskEdit1, "");
    if (r.selection.button != application::KindButton::RadioButton2)
        r.setText(Control::MaskEdit2, application::emptyApplyNo(scheme));
    if (a) r.setText(Control::HiComboBox1, std::string(application::institutions()[2].name));
    r.list(ListId::AdvSG1)
        .appendRow({"12345675", "TW", "一廠", "桃園市", "TW-SGS", "QA-1", "114/12/31", "Plant 1",
                    "Taoyuan"});
    r.list(ListId::AdvSG1)
        .appendRow({"04595257", "JP", "二廠", "東京都", "JP-JQA", "QA-2", "", "Plant 2", "Tokyo"});
    // Only the scheme's own product list: the other one is never saved.
    if (a) {
        r.list(ListId::AdvSG2).appendRow({"1234.56.78.90.1-A"});
        r.list(ListId::AdvSG2).appendRow({"8504.40.90.00.2-B"});
    } else {
        r.list(ListId::AdvSG2_1).appendRow({"1.交流馬達電容器"});
        r.list(ListId::AdvSG2_1).appendRow({"3.冷媒壓縮機"});
    }
    r.list(ListId::AdvSG3).appendRow({"ZL-101"});
    r.list(ListId::AdvSG3).appendRow({"ZL-102"});
    r.list(ListId::AdvSG4).appendRow({"L0001", "R-2024-01"});
    r.list(ListId::AdvSG5).appendRow({"1", "CI000000000001", "112/01/01", "115/01/01"});
    r.list(ListId::AdvSG6).appendRow({"01", "舊名", "新名"});
    r.list(ListId::AdvSG7).appendRow({a ? "CI123456789012" : "V123456789012"});
    return f;
}

// Everything of a record, one line per field and per row, to compare records as a whole.
inline std::string recordPicture(const application::ApplyRecord& r) {
    std::ostringstream out;
    out << "selection " << static_cast<int>(r.selection.button) << "/" << r.selection.subKind << "/"
        << r.selection.modeIndex << "\n";
    for (const auto& f : application::fields())
        if (application::isRecordField(f.control))
            out << f.name << "=" << r.text(f.control) << "\n";
    for (const auto& l : application::lists()) {
        const auto& list = r.list(l.id);
        out << l.grid << " (" << list.countCell() << ")\n";
        for (std::size_t row = 1; row <= list.dataRowCount(); ++row) {
            out << " ";
            for (const auto& cell : list.row(row)) out << "|" << cell;
            out << "\n";
        }
    }
    return out.str();
}

}  // namespace zuli::files::testing
