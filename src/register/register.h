#pragma once
// The intake register: the received application files of one accepting institution, their
// details as read from each file and the history of their states. The cores are the ones a
// window binds; the operations below go through them, so the user's rights and the lost-update
// check of the data framework hold for every caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection_components.h"
#include "data/core.h"
#include "data/user_core_link.h"
#include "register/register_tables.h"

namespace zuli::data {
class TCustomUSER;
}

namespace zuli::reg {

// A refused register operation; the text is what the user is shown.
class RegisterError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A stored file that no longer matches its checksum (or size): it is not given out.
class StoredFileError : public RegisterError {
  public:
    using RegisterError::RegisterError;
};

// A receipt as a window showed it: its number and the row version it had then. Every change of
// a receipt moves its version on, so a change made from an older one is refused.
struct ReceiptRef {
    std::string receiptNo;
    std::int64_t version = 0;
};

// The lost-update refusal: the receipt was changed (or deleted) by someone else since it was
// shown. The text is the data framework's lost-update message.
class ReceiptChanged : public RegisterError {
  public:
    explicit ReceiptChanged(std::string receiptNo);
    const std::string& receiptNo() const { return receiptNo_; }

  private:
    std::string receiptNo_;
};

// The longest remark or state note, in characters (both backends hold no more).
inline constexpr std::size_t kTextLimit = 2000;

// The fields of the query form; an empty one selects every receipt.
struct ReceiptQuery {
    std::string from = {}, to = {};  // received between, "YYY/MM/DD", both included
    std::string receiptNo = {};      // begins with
    std::string taxPrefix = {};      // begins with
    std::string company = {};        // contains, in any letter case
    std::string product = {};        // contains, in any letter case
    std::string institution = {};    // code
    std::string state = {};          // code
};

// The receipts a query selects: how many, and how many in each state (in the states' order,
// the states it finds only).
struct QueryCounts {
    std::int64_t total = 0;
    std::vector<std::pair<std::string, std::int64_t>> byState;
};

// The conditions of a query over the receipt table (columns named with their table); on SQLite
// a part of a name of three characters or more is looked up in the trigram index first.
data::Condition queryCondition(const ReceiptQuery& query, data::Backend backend);

class Register {
  public:
    // Takes the component (connecting it when it is not) and creates or upgrades the schema
    // (SchemaError, DbError).
    explicit Register(std::unique_ptr<data::ConnectionComponent> component);
    ~Register();
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    data::Connection& db() { return *component_->GetDataBase(); }
    // The connection the cores use, for a window's idle disconnect and reconnect.
    data::ConnectionComponent& component() { return *component_; }

    // The master of received files, one detail per detail table, the state history.
    data::THrCore& receipts() { return receipts_; }
    data::THrCore& detail(std::string_view table);
    data::THrCore& history() { return history_; }
    // The audit trail, newest first (not linked to the receipts; opened for supervisors).
    data::THrCore& auditTrail() { return audit_; }
    // Every core, master first (the window and the importer attach them to the user).
    std::vector<data::THCustomCore*> cores();

    // The cores follow the user's role from now on; none: nothing is checked (the
    // administrator's tool on a local file). On a server the grants decide as well.
    void setUser(data::TCustomUSER* user);
    data::TCustomUSER* user() const { return user_; }
    std::optional<std::uint8_t> rights() const { return receipts_.Rights(); }
    // Who a change is recorded for: the logged-on user, else the server's user name, else the
    // login name of the process.
    std::string actor();

    // Where the cores show their messages (the lost-update text, a refused record).
    std::function<void(const std::string&)> ShowMessage;

    // The receipt's core narrowed to one receipt and opened; false when there is none.
    bool select(const std::string& receiptNo);
    // The version the receipt has now; none when there is no such receipt.
    std::optional<std::int64_t> version(const std::string& receiptNo);
    // The stored file's bytes, checked against their SHA-256 (StoredFileError). Needs the
    // query right.
    std::string exportFile(const std::string& receiptNo);

