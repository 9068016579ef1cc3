#pragma once
// The register's UTF-8 texts as Qt strings.

#include <QString>
#include <string_view>

namespace zuli::reg {

inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
inline QString tr8(const char* text) { return QString::fromUtf8(text); }

}  // namespace zuli::reg
