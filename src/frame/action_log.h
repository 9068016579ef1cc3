#pragma once
// The action log "Action.Log": one line per start, end and unhandled error of a program that
// the launcher started, in the system's code page (Big5). Writing it never fails loudly.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zuli::frame {

inline constexpr const char* kActionLogName = "Action.Log";
inline constexpr std::size_t kActionLogKeepLines = 3000;
inline constexpr const char* kEndLogText = "動作: 程式結束";
// The biggest log that is still read to be trimmed.
inline constexpr std::uintmax_t kActionLogMaxBytes = 256u * 1024 * 1024;

// "YYYY/MM/DD HH:NN:SS <exe> - <text>", without the line end.
std::string FormatLogLine(const std::tm& when, std::string_view exeName, std::string_view text);

// The error line; the sender's name is left out for a sender that is no component.
std::string ErrorLogText(std::string_view senderClass, const std::optional<std::string>& senderName,
                         std::string_view exceptionClass, std::string_view message);

class ActionLog {
  public:
    ActionLog() = default;
    ActionLog(std::filesystem::path file, std::string exeName);

    // Beside the executable, or in the settings folder when the executable's folder is not ours
    // to write.
    static std::filesystem::path Locate(const std::filesystem::path& executable,
                                        const std::filesystem::path& settingsFolder);

    const std::filesystem::path& File() const { return file_; }
    const std::string& ExeName() const { return exeName_; }

    // Appends one line stamped with the current local time; a missing file is created.
    void Write(std::string_view text) const noexcept;
    void Write(std::string_view text, const std::tm& when) const noexcept;

    // Cuts the log to its last `keep` lines when it holds more; any failure leaves it as it is.
    void Trim(std::size_t keep = kActionLogKeepLines) const noexcept;

  private:
    std::filesystem::path file_;
    std::string exeName_;
};

}  // namespace zuli::frame
