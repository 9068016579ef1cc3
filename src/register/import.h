#pragma once
// Receiving application files: each is read with the program's reader and checked with the
// completeness check, and goes into the register with its details, the first failure of the
// check and a first line of history. All files of one import go in one transaction; a file that
// cannot be read or was received before is refused by name, the others still go in.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/scheme.h"
#include "components/calendar.h"

namespace zuli::reg {

class Register;

struct ImportOutcome {
    // Why a file was refused, for a caller that answers differently to each.
    enum class Refusal { None, Unreadable, AlreadyReceived, OtherTaxNo, Database };
    std::filesystem::path file;
    std::string receiptNo;                    // empty when refused
    std::string received;                     // the received date it was stored with
    std::string refusal;                      // why it was refused
    std::optional<std::string> checkFailure;  // the completeness check's first failure
    Refusal refused = Refusal::None;
    std::string earlierReceipt;  // AlreadyReceived: the receipt of the same bytes
    bool accepted() const { return !receiptNo.empty(); }
};

// A file's bytes that came some other way than as a file (an upload), with the name it had.
struct ReceivedFile {
    std::string name;
    std::string bytes;
};

// What an import prepares on its connection, kept by a caller that imports on the same
// connection again and again (a few files at a time would otherwise prepare it all each time).
// It belongs to that one connection and goes before it.
class ImportStatements {
  public:
    ImportStatements();
    ~ImportStatements();
    struct Kept;
    std::unique_ptr<Kept> kept;
};

struct ImportOptions {
    // After each file: how many are done, of how many, and the file.
    std::function<void(std::size_t done, std::size_t total, const std::filesystem::path& file)>
        progress;
    // The received date and the completeness check's today; the system's when none.
    const calendar::Clock* clock = nullptr;
    // The scheme of every file; none: by extension (.WLD QMR1122, otherwise QMR1121).
    std::optional<application::Scheme> scheme;
    // The most files written together. Each batch is what was read by the time the database
    // was free, so the database writes one batch while the next is being read.
    std::size_t batch = 1000;
    // An online submission under this applicant account: a file whose 統一編號 is not the
    // account refused (OtherTaxNo), the receipt marked online with its account, the account
    // recorded as who received it.
    std::optional<std::string> account;
    // Statements to use and keep for the next import on this connection; none: its own.
    ImportStatements* statements = nullptr;
};

// The tables an import writes, in the order it writes them (the receipts, each detail table,
// the history), each with the columns it gives; the others take their defaults. The day's
// receipt counter moves besides.
struct ImportedTable {
    std::string table;
    std::vector<std::string> columns;
};
std::vector<ImportedTable> importedTables();

// Imports the files in order, one outcome each. Throws data::EUserRole when the user may not
// add (nothing goes in) and data::DbError when the database fails (nothing goes in either).
std::vector<ImportOutcome> importFiles(Register& reg,
                                       const std::vector<std::filesystem::path>& files,
                                       const ImportOptions& options = {});
// The same for bytes in memory; a file's scheme is options.scheme, else by its name.
std::vector<ImportOutcome> importFiles(Register& reg, const std::vector<ReceivedFile>& files,
                                       const ImportOptions& options = {});

// A received file read and checked ahead of its import, on the thread that has it, so that an
// import of such files only writes them (the reading is most of what an import costs). The
// same checked file may go into an import again.
class CheckedFile {
  public:
    struct Checked;
    explicit CheckedFile(std::shared_ptr<const Checked> checked) : checked_(std::move(checked)) {}
    const Checked& checked() const { return *checked_; }

  private:
    std::shared_ptr<const Checked> checked_;
};
// Reads and checks with options.scheme (else by the file's name) and options.clock.
CheckedFile checkReceived(const ReceivedFile& file, const ImportOptions& options = {});
std::vector<ImportOutcome> importFiles(Register& reg, const std::vector<CheckedFile>& files,
                                       const ImportOptions& options = {});

inline constexpr const char* kOtherTaxNo = "檔案的統一編號與帳號不符";

}  // namespace zuli::reg
