#pragma once
// The application files the register benchmarks receive: one complete file made distinct by
// its series model, so that no two share a checksum.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/platform_file.h"

namespace zuli::bench {

inline std::vector<std::filesystem::path> makeRegisterFiles(const std::filesystem::path& folder,
                                                            int count) {
    namespace fs = std::filesystem;
    const std::string bytes = *files::readWholeFile(fs::path(ZULI_BENCH_DIR) / ".." / "tests" /
                                                    "data" / "files" / "complete.QMR");
    const auto at = bytes.find("TYPE=ZL-100");
    std::vector<fs::path> out;
    for (int i = 0; i < count; ++i) {
        std::string b = bytes;
        b.replace(at, 11, "TYPE=ZL-" + std::to_string(100000 + i));
        out.push_back(folder / ("app" + std::to_string(i) + ".QMR"));
        std::ofstream(out.back(), std::ios::binary) << b;
    }
    return out;
}

}  // namespace zuli::bench
