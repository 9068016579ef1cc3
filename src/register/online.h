#pragma once
// What an applicant sees of the register: the receipts of their 統一編號 (handed in online or
// imported by the institution), each with its states, the history notes a clerk marked for the
// applicant, and the files handed in later. Another account's receipt is as good as none.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/connection.h"

namespace zuli::reg {

struct ApplicantReceipt {
    std::string receiptNo, scheme, received, state, stateName;
    std::optional<std::string> checkFailure;
    std::string fileName;
    bool online = false;
};

struct ApplicantHistoryLine {
    std::int64_t id = 0;
    std::string at, fromState, toState;
    std::optional<std::string> note;  // only when a clerk marked it for the applicant
};

struct ApplicantFile {
    std::int64_t seq = 0;
    std::string name, receivedAt;
    std::int64_t size = 0;
};

struct ApplicantReceiptDetail {
    ApplicantReceipt receipt;
    std::vector<ApplicantHistoryLine> history;
    std::vector<ApplicantFile> supplements;
};

// Newest first.
std::vector<ApplicantReceipt> applicantReceipts(data::Connection& db, const std::string& account);
// None when there is no such receipt or it is another account's.
std::optional<ApplicantReceipt> applicantReceipt(data::Connection& db, const std::string& account,
                                                 const std::string& receiptNo);
std::optional<ApplicantReceiptDetail> applicantReceiptDetail(data::Connection& db,
                                                             const std::string& account,
                                                             const std::string& receiptNo);

enum class SupplementResult {
    Added,          // kept, the receipt back under review, a history line says so
    AlreadyThere,   // the same bytes were handed in for it before: nothing changed
    NoReceipt,      // none, or another account's
    NotIncomplete,  // the receipt does not wait for more (only 待補件 does)
};

// Added: with its line in the audit trail for the account, as handed in online.
SupplementResult addSupplement(data::Connection& db, const std::string& account,
                               const std::string& receiptNo, const std::string& fileName,
                               const std::string& bytes);

// A clerk marks a history line's note for the applicant, or takes the mark back, with its line
// in the audit trail for `actor` (in the caller's transaction). False when there is no such
// line.
bool setNoteVisible(data::Connection& db, std::int64_t historyId, bool visible,
                    const std::string& actor);

inline constexpr const char* kSupplementNote = "線上補件: ";

}  // namespace zuli::reg
