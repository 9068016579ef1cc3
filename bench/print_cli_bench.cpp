// `qmrtool print` as a user runs it, whole processes side by side:
//  1. an application with 10,000 series models (its form and the series list) to PDF, against
//     a bare QPdfWriter program (bare_pdf, Qt GUI alone) drawing the list's pages with the same
//     rows at the same places, which it makes itself: it reads and parses nothing;
//  2. the peak memory of `print --job form` of an application with 100,000 rows in each of its
//     five printed lists, and of one with 10,000, to show that it stays flat in the page count.
// Prints ours, the reference and the ratio of each.
//   print_cli_bench [rounds]                 (default 5; medians)

#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "application/form_state.h"
#include "application/form_ui.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"
#include "printing/job_assembly.h"
#include "printing/job_pages.h"
#include "printing/qt/page_painter.h"

namespace fs = std::filesystem;
using namespace zuli;
using namespace zuli::printing;
using application::ListId;

namespace {

constexpr int kDpi = 1200;  // as the tool writes its PDFs
const calendar::FixedClock kToday({2024, 12, 31});

// The complete kind-1 application of the tests with `rows` rows in each list that `lists` names.
void writeApplication(const fs::path& file, int rows, std::initializer_list<ListId> lists) {
    application::SilentUi ui;
    application::FormState state(application::Scheme::QMR1121, ui);
    const std::string fixture = std::string(ZULI_BENCH_DIR) + "/../tests/data/files/complete.QMR";
    if (files::ReadFromFile(state, fixture).result != files::ReadResult::Read)
        throw std::runtime_error("cannot read " + fixture);
    for (ListId list : lists) {
        auto& l = state.list(list);
        for (int i = 2; i <= rows; ++i) {
            const std::string n = std::to_string(i);
            switch (list) {
                case ListId::AdvSG1:
                    l.appendRow({"12345675", "TW", "佐立電機第" + n + "廠",
                                 "桃園市龜山區工業路" + n + "號", "TW-SGS", "QA-" + n, "1141231",
                                 "Plant " + n, "Taoyuan"});
                    break;
                case ListId::AdvSG2:
                    l.appendRow({"1234.56.78.90.1-A"});
                    break;
                case ListId::AdvSG3:
                    l.appendRow({i % 7 ? "ZL-" + n : "ZL-" + n + "-系列延伸型號加長版本"});
                    break;
                case ListId::AdvSG4:
                    l.appendRow({"L" + n, "R-2024-" + n});
                    break;
                case ListId::AdvSG5:
                    l.appendRow(
                        {"1", "CI" + std::to_string(100000000000 + i), "1120101", "1150101"});
                    break;
                default:
                    break;
            }
        }
    }
    if (files::WriteToFile(state, file.string()) != files::WriteResult::Written)
        throw std::runtime_error("cannot write " + file.string());
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    int status = -1;
};

// The child's peak comes from GNU time: a process forked from this one would count this one's
// pages, which it shares until its exec, into its own peak.
Run runProcess(const std::vector<std::string>& command, const fs::path& peakFile) {
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", peakFile.string()};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    long kib = 0;
    std::ifstream peak(peakFile);
    if (peak >> kib) r.peakMiB = double(kib) / 1024.0;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor's arguments after the output file: where the list's pages, rows and texts are in
// the laid-out job, in device pixels (see bare_pdf.cpp). The rows are ours: the fixture's first,
// then those writeApplication adds.
std::vector<std::string> floorArguments(const fs::path& file, int rows) {
    application::SilentUi ui;
    application::FormState state(application::Scheme::QMR1121, ui);
    if (files::ReadFromFile(state, file.string()).result != files::ReadResult::Read)
        throw std::runtime_error("cannot read " + file.string());
    ReportTemplates templates;
    const auto job = printApplicationForm(state, templates, kToday);
    if (!job) throw std::runtime_error("the check failed");
    const double scale = kDpi / kGridPerInch, margin = kMarginMm / kMmPerInch * kDpi;
    struct Text {
        double x, y, points;
        std::string text;
        Typeface face;
    };
    // The texts of the first two pages of the list (its first page holds "1.").
    std::vector<std::vector<Text>> list;
    int pages = 0, first = 0;
    forEachPage(*job, qtTextMetrics(), [&](const Page& page) {
        ++pages;
        if (list.size() == 2) return;
        std::vector<Text> texts;
        for (const PlacedItem& i : page.items)
            if (i.kind == ItemKind::Text && i.layout)
                for (const FittedLine& l : i.layout->lines)
                    texts.push_back({margin + (i.left + l.x) * scale,
                                     margin + (i.top + l.baseline) * scale, i.layout->points,
                                     l.text, i.font.face});
        if (first == 0 && texts.size() > 2 && texts[2].text.rfind("1.", 0) == 0) first = pages;
        if (first != 0) list.push_back(std::move(texts));
    });
    if (list.size() != 2) throw std::runtime_error("no list pages in the job");
    const std::vector<Text>& a = list[0];
    const std::size_t perPage = a.size() - 2;
    const auto str = [](double v) { return std::to_string(v); };
    return {std::to_string(pages),
            std::to_string(first),
            std::to_string(rows),
            std::to_string(perPage),
            familiesFor(a[0].face).join(QLatin1Char('|')).toStdString(),
            str(a[0].x),
            str(a[0].y),
            str(a[0].points),
            a[0].text,
            str(a[1].x),
            str(a[1].y),
            a[1].text,
            str(a[2].x),
            str(a[2].y),
            str(list[1][2].y),
            str(a[3].y - a[2].y),
            str(a[2].points),
            str(a[8].y - a[2].y - 6 * (a[3].y - a[2].y)),
            str(a[8].points),
            a[2].text,
            "----- 以下空白 -----"};
}

// The texts of the PDF from page 2 on, when poppler's pdftotext is at hand.
std::string pdfText(const fs::path& pdf, const fs::path& out) {
    const std::string command =
        "pdftotext -f 2 '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QGuiApplication app(argc, argv);  // the floor's pages are laid out on the installed fonts
    const fs::path dir =
        fs::temp_directory_path() / ("print_cli_bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string tool = ZULI_QMRTOOL;
    const auto print = [&](const fs::path& file, const char* out) {
        return runProcess({tool, "print", file.string(), "--job", "form", "-o",
                           (dir / out).string(), "--today", "20241231"},
                          dir / "peak");
    };

    // 1. 10,000 series models, ours against the floor.
    const fs::path series = dir / "SERIES.QMR";
    writeApplication(series, 10000, {ListId::AdvSG3});
    std::vector<std::string> bare = {ZULI_BARE_PDF, (dir / "floor.pdf").string()};
    for (std::string& a : floorArguments(series, 10000)) bare.push_back(std::move(a));
    std::vector<double> ours, floor, ratio;
    for (int i = -1; i < rounds; ++i) {  // one warm-up round each, then alternating
        const Run a = print(series, "ours.pdf");
        const Run b = runProcess(bare, dir / "peak");
        if (a.status != 0 || b.status != 0) {
            std::fprintf(stderr, "print_cli_bench: a run failed (%d, %d)\n", a.status, b.status);
            return 1;
        }
        if (i < 0) continue;
        ours.push_back(a.seconds);
        floor.push_back(b.seconds);
        ratio.push_back(a.seconds / b.seconds);
    }
    const std::string oursText = pdfText(dir / "ours.pdf", dir / "ours.txt");
    const std::string floorText = pdfText(dir / "floor.pdf", dir / "floor.txt");
    const double r = median(ratio);
    std::printf(
        "qmrtool print of 10,000 series models (%ju-byte file), whole processes, median of %d\n",
        static_cast<std::uintmax_t>(fs::file_size(series)), rounds);
    std::printf("  %-46s %9.1f ms\n", "ours: qmrtool print --job form", median(ours) * 1e3);
    std::printf("  %-46s %9.1f ms\n", "reference: bare QPdfWriter, the list's pages",
                median(floor) * 1e3);
    std::printf("  %-46s %9.2f   (goal <= 1.1: %s)\n", "ratio (median of the pairs)", r,
                r <= 1.1 ? "met" : "NOT met");
    std::printf("  %-46s %9s\n", "the reference's list pages read as ours",
                oursText.empty()        ? "(no pdftotext)"
                : oursText == floorText ? "yes"
                                        : "NO");

    // 2. Peak memory of the form job at 100,000 rows per list, and at fewer rows to show that it
    // stays flat in the page count. Reading the same file alone (qmrtool check) shows what the
    // printing adds above it. The reader refuses files above its size limit; those rows say so.
    const std::initializer_list<ListId> lists = {ListId::AdvSG1, ListId::AdvSG2, ListId::AdvSG3,
                                                 ListId::AdvSG4, ListId::AdvSG5};
    std::printf(
        "peak memory of qmrtool print --job form, five lists of rows each (goal <= 100 MiB, the "
        "printing's part flat)\n");
    std::printf("  %-16s %12s %12s %14s %12s\n", "rows per list", "file bytes", "print MiB",
                "reading MiB", "above MiB");
    for (const int rows : {100000, 35000, 10000}) {
        const fs::path file = dir / ("ROWS" + std::to_string(rows) + ".QMR");
        writeApplication(file, rows, lists);
        const Run p = print(file, "rows.pdf");
        const Run c = runProcess({tool, "check", file.string()}, dir / "peak");
        const auto bytes = static_cast<std::uintmax_t>(fs::file_size(file));
        fs::remove(file);
        if (p.status != 0) {
            std::printf("  %-16d %12ju   refused by qmrtool (exit %d)\n", rows, bytes, p.status);
            continue;
        }
        std::printf("  %-16d %12ju %12.1f %14.1f %12.1f\n", rows, bytes, p.peakMiB, c.peakMiB,
                    std::max(0.0, p.peakMiB - c.peakMiB));
        if (rows == 100000)
            std::printf("  %-16s %12s %12.2f   (ours against the goal of 100 MiB; <= 1)\n", "ratio",
                        "", p.peakMiB / 100.0);
    }
    fs::remove_all(dir);
    return 0;
}
