#pragma once
// The few operating-system calls of the file layer: reading a whole file, replacing one safely,
// appending to a log, private folders and the leftovers of writers that died. POSIX here; a
// port to another system rewrites platform_file.cpp only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zuli::files {

// A file operation that failed; what() is the reason in the program's language ("沒有權限",
// "不是一般檔案"), or as the system words it for a rare one.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A lock that another program kept for longer than we wait.
class LockTimeout : public FileError {
  public:
    using FileError::FileError;
};

// Far beyond any application (100,000 rows in every list is about 43 MB); a bigger file is
// refused before it is read.
inline constexpr std::uintmax_t kMaxFileBytes = 128u * 1024 * 1024;

// The whole content of the file, or nullopt when it does not exist. Anything but a regular file
// (a folder, a FIFO, a device) is refused without waiting on it, as is a file above maxBytes.
// Throws FileError.
std::optional<std::string> readWholeFile(const std::filesystem::path& file,
                                         std::uintmax_t maxBytes = kMaxFileBytes);

struct ReplaceOptions {
    // The file is the user's alone (0600) whatever the old one allowed.
    bool privateToUser = false;
};

// The whole memory pages inside the text go back to the system now, their contents lost; for
// a large block about to be freed whose room the allocator would otherwise keep for this
// thread alone.
void givePagesBack(std::string& text);
// The same for the whole pages of text[from, to), while the rest of the text stays as it is.
void givePagesBack(std::string& text, std::size_t from, std::size_t to);
// What the heaps of all threads hold free goes back to the system.
void giveFreeRoomBack();

// Replaces the file's content by bytes. The target must be a regular file that may be written,
// or a new name; a symbolic link is followed and its target replaced.
//  - Normally the bytes go to a temporary file in the same folder, which is synced and renamed
//    over the file, so the old content survives any failure. The new file keeps the old one's
//    permissions and, where the process may set it, its owner and group.
//  - When the folder cannot be written but the file can, the file is rewritten in place: the
//    space is reserved first, so a full medium fails before the old content is touched, and a
//    failure while writing puts the old content back.
// Stale temporary files that a dead writer left beside the target are removed first.
// Throws FileError; the old file is then unchanged.
void replaceFile(const std::filesystem::path& file, std::string_view bytes,
                 ReplaceOptions options = {});

// Appends bytes to a regular file, creating it when missing with the read and write rights of
// the folder it lands in (a log in a private folder is private too). Throws FileError.
void appendToFile(const std::filesystem::path& file, std::string_view bytes);

// Whether the name is this process's standard output (the device or pipe "/dev/stdout" leads to).
bool isStandardOutput(const std::filesystem::path& file);

// Creates the folder (and its parents) when missing; the folder itself is made 0700. With
// `tighten`, an existing folder of ours that others may read is made 0700 too. Throws FileError.
void makePrivateFolder(const std::filesystem::path& folder, bool tighten);

// Removes the temporary files that replaceFile left in the folder when its writer was killed
// (the writer no longer runs and holds no lock on them); with `target`, only those of that file.
void removeStaleTemporaries(const std::filesystem::path& folder, std::string_view target = {});

}  // namespace zuli::files
