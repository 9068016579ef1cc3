// The submission service's addresses in ZULICFG.ini.

#include "files/online_submission.h"

#include <gtest/gtest.h>

#include "files/ini_profile.h"

using zuli::files::IniProfile;
using zuli::files::intakeServers;
using List = std::vector<std::string>;

// Servers come out by key number, not file order: url3 stands first in the text but ends up
// second, without its blanks. The empty url2 leaves no gap, and url31 is out of range.
TEST(IntakeServers, KeyOrderEmptyAndOutOfRangeKeysSkipped) {
    const auto servers = intakeServers(
        IniProfile::parse("[APServer]\napserver1=ap.example\n"
                          "[Intake]\nurl3= https://c.example \nurl1=https://a.example\nurl2=\n"
                          "url31=https://beyond.example\ncacert=/etc/zuli/ca.pem\n"));
    EXPECT_EQ(servers.urls, (List{"https://a.example", "https://c.example"}));
    EXPECT_EQ(servers.caFile, "/etc/zuli/ca.pem");
}

TEST(IntakeServers, NoSectionOrNoFileGiveNone) {
    EXPECT_TRUE(
        intakeServers(IniProfile::parse("[APServer]\napserver1=ap.example\n")).urls.empty());
    // A file that is not there counts as one without servers; nothing is thrown.
    const auto missing = intakeServers(std::filesystem::path("/nonexistent/ZULICFG.ini"));
    EXPECT_TRUE(missing.urls.empty());
    EXPECT_TRUE(missing.caFile.empty());
}
