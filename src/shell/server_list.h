#pragma once
// The application servers of "ZULICFG.ini" that a window with remote data connects to.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::files {
class IniProfile;
}

namespace zuli::shell {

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

// The fixed test server: setting "TestAPServer" of the program's settings, by default
// kDefaultTestServer.
inline constexpr const char* kDefaultTestServer = "127.0.0.1";
std::string TestServerAddress();

}  // namespace zuli::shell
