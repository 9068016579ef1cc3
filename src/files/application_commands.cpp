/*
 * Carries out save, open and clear on the form's state, with the dialogs passed in as callbacks. A
 * save goes through the completeness check, the dialog, the test for storable values, the
 * applicant memory and at last the file, and each step but the memory can end it. The outcome is
 * returned as a SaveResult.
 */
#include "files/application_commands.h"

#include <exception>

#include "application/check_data.h"
#include "application/rules_fields.h"
#include "components/text.h"
#include "files/file_messages.h"

namespace zuli::files {

using application::Flow;
using application::FormState;

std::string withSchemeExtension(std::string_view fileName, application::Scheme scheme) {
    const std::string_view extension = application::schemeTexts(scheme).defaultExtension;
    std::string name(fileName);
    if (text::upperAscii(name).find(extension) == std::string::npos) name.append(extension);
    return name;
}

SaveResult saveApplicationAs(FormState& state, std::string_view fileName,
                             ApplicantMemoryFile* memory) {
    if (fileName.empty()) return SaveResult::Cancelled;
    const std::string name = withSchemeExtension(fileName, state.scheme());
    // Everything is checked before the memory or the file is touched.
    const StoredApplication app = storedApplication(state.record(), pagesInUse(state));
    if (const auto problem = unstorableValue(state.record(), app)) {
        showWriteProblem(state, *problem);
        return SaveResult::Refused;
    }
    std::optional<std::string> notRemembered;
    if (memory) {
        try {
            WriteRptIni(state.record(), *memory);
        } catch (const std::exception& e) {
            // The reason is held back until the file is written. If that write fails too,
            // WriteFailed is returned and this reason is not shown.
            notRemembered = e.what();
        }
    }
    if (WriteToFile(state, name, app) != WriteResult::Written) return SaveResult::WriteFailed;
    if (!notRemembered) return SaveResult::Saved;
    state.errorBox(messages::notRemembered(*notRemembered));
    return SaveResult::SavedNotRemembered;
}

ApplicationCommands::ApplicationCommands(FormState& state, ApplicantMemoryFile& memory,
                                         const calendar::Clock& clock)
    : state_(state), memory_(memory), clock_(clock) {
    state_.setChangeHook(application::fieldRulesHook(&memory_));
}

SaveResult ApplicationCommands::save(const SaveDialog& dialog) {
    // The check precedes the dialog, so an incomplete application does not ask for a name.
    if (!application::checkData(state_, clock_).passed()) return SaveResult::CheckFailed;
    const auto chosen = dialog(suggested_);
    if (!chosen || chosen->empty()) return SaveResult::Cancelled;
    // Remembered before the save is tried and without the added extension, so after a refused or
    // failed save the dialog offers the same name again.
    suggested_ = *chosen;
    return saveApplicationAs(state_, *chosen, &memory_);
}

ReadOutcome ApplicationCommands::open(const OpenDialog& dialog) {
    // Cleared before the dialog opens, so a cancelled open also leaves the status line empty.
    state_.showStatus({});
    const auto chosen = dialog();
    if (!chosen) return {};
    return ReadFromFile(state_, *chosen);
}

Flow ApplicationCommands::clear() { return state_.clearCommand(); }

}  // namespace zuli::files
