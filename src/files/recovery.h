#pragma once
// The recovery file: the whole window as the user left it (every entry control, every list with
// its entry row and current row, the selections, the pages, the markings and the status line),
// written as UTF-8 text so that nothing the window holds is lost, and read back strictly: a
// file that is damaged in any way is refused as a whole and the window is left untouched.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/detail_list.h"
#include "application/fields.h"
#include "application/form_change.h"
#include "application/form_state.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::files {

struct RecoveryList {
    std::vector<application::DetailList::Row> rows;  // data rows 1..n, as held
    application::DetailList::Row entry;              // the entry row
    std::size_t currentRow = 1;
    std::size_t currentColumn = 1;
    friend bool operator==(const RecoveryList&, const RecoveryList&) = default;
};

struct RecoverySnapshot {
    application::Scheme scheme = application::Scheme::QMR1121;
    application::KindSelection selection;
    std::array<std::string, application::kControlCount> texts;  // every control, by controlIndex
    std::array<RecoveryList, application::kListCount> lists;
    std::array<bool, application::kPageCount> shown{};  // tabs, by pageIndex
    std::array<application::Page, 3> active{};          // by PageControl
    std::array<bool, application::kControlCount> required{};
    std::array<bool, application::kControlCount> readOnly{};
    bool modeGroupShown = true;
    bool printFormEnabled = true;
    bool printAttachmentsEnabled = true;
    std::string label15;
    std::string label16;
    std::string status;
    friend bool operator==(const RecoverySnapshot&, const RecoverySnapshot&) = default;
};

RecoverySnapshot snapshotOf(const application::FormState& state);

// The same application: scheme, selections, control texts, list rows and entry rows. Pages on
// screen, current rows and the status line are where the user is, not what he entered.
bool sameApplication(const RecoverySnapshot& a, const RecoverySnapshot& b);

// ---- Text form ----------------------------------------------------------------------------

// The owner is the running copy that wrote the file; two copies of the program then never
// remove each other's file. The undo history goes with the window, so that the restored work
// can still be taken back.
std::string recoveryText(const RecoverySnapshot& snapshot, std::string_view owner,
                         const application::ChangeHistory& history = {});

struct RecoveryParse {
    std::optional<RecoverySnapshot> snapshot;  // none when the text is damaged
    application::ChangeHistory history;        // empty in a file written without one
    std::string owner;
    std::string problem;   // why it is damaged
    std::size_t line = 0;  // where, from 1; 0 for the file as a whole
};

// Everything is checked (header, scheme, every control once, every list and row, the closing
// checksum) before a snapshot is returned.
RecoveryParse parseRecovery(std::string_view text, application::Scheme scheme);

// ---- Restoring ----------------------------------------------------------------------------

// Brings the snapshot back into a state as its constructor left it, by the same operations
// the user's clicks and typing run, so every rule's own state (pages, markings, read-only
// fields, labels) comes back with it. The replay is first tried on a state of its own; when
// that does not give the snapshot exactly, or `state` is not a new one, nothing is changed and
// the result is false. The field rules' change hook is off while the values go in (a recall
// from the applicant memory would overwrite them) and `rulesAfter` is installed afterwards.
// A `history` given is tried on the replay's state as well: every step must go back to the
// first and forward to the last from where it stands, and the state come back to the snapshot;
// a history that does not is emptied (the work itself is still restored).
bool restoreRecovery(application::FormState& state, const RecoverySnapshot& snapshot,
                     application::FormState::ChangeHook rulesAfter,
                     application::ChangeHistory* history = nullptr);

// ---- The file -----------------------------------------------------------------------------

// In the settings folder: "QMR1121.recovery" or "QMR1122.recovery".
std::filesystem::path recoveryFile(application::Scheme scheme);

// A fresh owner token for this run.
std::string newRecoveryOwner();

// Written atomically (temporary file and rename), readable by the user alone (0600), the folder
// created (0700) when missing. Throws FileError.
void writeRecoveryFile(const std::filesystem::path& file, const RecoverySnapshot& snapshot,
                       std::string_view owner, const application::ChangeHistory& history = {});

enum class RecoveryFound { None, Ready, Damaged };

struct RecoveryRead {
    RecoveryFound found = RecoveryFound::None;
    std::optional<RecoverySnapshot> snapshot;  // Ready only
    application::ChangeHistory history;        // Ready only, when the file has one
    std::string owner;
    std::string problem;  // Damaged only: the reason, with the line when known
};

// Never throws: a file that cannot be read counts as damaged.
RecoveryRead readRecoveryFile(const std::filesystem::path& file, application::Scheme scheme);

// The owner written in the file's header; none when the file is missing or has no header.
std::optional<std::string> recoveryFileOwner(const std::filesystem::path& file);

// Moves a damaged file aside ("QMR1121.recovery.damaged", then ".damaged-2" and so on) and
// returns the new name; none when it could not be moved, in which case it is removed.
std::optional<std::filesystem::path> setAsideRecoveryFile(const std::filesystem::path& file);

// Removes the file; a missing file is fine. Never throws.
void removeRecoveryFile(const std::filesystem::path& file);

// Texts shown around the recovery.
namespace recovery_texts {
inline constexpr std::string_view Offer = "上次程式未正常結束，是否要復原尚未儲存的申請資料?";
inline constexpr std::string_view Damaged = "復原檔已損毀，無法復原，已另存為：";
inline constexpr std::string_view DamagedRemoved = "復原檔已損毀，無法復原，已刪除。";
inline constexpr std::string_view Restored = "已復原上次未儲存的申請資料";
inline constexpr std::string_view WriteFailed = "無法寫入復原檔：";
}  // namespace recovery_texts

}  // namespace zuli::files
