#pragma once
// The server list of "ZULICFG.ini" (read in files/) and the program's own test-server setting.

#include <string>

#include "files/server_list.h"

namespace zuli::frame {

using files::kDefaultTestServer;
using files::kServerConfigName;
using files::kServerKeyCount;
using files::kServerSection;
using files::kTestServerSection;
using files::ServerList;

// The fixed test server: setting "TestAPServer" of the program's settings, by default
// kDefaultTestServer.
std::string TestServerAddress();

}  // namespace zuli::frame
