/*
 * Builds the ordered list of server addresses to try. The overload taking a path loads the profile
 * and passes it to the other, which puts a non-empty test address first in test mode, then reads
 * the numbered keys of one section, trimmed and without blanks.
 */
#include "files/server_list.h"

#include "components/text.h"
#include "files/ini_profile.h"

namespace zuli::files {

std::vector<std::string> ServerList(const IniProfile& config, bool testMode, bool testSection,
                                    std::string_view testServerAddress) {
    std::vector<std::string> servers;
    if (testMode && !testServerAddress.empty()) servers.emplace_back(testServerAddress);
    const char* section = testMode || testSection ? kTestServerSection : kServerSection;
    for (int i = 1; i <= kServerKeyCount; ++i) {
        std::string value = text::trim(config.read(section, "apserver" + std::to_string(i)));
        if (!value.empty()) servers.push_back(std::move(value));
    }
    return servers;
}

std::vector<std::string> ServerList(const std::filesystem::path& configFile, bool testMode,
                                    bool testSection, std::string_view testServerAddress) {
    IniProfile config;
    try {
        config = IniProfile::load(configFile);
    } catch (const std::exception&) {
        // No remote work depends on a broken list; treat it as no list.
    }
    // After a failed load the profile is still the default one, yet test mode still yields its
    // fixed address.
    return ServerList(config, testMode, testSection, testServerAddress);
}

}  // namespace zuli::files
