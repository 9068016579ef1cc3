#pragma once
// The application servers of "ZULICFG.ini": the hosts a window with remote data connects to,
// in the order they are tried.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::files {

class IniProfile;

inline constexpr const char* kServerConfigName = "ZULICFG.ini";
inline constexpr const char* kServerSection = "APServer";
inline constexpr const char* kTestServerSection = "TESTAPServer";
inline constexpr int kServerKeyCount = 30;  // apserver1 to apserver30

// Test mode: the fixed test server, then the test section. Otherwise the test section when
// parameter 7 asks for it, else the normal one. Empty values are skipped.
std::vector<std::string> ServerList(const files::IniProfile& config, bool testMode,
                                    bool testSection, std::string_view testServerAddress);

// The same from the file; a missing or unreadable file gives no servers.
std::vector<std::string> ServerList(const std::filesystem::path& configFile, bool testMode,
                                    bool testSection, std::string_view testServerAddress);

inline constexpr const char* kDefaultTestServer = "127.0.0.1";

}  // namespace zuli::files
