#pragma once
// The few operating-system calls of the file layer: reading a whole file and replacing one
// safely. POSIX here; a port to another system rewrites platform_file.cpp only.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zuli::files {

// A file operation that failed; what() is the system's reason ("Permission denied").
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole content of the file, or nullopt when it does not exist. Throws FileError.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Replaces the file's content by bytes: they go to a temporary file in the same folder, which
// is synced and then renamed over the file, so the old content survives any failure. A symbolic
// link is followed and its target replaced. Throws FileError; the temporary file is then gone.
void replaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace zuli::files
