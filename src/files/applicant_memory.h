#pragma once
// The applicant memory file (QMR1121.ini / QMR1122.ini in the settings folder): the base data
// of every applicant an application was saved for, keyed by the uniform business number.
// Updates happen under a lock and re-read the file under it, so running copies of the program
// lose no entry.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "application/apply_record.h"
#include "application/rules_memory.h"
#include "files/file_lock.h"

namespace zuli::files {

// The memory cannot be used: its count is no number, or the file is no code page 950 text.
// what() is the message to show.
class MemoryError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ApplicantMemoryFile final : public application::ApplicantMemory {
  public:
    explicit ApplicantMemoryFile(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    // `ReadRptIni`'s lookup: the first entry whose `Regno` equals regno exactly. A missing
    // file or `DATA_COUNT` is an empty memory. Throws MemoryError.
    std::optional<application::ApplicantParticulars> recall(std::string_view regno) override;

    // `WriteRptIni`: overwrites the first entry whose `Regno` equals `match` exactly, or
    // appends one as `APPLY_DATA`(Total + 1) and raises `Total`. Values are stored trimmed. A
    // damaged `Total` (below zero, or too big to be raised) counts the entries present and is
    // written back so. Waits for another copy's update at most lockWait(). Throws MemoryError
    // (nothing written: a bad count, an unreadable file, a text that code page 950 cannot hold,
    // the lock not had in time) or IniWriteError.
    void remember(const application::ApplicantParticulars& applicant, std::string_view match);

    std::chrono::milliseconds lockWait() const { return lockWait_; }
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

  private:
    std::filesystem::path file_;
    std::chrono::milliseconds lockWait_ = kLockWait;
};

// The applicant of the record as the memory keeps it (trimmed values).
application::ApplicantParticulars applicantOf(const application::ApplyRecord& record);

// Remembers the record's applicant, matched by the number as typed in `Edit41`.
void WriteRptIni(const application::ApplyRecord& record, ApplicantMemoryFile& memory);

}  // namespace zuli::files
