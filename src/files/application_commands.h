#pragma once
// The tool-bar commands on application files as operations of the model: "存入磁碟片"
// (save), "讀取磁碟片" (open) and "清畫面" (clear). The window passes in the names its file
// dialogs return; everything else happens here.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "application/form_state.h"
#include "application/scheme.h"
#include "components/calendar.h"
#include "files/applicant_memory.h"
#include "files/application_file_reader.h"
#include "files/application_file_writer.h"

namespace zuli::files {

// The name with the scheme's extension (".QMR" / ".WLD") appended, unless the upper-cased
// name already contains it anywhere ("A.QMR.BAK" stays as it is).
std::string withSchemeExtension(std::string_view fileName, application::Scheme scheme);

// The dialog's first name.
inline constexpr std::string_view kDefaultFileName = "TWRPT000";

// SavedNotRemembered: the file was written, the applicant memory could not be updated.
enum class SaveResult { Saved, SavedNotRemembered, CheckFailed, Cancelled, Refused, WriteFailed };

inline bool saved(SaveResult r) {
    return r == SaveResult::Saved || r == SaveResult::SavedNotRemembered;
}

// Steps 3 to 5 of the save command for a chosen name: the extension, the applicant memory
// (when given), the file. Nothing is written when a value cannot be stored. A memory that
// cannot be updated does not stop the save: the file is written ("儲存完畢!"), then an error
// box says that the applicant's particulars were not remembered, and why.
SaveResult saveApplicationAs(application::FormState& state, std::string_view fileName,
                             ApplicantMemoryFile* memory);

class ApplicationCommands {
  public:
    // Shows the dialog with the suggested name; none when cancelled.
    using SaveDialog = std::function<std::optional<std::string>(std::string_view suggestedName)>;
    using OpenDialog = std::function<std::optional<std::string>()>;

    // Wires the applicant-memory recall (and the other change rules of the fields) into the
    // state. The memory and the clock must outlive this object.
    ApplicationCommands(application::FormState& state, ApplicantMemoryFile& memory,
                        const calendar::Clock& clock);

    // The completeness check, the dialog, then saveApplicationAs.
    SaveResult save(const SaveDialog& dialog);
    // Empties the status line, shows the dialog, reads the chosen file.
    ReadOutcome open(const OpenDialog& dialog);
    // "清畫面 F2".
    application::Flow clear();

    // The name the save dialog offers: "TWRPT000", later the last name chosen.
    const std::string& suggestedName() const { return suggested_; }

  private:
    application::FormState& state_;
    ApplicantMemoryFile& memory_;
    const calendar::Clock& clock_;
    std::string suggested_{kDefaultFileName};
};

}  // namespace zuli::files
