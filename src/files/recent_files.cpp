/*
 * Keeps a most-recent-first list of distinct file names, at most kRecentFileCount long. Names pass
 * through recentFileName on the way in and before removal, so plain string comparison finds
 * duplicates.
 */
#include "files/recent_files.h"

#include <algorithm>
#include <system_error>

namespace zuli::files {

std::string recentFileName(std::string_view file) {
    if (file.empty()) return {};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(file), ec);
    if (ec) p = std::filesystem::path(file);
    // Works on the text alone: "a/../b.txt" under /home becomes "/home/b.txt", but a symbolic link
    // and its target stay two entries.
    return p.lexically_normal().string();
}

bool recentFileExists(const std::string& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

RecentFiles::RecentFiles(const std::vector<std::string>& stored) {
    for (const std::string& f : stored) {
        if (files_.size() == kRecentFileCount) break;
        const std::string name = recentFileName(f);
        if (!name.empty() && std::find(files_.begin(), files_.end(), name) == files_.end())
            files_.push_back(name);
    }
}

void RecentFiles::add(std::string_view file) {
    const std::string name = recentFileName(file);
    if (name.empty()) return;
    // name is its own string, so file may view an entry that this erase shifts. With eight other
    // files held, the insert makes nine and the resize drops the oldest.
    std::erase(files_, name);
    files_.insert(files_.begin(), name);
    if (files_.size() > kRecentFileCount) files_.resize(kRecentFileCount);
}

bool RecentFiles::remove(std::string_view file) {
    return std::erase(files_, recentFileName(file)) > 0;
}

std::vector<std::string> RecentFiles::dropMissing(
    const std::function<bool(const std::string&)>& exists) {
    std::vector<std::string> missing;
    std::erase_if(files_, [&](const std::string& f) {
        if (exists(f)) return false;
        // Copied out before erase_if overwrites its place.
        missing.push_back(f);
        return true;
    });
    return missing;
}

std::string missingRecentFileMessage(std::string_view file) {
    return "檔案不存在，已自最近使用的檔案中移除：" + std::string(file);
}

}  // namespace zuli::files
