// Times saving and opening an application with 10,000 rows in every list it uses (a change of
// certificate data, kind 6, in QMR1121: sites, commodity codes, series, reports, certificates,
// case changes), beside Python's configparser reading the same file decoded from cp950 and
// beside the floor: reading the bytes and decoding them with ICU's converter, nothing else.
// Also the peak of the heap (ours and ICU's) while the file is opened into a fresh window
// state, the application read included, against the file's size.
//
//   application_file_bench [repeats]      median of `repeats` runs each (default 9)

#include <malloc.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "application/form_state.h"
#include "big_application.h"
#include "components/big5.h"
#include "files/application_file_format.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"
#include "files/ini_profile.h"
#include "files/platform_file.h"

// Every allocation of the program counted, by the size malloc really gave it.
namespace {
std::atomic<std::size_t> liveBytes{0}, peakBytes{0};
// Only while the peak is measured, so that the timings pay nothing for it.
std::atomic<bool> counting{false};

void* counted(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return p;
    const std::size_t now = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncount(void* p) {
    if (p && counting.load(std::memory_order_relaxed)) liveBytes -= malloc_usable_size(p);
}

void* newBytes(std::size_t n) {
    void* p = counted(std::malloc(n ? n : 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void* newAligned(std::size_t n, std::align_val_t a) {
    const auto align = static_cast<std::size_t>(a);
    void* p = counted(std::aligned_alloc(align, (n + align - 1) / align * align));
    if (!p) throw std::bad_alloc();
    return p;
}

void deleteBytes(void* p) noexcept {
    uncount(p);
    std::free(p);
}

void* U_CALLCONV icuAlloc(const void*, size_t n) { return counted(std::malloc(n)); }
void* U_CALLCONV icuRealloc(const void*, void* p, size_t n) {
    uncount(p);
    return counted(std::realloc(p, n));
}
void U_CALLCONV icuFree(const void*, void* p) { deleteBytes(p); }
}  // namespace

void* operator new(std::size_t n) { return newBytes(n); }
void* operator new[](std::size_t n) { return newBytes(n); }
void* operator new(std::size_t n, std::align_val_t a) { return newAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return newAligned(n, a); }
void operator delete(void* p) noexcept { deleteBytes(p); }
void operator delete[](void* p) noexcept { deleteBytes(p); }
void operator delete(void* p, std::size_t) noexcept { deleteBytes(p); }
void operator delete[](void* p, std::size_t) noexcept { deleteBytes(p); }
void operator delete(void* p, std::align_val_t) noexcept { deleteBytes(p); }
void operator delete[](void* p, std::align_val_t) noexcept { deleteBytes(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { deleteBytes(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { deleteBytes(p); }

namespace fs = std::filesystem;
using namespace zuli;
using application::ListId;

namespace {

constexpr int kRows = 10000;

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

template <typename F>
double median(int repeats, F&& run) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor of opening: the file's bytes read and decoded by ICU into UTF-16.
class IcuFloor {
  public:
    IcuFloor() {
        UErrorCode err = U_ZERO_ERROR;
        cnv_.reset(ucnv_open("windows-950-2000", &err));
        if (U_FAILURE(err)) throw std::runtime_error("no windows-950-2000 converter");
    }
    std::size_t operator()(const fs::path& file) {
        const std::string bytes = *files::readWholeFile(file);
        std::unique_ptr<UChar[]> out(new UChar[bytes.size() + 1]);
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(cnv_.get());
        const int32_t n =
            ucnv_toUChars(cnv_.get(), out.get(), static_cast<int32_t>(bytes.size() + 1),
                          bytes.data(), static_cast<int32_t>(bytes.size()), &err);
        if (U_FAILURE(err)) throw std::runtime_error("ICU could not decode the file");
        return static_cast<std::size_t>(n);
    }

  private:
    struct Close {
        void operator()(UConverter* c) const { ucnv_close(c); }
    };
    std::unique_ptr<UConverter, Close> cnv_;
};

int run(const fs::path& dir, int repeats) {
    application::SilentUi ui;
    const fs::path file = dir / "TWRPT000.QMR";
    application::FormState written(application::Scheme::QMR1121, ui);
    bench::fill(written, kRows);

    const double saveTime = median(repeats, [&] {
        if (files::WriteToFile(written, file.string()) != files::WriteResult::Written)
            throw std::runtime_error("save failed");
    });
    const double buildTime = median(repeats, [&] {
        files::IniProfile doc;
        files::writeApplication(
            doc, files::storedApplication(written.record(), files::pagesInUse(written)));
        if (big5::fromUtf8(doc.text()).empty()) throw std::runtime_error("nothing encoded");
    });
    const auto size = fs::file_size(file);

    // The heap while a fresh state opens the file: everything it holds afterwards included.
    std::size_t peak = 0, held = 0;
    {
        application::FormState fresh(application::Scheme::QMR1121, ui);
        // Blocks freed during the read but allocated before it would count below zero: start
        // from a figure that can only go up.
        liveBytes = peakBytes = std::size_t(1) << 40;
        counting = true;
        const auto result = files::ReadFromFile(fresh, file.string()).result;
        counting = false;
        held = liveBytes.load() - (std::size_t(1) << 40);
        peak = peakBytes.load() - (std::size_t(1) << 40);
        if (result != files::ReadResult::Read) throw std::runtime_error("open failed");
    }

    application::FormState read(application::Scheme::QMR1121, ui);
    const double openTime = median(repeats, [&] {
        if (files::ReadFromFile(read, file.string()).result != files::ReadResult::Read)
            throw std::runtime_error("open failed");
    });
    IcuFloor floor;
    std::size_t floorUnits = 0;
    const double floorTime = median(repeats, [&] { floorUnits += floor(file); });
    const bool same = read.list(ListId::AdvSG1).dataRowCount() == kRows &&
                      read.list(ListId::AdvSG1).cell(7, kRows) == bench::date(kRows) &&
                      read.list(ListId::AdvSG6).cell(3, 1) == bench::text(1, 4) && floorUnits > 0;

    // configparser in its own process, best of the same number of runs.
    const std::string command = "python3 '" + std::string(ZULI_BENCH_DIR) +
                                "/application_file_configparser.py' '" + file.string() + "' " +
                                std::to_string(repeats);
    double pyRead = 0;
    long pyKeys = 0;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        if (std::fscanf(p, "read_seconds=%lf keys=%ld", &pyRead, &pyKeys) != 2) pyRead = 0;
        ::pclose(p);
    }

    const double mb = 1024.0 * 1024.0;
    std::printf(
        "Application file: kind 6, %d rows in each of its 6 lists, %ju bytes of code page 950; "
        "median of %d\n",
        kRows, static_cast<std::uintmax_t>(size), repeats);
    std::printf("%-46s %10s\n", "", "ms");
    std::printf("%-46s %10.2f\n", "save (WriteToFile: build, encode, replace)", saveTime * 1e3);
    std::printf("%-46s %10.2f\n", "  of it: build the document and encode", buildTime * 1e3);
    std::printf("%-46s %10.2f\n", "open (ReadFromFile into the window's state)", openTime * 1e3);
    std::printf("%-46s %10.2f\n", "floor: read the bytes, ICU decodes them", floorTime * 1e3);
    if (pyRead > 0)
        std::printf("%-46s %10.2f   (%ld keys, best of %d)\n",
                    "configparser: read, decode, parse, every key", pyRead * 1e3, pyKeys, repeats);
    else
        std::printf("%-46s %10s\n", "configparser", "(failed)");
    std::printf("%-46s %10s %10s %7s %6s\n", "", "ours", "reference", "ratio", "goal");
    const double toFloor = openTime / floorTime;
    std::printf("%-46s %8.2fms %8.2fms %7.2f %6.2f  %s\n", "open vs reading + ICU decoding",
                openTime * 1e3, floorTime * 1e3, toFloor, 1.3, toFloor <= 1.3 ? "met" : "NOT met");
    const double toSize = double(peak) / double(size);
    std::printf("%-46s %8.1fMB %8.1fMB %7.2f %6.2f  %s\n",
                "peak heap of opening vs the file's size", double(peak) / mb, double(size) / mb,
                toSize, 3.0, toSize <= 3.0 ? "met" : "NOT met");
    std::printf("%-46s %8.1fMB   (the application itself, for scale)\n", "heap held once opened",
                double(held) / mb);
    const double toPython = openTime / pyRead;
    std::printf("%-46s %8.2fms %8.2fms %7.2f %6.2f  %s\n", "open vs configparser", openTime * 1e3,
                pyRead * 1e3, toPython, 0.2, pyRead > 0 && toPython <= 0.2 ? "met" : "NOT met");
    std::printf("read back as written: %s\n", same ? "yes" : "NO");
    return same && pyRead > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Before ICU allocates anything, so that its heap is counted too.
    UErrorCode err = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, icuAlloc, icuRealloc, icuFree, &err);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const fs::path dir =
        fs::temp_directory_path() / ("zuli_application_file_bench_" + std::to_string(::getpid()));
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
