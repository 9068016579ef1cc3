#pragma once
// The status page's files, compiled into the service from src/intake/page/.

#include <span>
#include <string_view>

namespace zuli::intake {

struct PageFile {
    std::string_view path;  // as requested under /
    std::string_view type;  // its Content-Type
    std::string_view text;
};

std::span<const PageFile> pageFiles();

}  // namespace zuli::intake
