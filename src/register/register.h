#pragma once
// The intake register: the received application files of one accepting institution, their
// details as read from each file and the history of their states. The cores are the ones a
// window binds; the operations below go through them, so the user's rights and the lost-update
// check of the data framework hold for every caller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

// The receipt's columns the cores read (every one but the stored file itself).
inline constexpr const char* kReceiptColumns =
    "receipt_no, scheme, kind, apply_no, tax_no, company, product, institution, received_date, "
    "state, "
    "clerk, remarks, check_failure, file_name, file_size, file_sha256";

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
    // The stored file's bytes, checked against their SHA-256 (StoredFileError). Needs the
    // query right.
    std::string exportFile(const std::string& receiptNo);
    // Moves the receipt to `state` (a code of states()) with a note in the history.
    void changeState(const std::string& receiptNo, const std::string& state,
                     const std::string& note);
    void setRemarks(const std::string& receiptNo, const std::string& remarks);
    // The receipt with its details and history. Needs the delete right.
    void remove(const std::string& receiptNo);

  private:
    void requireRight(std::uint8_t right, const char* message);
    void saveOrThrow();

    std::unique_ptr<data::ConnectionComponent> component_;
    data::THrCore receipts_{"receipt"};
    std::vector<std::unique_ptr<data::THrCore>> details_;
    data::THrCore history_{std::string(kHistoryTable)};
    std::vector<std::unique_ptr<data::CoreUserLink>> userLinks_;
    data::TCustomUSER* user_ = nullptr;
};

// Opens the register of a --db text ("" for the default database); a SQLite file that is not
// there is created unless `create` is false.
std::unique_ptr<Register> openRegister(const std::string& target, bool create = true);

// "YYY/MM/DD" of a date, the year in the ROC calendar with three digits at least.
std::string rocDate(int year, int month, int day);
// The local time as "YYYY-MM-DD HH:MM:SS", when a state changed.
std::string timestampNow();

}  // namespace zuli::reg
