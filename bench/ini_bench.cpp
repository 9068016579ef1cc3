// Times the INI profile layer on an application-sized file (8 lists of 5,000 rows, about 40,000
// keys, about 2 MB of code page 950) beside Python's configparser on the same bytes.
//
//   ini_bench [repeats]      best of `repeats` runs each (default 7)

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "components/big5.h"
#include "files/ini_profile.h"

namespace fs = std::filesystem;
using zuli::files::IniProfile;

namespace {

// One list as the file stores it: the row count under countKey, and each row under stem plus its
// number, counted from 1.
struct List {
    const char* section;
    const char* countKey;
    const char* stem;
};

// The position in this table is the list number that valueFor builds into the values, so
// reordering the entries changes the generated file.
const List kLists[] = {
    {"FACTORY_DATA", "FACTORY_COUNT", "FACTORY_U"},
    {"CCC_CODE", "CCC_COUNT", "CCC_CODE"},
    {"SERIAL_DATA", "SERIAL_COUNT", "SERIAL_S"},
    {"REPORT_DATA", "REPORT_COUNT", "REPORT_R"},
    {"CERT_DATA", "CERT_COUNT", "CERT_N"},
    {"CASECHANGE_DATA", "CASECHANGE_COUNT", "CASECHANGE_A"},
    {"TRANS_DATA_D", "TRANS_COUNT", "TRANS_N"},
    {"PROD_KIND", "PROD_COUNT", "PROD_KIND"},
};
constexpr int kRows = 5000;

// The suffix differs for every list and row, so no two values are equal. List 2, row 3 gives text
// index 5 and the suffix "-10003".
std::string valueFor(int list, int row) {
    static const char* const kTexts[] = {
        "佐立電機股份有限公司第二製造廠",
        "臺北市中正區重慶南路一段一二二號",
        "交流馬達電容器（額定電壓二百五十伏特）",
        "變更負責人及營業地址",
        "深層海水包裝飲用水",
        "新北市板橋區文化路二段三八五號五樓之一",
    };
    return std::string(kTexts[(list + row) % 6]) + "-" + std::to_string(list * kRows + row);
}

struct Entry {
    std::string section, key, value;
};

// Lists the keys in the order in which they are written and read back, each section's count before
// its rows. That makes 8 * 5,001 = 40,008 entries.
std::vector<Entry> buildEntries() {
    std::vector<Entry> entries;
    // The bound is the length of kLists; change the two together.
    for (int l = 0; l < 8; ++l) {
        entries.push_back({kLists[l].section, kLists[l].countKey, std::to_string(kRows)});
        for (int r = 1; r <= kRows; ++r)
            entries.push_back(
                {kLists[l].section, kLists[l].stem + std::to_string(r), valueFor(l, r)});
    }
    return entries;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Keeps the shortest run, the one least disturbed by other load on the machine. With repeats below
// 1 nothing runs and 1e30 comes back, which is why main raises the count to at least 1.
template <typename F>
double best(int repeats, F&& run) {
    double bestTime = 1e30;
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        bestTime = std::min(bestTime, seconds(std::chrono::steady_clock::now() - start));
    }
    return bestTime;
}

// Binary mode keeps the bytes as they are for the comparison. A file that cannot be opened yields
// an empty string.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Writes the input file, times our reading and writing, then has configparser do the same work on
// the same input. Returns 0 if our rewritten file matches the input and configparser delivered
// usable figures; the speed goal is printed but does not affect the result.
int run(const fs::path& dir, int repeats) {
    const fs::path input = dir / "input.ini";
    const fs::path ours = dir / "ours.ini";
    const fs::path theirs = dir / "configparser.ini";

    const std::vector<Entry> entries = buildEntries();
    {
        IniProfile doc;
        for (const Entry& e : entries) doc.write(e.section, e.key, e.value);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its size is taken and before it is loaded.
        std::ofstream(input, std::ios::binary) << zuli::big5::fromUtf8(doc.text());
    }
    const auto inputSize = fs::file_size(input);

    // Adds up the lengths of the values over all repeats, so it grows with their number. Using and
    // printing it keeps the reads from being dropped as unused work.
    std::size_t checksum = 0;
    const double readTime = best(repeats, [&] {
        IniProfile ini = IniProfile::load(input);
        for (const Entry& e : entries) checksum += ini.read(e.section, e.key).size();
    });
    // Each run starts from a new profile, so setting the file, all the writes and the flush are
    // part of the time.
    const double writeTime = best(repeats, [&] {
        IniProfile ini;
        ini.setFile(ours);
        for (const Entry& e : entries) ini.write(e.section, e.key, e.value);
        ini.flush();
    });
    // Compares two routes to the same bytes: the profile's own flush, and its text encoded
    // separately for the input. It looks at the file left by the last timed run.
    const bool identical = slurp(ours) == slurp(input);

    // configparser reads and writes the same bytes in its own process and reports its best time.
    const std::string command = "python3 '" + std::string(ZULI_BENCH_DIR) +
                                "/ini_configparser.py' '" + input.string() + "' " +
                                std::to_string(repeats) + " '" + theirs.string() + "'";
    // Zero times stand for failure: they remain if the process cannot be started, and are put back
    // if its output lacks any of the three figures.
    double pyRead = 0, pyWrite = 0;
    long pyKeys = 0;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "read_seconds=%lf write_seconds=%lf keys=%ld", &pyRead, &pyWrite,
                        &pyKeys) != 3)
            pyRead = pyWrite = 0;
        ::pclose(p);
    }

    std::printf(
        "INI document: %zu keys in %zu sections, %ju bytes of code page 950; best of %d runs\n",
        entries.size(), std::size(kLists), static_cast<std::uintmax_t>(inputSize), repeats);
    std::printf("%-30s %12s %14s %8s\n", "", "zuli (ms)", "configparser", "ratio");
    // A different key count also counts as failure, since the times would then not be for the same
    // work.
    if (pyRead <= 0 || static_cast<std::size_t>(pyKeys) != entries.size()) {
        std::printf("%-30s %12.2f %14s\n", "load + read every key", readTime * 1e3, "(failed)");
        std::printf("%-30s %12.2f %14s\n", "write every key + flush", writeTime * 1e3, "(failed)");
        return 1;
    }
    // This ratio is configparser's time over ours, so higher is better: 100 ms against 10 ms
    // prints 10.0x.
    std::printf("%-30s %12.2f %14.2f %7.1fx\n", "load + read every key", readTime * 1e3,
                pyRead * 1e3, pyRead / readTime);
    std::printf("%-30s %12.2f %14.2f %7.1fx\n", "write every key + flush", writeTime * 1e3,
                pyWrite * 1e3, pyWrite / writeTime);
    std::printf("rewritten file identical to input: %s (checksum %zu)\n", identical ? "yes" : "NO",
                checksum);
    std::printf("load + read at least 5x faster than configparser's read: %s\n",
                pyRead >= 5 * readTime ? "yes" : "NO");
    return identical ? 0 : 1;
}

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, which becomes a single run.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The process id keeps benchmarks running at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("zuli_ini_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Stays 1 if run throws, so an exception ends in a failing exit code after the directory has
    // been removed.
    int rc = 1;
    try {
        rc = run(dir, repeats);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ini_bench: %s\n", e.what());
    }
    fs::remove_all(dir);
    return rc;
}
