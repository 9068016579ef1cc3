#pragma once
// The last application files opened or saved, most recent first, one list per scheme. The
// list itself; the window keeps it in its settings and offers it in a menu.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::files {

inline constexpr std::size_t kRecentFileCount = 8;

class RecentFiles {
  public:
    RecentFiles() = default;
    // As stored: empty entries and later places of the same file are dropped, the rest cut to
    // eight.
    explicit RecentFiles(const std::vector<std::string>& stored);

    const std::vector<std::string>& files() const { return files_; }

    // A file opened or saved goes to the front; its earlier place is dropped.
    void add(std::string_view file);
    // False when the file was not in the list.
    bool remove(std::string_view file);
    // Drops the files that no longer exist and returns them, in list order.
    std::vector<std::string> dropMissing(const std::function<bool(const std::string&)>& exists);

  private:
    std::vector<std::string> files_;
};

// The form a file is kept in: absolute, without "." and ".." parts, so that one file is never
// listed twice under two spellings.
std::string recentFileName(std::string_view file);

// Whether the file is there to be opened (a folder is not).
bool recentFileExists(const std::string& file);

// The status line when a listed file is gone.
std::string missingRecentFileMessage(std::string_view file);

}  // namespace zuli::files
