// qmrtool as a whole process, side by side with a reference doing the least the same work
// needs: `dump` and `check --all` of an application with 10,000 rows in each of its six lists
// against `uconv -f windows-950 -t utf-8` of the same file, `check` of a one-row file against
// uconv of that file (start-up cost), and `convert BIG.json BIG.QMR` against a Python script
// that loads the JSON and writes the same file with the same syncing. Each pair runs in turn,
// after a warm-up, both with standard output to /dev/null; the ratio is the median of the
// pairs' ratios, so that the machine's drift over the rounds cancels. Then `check --all` of
// 200,000 rows in each list against 100,000, time per row (flat: 1), and the peak memory of
// `dump` of the 100,000-row file against the file's size.
//
//   qmrtool_bench [rounds]      (default 11)

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "application/lists.h"
#include "big_application.h"
#include "files/application_file_format.h"
#include "files/application_file_writer.h"
#include "files/platform_file.h"

namespace fs = std::filesystem;
using namespace zuli;

namespace {

constexpr int kRows = 10000;

struct Run {
    double wall = 0;  // seconds
    double cpu = 0;   // user + system seconds
    int status = -1;
};

// Runs the command with standard output and standard error to /dev/null.
Run run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait failed");
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Row {
    std::string work;
    std::vector<std::string> ours, reference;
    double goal;
    int oursMaxStatus;  // the highest exit status of ours that is no failure (check: 1)
    // Run before each of ours / the reference (removing a target, say).
    std::vector<std::string> removeFirst;
};

void printRow(const std::string& work, double ours, double ref, double ratio, double goal, bool ok,
              const std::string& tail) {
    std::printf("%-44s %9.1f %9.1f %7.2f %6.2f  %-7s %s\n", work.c_str(), ours, ref, ratio, goal,
                !ok             ? "FAILED"
                : ratio <= goal ? "met"
                                : "NOT met",
                tail.c_str());
}

bool measure(const Row& row, int rounds) {
    std::vector<double> oursWall, refWall, ratio, oursCpu, refCpu;
    bool ok = true;
    for (int i = -1; i < rounds; ++i) {
        for (const auto& f : row.removeFirst) fs::remove(f);
        const Run a = run(row.ours);
        for (const auto& f : row.removeFirst) fs::remove(f);
        const Run b = run(row.reference);
        ok = ok && a.status >= 0 && a.status <= row.oursMaxStatus && b.status == 0;
        if (i < 0) continue;
        oursWall.push_back(a.wall);
        refWall.push_back(b.wall);
        oursCpu.push_back(a.cpu);
        refCpu.push_back(b.cpu);
        ratio.push_back(a.wall / b.wall);
    }
    char cpu[64];
    std::snprintf(cpu, sizeof cpu, "cpu %.1f / %.1f ms", median(oursCpu) * 1e3,
                  median(refCpu) * 1e3);
    printRow(row.work, median(oursWall) * 1e3, median(refWall) * 1e3, median(ratio), row.goal, ok,
             cpu);
    return ok;
}

// check --all of `rows` rows in each list against `fewer`, time per row, pair by pair.
bool perRow(const std::string& tool, const std::string& big, const std::string& small,
            double rowsRatio, int rounds) {
    std::vector<double> bigWall, smallWall, ratio;
    bool ok = true;
    for (int i = -1; i < rounds; ++i) {
        const Run a = run({tool, "check", "--all", big});
        const Run b = run({tool, "check", "--all", small});
        ok = ok && a.status >= 0 && a.status <= 1 && b.status >= 0 && b.status <= 1;
        if (i < 0) continue;
        bigWall.push_back(a.wall);
        smallWall.push_back(b.wall);
        ratio.push_back(a.wall / b.wall / rowsRatio);
    }
    printRow("check --all per row, 200,000 vs 100,000", median(bigWall) * 1e3,
             median(smallWall) * 1e3, median(ratio), 1.1, ok, "(ms of the whole file)");
    return ok;
}

// The peak resident memory of the command, in bytes, from GNU time: a child of this process
// would count the pages it shares with it until its exec.
double peakBytes(const std::vector<std::string>& command, const fs::path& dir) {
    const fs::path out = dir / "peak";
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", out.string()};
    timed.insert(timed.end(), command.begin(), command.end());
    if (run(timed).status != 0) return 0;
    long kib = 0;
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (f && std::fscanf(f, "%ld", &kib) != 1) kib = 0;
    if (f) std::fclose(f);
    return double(kib) * 1024;
}

void save(const fs::path& file, int rows) {
    application::SilentUi ui;
    application::FormState state(application::Scheme::QMR1121, ui);
    bench::fill(state, rows);
    if (files::WriteToFile(state, file.string()) != files::WriteResult::Written)
        throw std::runtime_error("save failed");
}

int benchmark(const fs::path& dir, int rounds) {
    const std::string tool = ZULI_QMRTOOL;
    const std::string big = (dir / "BIG.QMR").string(), small = (dir / "SMALL.QMR").string();
    const std::string json = (dir / "BIG.json").string();
    const std::string oursOut = (dir / "OURS.QMR").string(), refOut = (dir / "REF.QMR").string();
    save(big, kRows);
    save(small, 1);
    if (run({tool, "convert", big, json}).status != 0)
        throw std::runtime_error("qmrtool convert to JSON failed");

    std::vector<std::string> python = {
        "python3", std::string(ZULI_BENCH_DIR) + "/convert_reference.py", json, refOut};
    for (const files::FileSection& s : files::fileSections())
        if (s.list)
            python.push_back(std::string(s.name) + "=" +
                             std::string(application::listInfo(*s.list).countKey));
    const std::vector<std::string> uconvBig = {"uconv", "-f", "windows-950", "-t", "utf-8", big};

    std::printf(
        "qmrtool: kind 6, %d rows in each of its 6 lists, %ju bytes (JSON %ju bytes); %d rounds, "
        "medians\n",
        kRows, static_cast<std::uintmax_t>(fs::file_size(big)),
        static_cast<std::uintmax_t>(fs::file_size(json)), rounds);
    std::printf("%-44s %9s %9s %7s %6s\n", "", "ours ms", "ref ms", "ratio", "goal");
    const Row rows[] = {
        {"dump BIG vs uconv BIG", {tool, "dump", big}, uconvBig, 1.3, 0, {}},
        {"check --all BIG vs uconv BIG", {tool, "check", "--all", big}, uconvBig, 1.0, 1, {}},
        {"check SMALL vs uconv SMALL",
         {tool, "check", small},
         {"uconv", "-f", "windows-950", "-t", "utf-8", small},
         2.0,
         1,
         {}},
        {"convert BIG.json new file vs Python",
         {tool, "convert", json, oursOut},
         python,
         0.35,
         0,
         {oursOut, refOut}},
        {"convert BIG.json over BIG vs Python",
         {tool, "convert", json, oursOut},
         python,
         0.35,
         0,
         {}},
    };
    bool ok = true;
    for (const Row& r : rows) ok = measure(r, rounds) && ok;
    const bool same = files::readWholeFile(oursOut) == files::readWholeFile(refOut);
    for (const auto& f : {big, small, json, oursOut, refOut}) fs::remove(f);

    const std::string rows100 = (dir / "ROWS100000.QMR").string(),
                      rows200 = (dir / "ROWS200000.QMR").string();
    save(rows100, 100000);
    save(rows200, 200000);
    ok = perRow(tool, rows200, rows100, 2.0, std::max(3, rounds / 2)) && ok;
    fs::remove(rows200);
    std::vector<double> peaks;
    for (int i = 0; i < 3; ++i) peaks.push_back(peakBytes({tool, "dump", rows100}, dir));
    const double size = double(fs::file_size(rows100)), mib = 1024.0 * 1024.0;
    const double peak = median(peaks);
    printRow("peak memory of dump 100,000 vs file size", peak / mib, size / mib, peak / size, 2.0,
             peak > 0, "(MiB, median of 3)");
    std::printf("convert wrote the reference's bytes: %s\n", same ? "yes" : "NO");
    return ok && same && peak > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const fs::path dir =
        fs::temp_directory_path() / ("zuli_qmrtool_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int rc = 1;
    try {
        rc = benchmark(dir, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qmrtool_bench: %s\n", e.what());
    }
    fs::remove_all(dir);
    return rc;
}