    // The changes. Each runs in one transaction with its line in the audit trail, and is
    // refused with ReceiptChanged when the receipt is no longer at the version shown.
    // Moves the receipt to `state` (a code of states()) with a note in the history.
    void changeState(const ReceiptRef& receipt, const std::string& state, const std::string& note);
    // Several receipts at once, all or none; those already in `state` are left as they are.
    // The count of receipts moved.
    std::size_t changeStates(const std::vector<ReceiptRef>& receipts, const std::string& state,
                             const std::string& note);
    void setRemarks(const ReceiptRef& receipt, const std::string& remarks);
    // The receipt with its details and history. Needs the delete right.
    void remove(const ReceiptRef& receipt);
    // The logged-on user's logon, in the audit trail.
    void recordLogon();
    // A clerk marks a history line's note for the applicant, or takes the mark back (the
    // modify right); false when there is no such line.
    bool setNoteVisible(std::int64_t historyId, bool visible);
    // A supervisor locks an applicant's account (its sessions end) or unlocks it (every right);
    // AccountError for an unknown account.
    void setApplicantLocked(const std::string& account, bool locked);

    // The kind of database, known also while the connection is down.
    data::Backend backend() const { return backend_; }
    data::Condition condition(const ReceiptQuery& query) { return queryCondition(query, backend_); }
    // How many receipts `condition` (of queryCondition) selects, in all and per state.
    QueryCounts count(const data::Condition& condition);
    // The receipts' core sorted by one of its fields (none: by number); false for a field it
    // does not have. Takes effect when the core opens next.
    bool setOrder(const std::string& field, bool descending);
    // The receipts `condition` selects, by received date and number: the text of each of
    // `fields` (fields of the receipts' core; unknown ones are left out).
    std::vector<std::vector<std::string>> list(const data::Condition& condition,
                                               std::span<const std::string_view> fields);

    // Receipts others changed or deleted, as the server announces them since the last call
    // (PostgreSQL; always none on a local file). Listens again on a new connection.
    std::vector<std::string> announcedChanges();

    // Where the register is kept, as the messages name it ("HOST:PORT" of a server).
    const std::string& address() const { return address_; }
    void setAddress(std::string address) { address_ = std::move(address); }

  private:
    void requireRight(std::uint8_t right, const char* message);
    // A change in its own transaction; a refused right of the server's grants says so in the
    // words of the data framework.
    void write(const char* noRightMessage, const std::function<void()>& change);
    // The receipt's state, version and checksum as they are now; ReceiptChanged when it is no
    // longer at the version shown.
    std::vector<data::Value> current(const ReceiptRef& receipt, const char* columns);
    void moveState(const ReceiptRef& receipt, const std::string& from, const std::string& to,
                   const std::string& note);
    void audit(std::string_view action, const std::string& receiptNo, const data::Value& sha,
               const data::Value& before, const data::Value& after);

    std::unique_ptr<data::ConnectionComponent> component_;
    data::THrCore receipts_{"receipt"};
    std::vector<std::unique_ptr<data::THrCore>> details_;
    data::THrCore history_{std::string(kHistoryTable)};
    data::THrCore audit_{std::string(kAuditTable)};
    std::vector<std::unique_ptr<data::CoreUserLink>> userLinks_;
    data::TCustomUSER* user_ = nullptr;
    std::string address_;
    data::Backend backend_ = data::Backend::SQLite;
    data::Connection* listening_ = nullptr;  // the connection the announcements come to
    std::string schema_;                     // and the schema of this register, with its "."
};

// Opens the register of a --db text ("" for the default database); a SQLite file that is not
// there is created unless `create` is false.
std::unique_ptr<Register> openRegister(const std::string& target, bool create = true);

// "YYY/MM/DD" of a date, the year in the ROC calendar with three digits at least.
std::string rocDate(int year, int month, int day);
// The local time as "YYYY-MM-DD HH:MM:SS", when a state changed.
std::string timestampNow();

// A line of the audit trail for `actor`, in the caller's transaction (the change it records).
void recordAudit(data::Connection& db, const std::string& actor, std::string_view action,
                 const std::string& receiptNo, const data::Value& sha, const data::Value& before,
                 const data::Value& after);
// Who the audit trail names for what an applicant did through the service.
std::string onlineActor(const std::string& account);

}  // namespace zuli::reg
