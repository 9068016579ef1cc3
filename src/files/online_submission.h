#pragma once
// What the window's "線上送件" hands in, and where: the checks a save makes come first, so a
// file the service would refuse for its content is never sent; the service's addresses are
// the [Intake] section of "ZULICFG.ini".

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "application/form_state.h"
#include "components/calendar.h"

namespace zuli::files {

class IniProfile;

inline constexpr const char* kIntakeSection = "Intake";
inline constexpr int kIntakeUrlCount = 30;  // url1 to url30
inline constexpr const char* kIntakeCaKey = "cacert";

struct IntakeServers {
    std::vector<std::string> urls;  // in the order they are tried
    std::string caFile;             // empty: the system's certificate authorities
};

// Empty values are skipped; a missing or unreadable file gives no servers.
IntakeServers intakeServers(const IniProfile& config);
IntakeServers intakeServers(const std::filesystem::path& configFile);
// Those of ZULICFG.ini in the settings folder.
IntakeServers intakeServers();

struct Submission {
    std::string scheme;    // "QMR1121" or "QMR1122"
    std::string fileName;  // with the scheme's extension
    std::string bytes;     // the file a save would write, nothing carried over
};

// The completeness check, then the values a file cannot hold; each shows its own message and
// takes the user to the field as the save does. None when either stops the sending.
std::optional<Submission> prepareSubmission(application::FormState& state,
                                            const calendar::Clock& clock,
                                            const std::string& fileName);

inline constexpr const char* kNoIntakeServer = "ZULICFG.ini 沒有設定線上送件的網址([Intake] url1)";

}  // namespace zuli::files
