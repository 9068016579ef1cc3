// The server list of ZULICFG.ini: which section, in what order, and the fixed test server.

#include "files/server_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/ini_profile.h"

using zuli::files::ServerList;
using List = std::vector<std::string>;

namespace {

const std::string kConfig = ZULI_TEST_DATA "/files/ZULICFG.ini";

}  // namespace

TEST(ServerList, SectionAndOrderByMode) {
    struct Case {
        const char* name;
        bool testMode, testSection;
        List servers;
    } cases[] = {
        // apserver2 empty and apserver31 beyond the keys: left out; key order, not file order.
        {"normal", false, false, {"ap1.zuli.example", "ap3.zuli.example", "ap30.zuli.example"}},
        {"parameter 7 with *", false, true, {"test1.zuli.example", "test2.zuli.example"}},
        {"test mode", true, false, {"10.9.8.7", "test1.zuli.example", "test2.zuli.example"}},
        {"test mode and *", true, true, {"10.9.8.7", "test1.zuli.example", "test2.zuli.example"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServerList(std::filesystem::path(kConfig), c.testMode, c.testSection, "10.9.8.7"),
                  c.servers)
            << c.name;
    }
}

TEST(ServerList, NoFileOrEmptySectionsGiveNothingButTheTestServer) {
    const std::filesystem::path missing = ZULI_TEST_DATA "/files/no-such.ini";
    EXPECT_EQ(ServerList(missing, false, false, "10.9.8.7"), List{});
    EXPECT_EQ(ServerList(missing, true, false, "10.9.8.7"), List{"10.9.8.7"});
    EXPECT_EQ(
        ServerList(zuli::files::IniProfile::parse("[APServer]\napserver1=\n"), false, false, "x"),
        List{});
    // An unreadable file (bytes that are no Big5) is no list either.
    EXPECT_EQ(ServerList(std::filesystem::path(ZULI_TEST_DATA "/files/ZULICFG_bad.ini"), false,
                         false, "x"),
              List{});
}
