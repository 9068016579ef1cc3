/*
 * Gives an applicant account its view of the receipts filed under its number, and takes in files
 * that supplement them. Reads go through one column list and one row converter, and match the
 * account against tax_no, so a receipt of another account looks the same as one that does not
 * exist. A supplement runs in one transaction that moves the state, stores the file, adds a
 * history line and records the audit entry. Whether a history note reaches the applicant depends
 * on a flag in its row, which is switched here too and read when the detail is built.
 */
#include "register/online.h"

#include "register/accounts.h"
#include "register/file_digest.h"
#include "register/register.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

using data::Value;

// Where a supplement puts a receipt back.
constexpr std::string_view kReview = "REVIEW";

// receiptOf reads these columns by position, so a change of order here must be made there as well.
constexpr const char* kColumns =
    "receipt_no, scheme, received_date, state, check_failure, file_name, online FROM receipt";

// Flags may arrive as an integer or as a bool. Anything else, null included, counts as 0, which
// addSupplement relies on for its first sequence number.
std::int64_t integer(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

ApplicantReceipt receiptOf(const std::vector<Value>& row) {
    ApplicantReceipt r;
    r.receiptNo = data::toText(row[0]);
    r.scheme = data::toText(row[1]);
    r.received = data::toText(row[2]);
    r.state = data::toText(row[3]);
    const StateInfo* s = findState(r.state);
    // A state code that findState does not know is shown as the code itself.
    r.stateName = s ? std::string(s->name) : r.state;
    // Null leaves checkFailure unset, which is different from an empty text.
    if (!data::isNull(row[4])) r.checkFailure = data::toText(row[4]);
    r.fileName = data::toText(row[5]);
    r.online = integer(row[6]) != 0;
    return r;
}

}  // namespace

std::vector<ApplicantReceipt> applicantReceipts(data::Connection& db, const std::string& account) {
    std::vector<ApplicantReceipt> out;
    auto rows =
        db.query(std::string("SELECT ") + kColumns + " WHERE tax_no = ? ORDER BY receipt_no DESC",
                 {account});
    std::vector<Value> row;
    while (rows->next(row)) out.push_back(receiptOf(row));
    return out;
}

std::optional<ApplicantReceipt> applicantReceipt(data::Connection& db, const std::string& account,
                                                 const std::string& receiptNo) {
    auto rows = db.query(std::string("SELECT ") + kColumns + " WHERE receipt_no = ? AND tax_no = ?",
                         {receiptNo, account});
    std::vector<Value> row;
    if (!rows->next(row)) return std::nullopt;
    return receiptOf(row);
}

std::optional<ApplicantReceiptDetail> applicantReceiptDetail(data::Connection& db,
                                                             const std::string& account,
                                                             const std::string& receiptNo) {
    // This lookup is the ownership check for the whole detail: the two queries below select by
    // receipt number alone.
    auto receipt = applicantReceipt(db, account, receiptNo);
    if (!receipt) return std::nullopt;
    ApplicantReceiptDetail d{std::move(*receipt), {}, {}};
    std::vector<Value> row;
    auto lines = db.query(
        "SELECT id, changed_at, from_state, to_state, note, applicant_visible FROM state_history "
        "WHERE receipt_no = ? ORDER BY id",
        {receiptNo});
    while (lines->next(row)) {
        ApplicantHistoryLine l{integer(row[0]), data::toText(row[1]), data::toText(row[2]),
                               data::toText(row[3]), std::nullopt};
        // A hidden note drops only its text; the line still shows the applicant the time and the
        // change of state.
        if (integer(row[5]) != 0 && !data::isNull(row[4])) l.note = data::toText(row[4]);
        d.history.push_back(std::move(l));
    }
    lines.reset();
    auto files = db.query(
        "SELECT seq, file_name, file_size, received_at FROM receipt_file WHERE receipt_no = ? "
        "ORDER BY seq",
        {receiptNo});
    while (files->next(row))
        d.supplements.push_back(
            {integer(row[0]), data::toText(row[1]), data::toText(row[3]), integer(row[2])});
    return d;
}

SupplementResult addSupplement(data::Connection& db, const std::string& account,
                               const std::string& receiptNo, const std::string& fileName,
                               const std::string& bytes) {
    const std::string sha = sha256Hex(bytes);
    data::Transaction t(db);
    requireOpenAccount(db, account);
    if (!applicantReceipt(db, account, receiptNo)) return SupplementResult::NoReceipt;
    {
        // Asked before the state is, so sending the same bytes again after a success gives
        // AlreadyThere, although the receipt has left 待補件 by then. The same bytes under another
        // receipt do not count.
        auto same = db.query("SELECT 1 FROM receipt_file WHERE receipt_no = ? AND file_sha256 = ?",
                             {receiptNo, sha});
        std::vector<Value> row;
        if (same->next(row)) return SupplementResult::AlreadyThere;
    }
    // The state moves only from 待補件, in the one statement that checks it.
    if (db.execute("UPDATE receipt SET state = ? WHERE receipt_no = ? AND state = ?",
                   {std::string(kReview), receiptNo, std::string(kStateIncomplete)}) != 1)
        return SupplementResult::NotIncomplete;
    // Numbered after the state has moved, so a call that did not move it never gets here. MAX over
    // no rows yields one row holding null, which integer turns into 0, so the first supplement
    // gets 1; after 1 and 2 the next gets 3.
    std::int64_t seq = 1;
    {
        auto last = db.query("SELECT MAX(seq) FROM receipt_file WHERE receipt_no = ?", {receiptNo});
        std::vector<Value> row;
        if (last->next(row)) seq = integer(row[0]) + 1;
    }
    const std::string now = timestampNow();
    // file_size is the length of the original bytes, not of the Base64 text: 3 bytes are stored as
    // 4 characters with size 3.
    db.execute(
        "INSERT INTO receipt_file (receipt_no, seq, file_name, file_size, file_sha256, file_data, "
        "received_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {receiptNo, seq, fileName, static_cast<std::int64_t>(bytes.size()), sha, toBase64(bytes),
         now});
    // Written with applicant_visible 1, so the applicant sees this note in the detail. It carries
    // the same time as the file row.
    db.execute(
        "INSERT INTO state_history (receipt_no, changed_by, changed_at, from_state, to_state, "
        "note, applicant_visible) VALUES (?, ?, ?, ?, ?, ?, 1)",
        {receiptNo, account, now, std::string(kStateIncomplete), std::string(kReview),
         kSupplementNote + fileName});
    recordAudit(db, onlineActor(account), kAuditSupplement, receiptNo, sha,
                std::string(kStateIncomplete), std::string(kReview));
    t.commit();
    return SupplementResult::Added;
}

bool setNoteVisible(data::Connection& db, std::int64_t historyId, bool visible,
                    const std::string& actor) {
    // An id that matches no row returns false before anything is audited.
    if (db.execute("UPDATE state_history SET applicant_visible = ? WHERE id = ?",
                   {std::int64_t{visible ? 1 : 0}, historyId}) != 1)
        return false;
    // The audit entry is filed under the receipt number and keeps the note's text, and the caller
    // gave only the history id, so both are read back here.
    auto rows = db.query("SELECT receipt_no, note FROM state_history WHERE id = ?", {historyId});
    std::vector<Value> row;
    rows->next(row);
    rows.reset();
    recordAudit(db, actor, visible ? kAuditNoteShown : kAuditNoteHidden, data::toText(row[0]),
                Value{}, Value{}, row[1]);
    return true;
}

}  // namespace zuli::reg
