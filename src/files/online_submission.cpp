#include "files/online_submission.h"

#include "application/check_data.h"
#include "application/scheme.h"
#include "components/text.h"
#include "files/application_commands.h"
#include "files/application_file_format.h"
#include "files/application_file_writer.h"
#include "files/ini_profile.h"
#include "files/server_list.h"
#include "files/settings_dir.h"

namespace zuli::files {

IntakeServers intakeServers(const IniProfile& config) {
    IntakeServers servers;
    for (int i = 1; i <= kIntakeUrlCount; ++i) {
        std::string value = text::trim(config.read(kIntakeSection, "url" + std::to_string(i)));
        if (!value.empty()) servers.urls.push_back(std::move(value));
    }
    servers.caFile = text::trim(config.read(kIntakeSection, kIntakeCaKey));
    return servers;
}

IntakeServers intakeServers(const std::filesystem::path& configFile) {
    IniProfile config;
    try {
        config = IniProfile::load(configFile);
    } catch (const std::exception&) {
        // A broken file names no service, as a missing one does.
    }
    return intakeServers(config);
}

IntakeServers intakeServers() { return intakeServers(settingsDirectory() / kServerConfigName); }

std::optional<Submission> prepareSubmission(application::FormState& state,
                                            const calendar::Clock& clock,
                                            const std::string& fileName) {
    if (!application::checkData(state, clock).passed()) return std::nullopt;
    const StoredApplication app = storedApplication(state.record(), pagesInUse(state));
    if (const auto problem = unstorableValue(state.record(), app)) {
        showWriteProblem(state, *problem);
        return std::nullopt;
    }
    Submission s;
    s.scheme = std::string(application::ProgID(state.scheme()));
    s.fileName = withSchemeExtension(fileName.empty() ? std::string(kDefaultFileName) : fileName,
                                     state.scheme());
    s.bytes = applicationFileBytes(app);
    return s;
}

}  // namespace zuli::files
