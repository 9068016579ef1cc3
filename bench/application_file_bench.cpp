// Times saving and opening an application with 10,000 rows in every list it uses (a change of
// certificate data, kind 6, in QMR1121: sites, commodity codes, series, reports, certificates,
// case changes), beside Python's configparser reading the same file decoded from cp950 and
// beside the floor: reading the bytes and converting them from code page 950, nothing else.
//
//   application_file_bench [repeats]      best of `repeats` runs each (default 5)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "application/form_state.h"
#include "components/big5.h"
#include "files/application_file_format.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"
#include "files/ini_profile.h"
#include "files/platform_file.h"

namespace fs = std::filesystem;
using namespace zuli;
using application::Control;
using application::ListId;

namespace {

constexpr int kRows = 10000;

class QuietUi final : public application::FormUi {
  public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override {}
    void infoBox(std::string_view) override {}
    void plainBox(std::string_view) override {}
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(application::Page) override {}
    void focus(application::Control) override {}
};

const char* const kTexts[] = {
    "佐立電機股份有限公司第二製造廠", "臺北市中正區重慶南路一段一二二號", "交流馬達電容器（額定電壓二百五十伏特）",
    "變更負責人及營業地址",         "深層海水包裝飲用水",               "新北市板橋區文化路二段三八五號五樓之一",
};

std::string text(int row, int column) { return std::string(kTexts[(row + column) % 6]) + "-" + std::to_string(row); }

std::string date(int row) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d/%02d/%02d", 100 + row % 20, 1 + row % 12, 1 + row % 28);
    return buf;
}

void fill(application::FormState& s) {
    s.selectApplyKind(6);
    s.radBtn();
    auto& r = s.record();
    r.setText(Control::MaskEdit2, "CI123456789012");
    r.setText(Control::Edit1, kTexts[0]);
    r.setText(Control::Edit41, "12345675");
    r.setText(Control::HiComboBox1, "財團法人台灣電子檢驗中心");
    for (int i = 1; i <= kRows; ++i) {
        r.list(ListId::AdvSG1).appendRow({std::to_string(10000000 + i), "TW", text(i, 1), text(i, 2), "TW-SGS",
                                          "QA-" + std::to_string(i), date(i), "Plant " + std::to_string(i),
                                          "No. " + std::to_string(i) + " Road"});
        r.list(ListId::AdvSG2).appendRow({"1234.56.78.90.1-A"});
        r.list(ListId::AdvSG3).appendRow({"ZL-" + std::to_string(i)});
        r.list(ListId::AdvSG4).appendRow({"L" + std::to_string(i), "R-2024-" + std::to_string(i)});
        r.list(ListId::AdvSG5).appendRow({"1", "CI" + std::to_string(100000000000 + i), date(i), date(i + 7)});
        r.list(ListId::AdvSG6).appendRow({"01", text(i, 3), text(i, 4)});
    }
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

template <typename F>
double best(int repeats, F&& run) {
    double bestTime = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        bestTime = std::min(bestTime, seconds(std::chrono::steady_clock::now() - start));
    }
    return bestTime;
}

int run(const fs::path& dir, int repeats) {
    QuietUi ui;
    const fs::path file = dir / "TWRPT000.QMR";
    application::FormState written(application::Scheme::QMR1121, ui);
    fill(written);

    const double saveTime = best(repeats, [&] {
        if (files::WriteToFile(written, file.string()) != files::WriteResult::Written) throw std::runtime_error("save failed");
    });
    const double buildTime = best(repeats, [&] {
        files::IniProfile doc;
        files::writeApplication(doc, files::storedApplication(written.record(), files::pagesInUse(written)));
        if (big5::fromUtf8(doc.text()).empty()) throw std::runtime_error("nothing encoded");
    });
    const auto size = fs::file_size(file);

    application::FormState read(application::Scheme::QMR1121, ui);
    const double openTime = best(repeats, [&] {
        if (files::ReadFromFile(read, file.string()).result != files::ReadResult::Read) throw std::runtime_error("open failed");
    });
    std::size_t floorChars = 0;
    const double floorTime = best(repeats, [&] { floorChars += big5::toUtf8(*files::readWholeFile(file)).size(); });
    const bool same = read.list(ListId::AdvSG1).dataRowCount() == kRows &&
                      read.list(ListId::AdvSG1).cell(7, kRows) == date(kRows) &&
                      read.list(ListId::AdvSG6).cell(3, 1) == text(1, 4);

    // configparser in its own process, best of the same number of runs.
    const std::string command = "python3 '" + std::string(ZULI_BENCH_DIR) + "/application_file_configparser.py' '" +
                                file.string() + "' " + std::to_string(repeats);
    double pyRead = 0;
    long pyKeys = 0;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "read_seconds=%lf keys=%ld", &pyRead, &pyKeys) != 2) pyRead = 0;
        ::pclose(p);
    }

    std::printf("Application file: kind 6, %d rows in each of its 6 lists, %ju bytes of code page 950; best of %d\n",
                kRows, static_cast<std::uintmax_t>(size), repeats);
    std::printf("%-44s %10s\n", "", "ms");
    std::printf("%-44s %10.2f\n", "save (WriteToFile: build, encode, replace)", saveTime * 1e3);
    std::printf("%-44s %10.2f\n", "  of it: build the document and encode", buildTime * 1e3);
    std::printf("%-44s %10.2f\n", "open (ReadFromFile into the window's state)", openTime * 1e3);
    std::printf("%-44s %10.2f\n", "floor: read the bytes, convert from cp950", floorTime * 1e3);
    if (pyRead > 0)
        std::printf("%-44s %10.2f   (%ld keys)\n", "configparser: read, decode, parse, every key", pyRead * 1e3, pyKeys);
    else
        std::printf("%-44s %10s\n", "configparser", "(failed)");
    std::printf("open vs configparser: %.1fx faster (goal 5x: %s)\n", pyRead / openTime,
                pyRead >= 5 * openTime ? "met" : "NOT met");
    std::printf("open vs floor: %.1fx the floor (goal within 3x: %s)\n", openTime / floorTime,
                openTime <= 3 * floorTime ? "met" : "NOT met");
    std::printf("read back as written: %s\n", same ? "yes" : "NO");
    return same && pyRead > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("zuli_application_file_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int rc = 1;
    try {
        rc = run(dir, repeats);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "application_file_bench: %s\n", e.what());
    }
    fs::remove_all(dir);
    return rc;
}
