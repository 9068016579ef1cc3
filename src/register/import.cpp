#include "register/import.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "application/check_data.h"
#include "application/form_state.h"
#include "application/form_ui.h"
#include "application/lists.h"
#include "application/rules_fields.h"
#include "components/navigator_types.h"
#include "components/text.h"
#include "data/condition.h"
#include "data/dataset.h"
#include "data/messages.h"
#include "files/application_file_reader.h"
#include "files/file_messages.h"
#include "register/accounts.h"
#include "register/file_digest.h"
#include "register/register.h"
#include "register/register_messages.h"
#include "register/register_tables.h"
#include "register/search_text.h"

namespace zuli::reg {

namespace {

using application::FormState;
using application::Scheme;
using data::Value;

// A given scheme wins over the extension. The comparison is in upper case, so "a.wld" gives
// QMR1122 just as "a.WLD" does.
Scheme schemeOf(const std::filesystem::path& file, std::optional<Scheme> given) {
    if (given) return *given;
    return text::upperAscii(file.extension().string()) == ".WLD" ? Scheme::QMR1122
                                                                 : Scheme::QMR1121;
}

// A file as the reader took it, or why it could not be read.
struct ReadFile {
    std::string bytes;
    // Set only when the whole file was read; prepare() tests this pointer to tell a reading from a
    // refusal.
    std::unique_ptr<FormState> state;
    std::string refusal;
};

// The file as the one reader takes it, in a state of its own, or why it could not be read in
// the clerk's words (the reader's own refusals are so already); `path` names it.
void settle(ReadFile& r, const files::ReadOutcome& outcome, const std::string& path) {
    if (outcome.result == files::ReadResult::Read) return;
    r.state.reset();
    switch (outcome.fault) {
        case files::FileFault::Missing:
            r.refusal = texts::kFileMissing + path;
            return;
        case files::FileFault::Unreadable:
            r.refusal = texts::kFileUnreadable + path + " (" + outcome.faultReason + ")";
            return;
        case files::FileFault::ForeignText:
            r.refusal = files::messages::notBig5Text(*outcome.foreign);
            return;
        case files::FileFault::NotBig5:
            r.refusal = outcome.faultReason;
            return;
        case files::FileFault::None:
            r.refusal = outcome.message;
            return;
    }
}

ReadFile freshRead(Scheme scheme, application::SilentUi& ui) {
    ReadFile r;
    r.state = std::make_unique<FormState>(scheme, ui);
    r.state->setChangeHook(application::fieldRulesHook(nullptr));
    return r;
}

ReadFile readFile(const std::filesystem::path& file, Scheme scheme, application::SilentUi& ui) {
    ReadFile r = freshRead(scheme, ui);
    settle(r, files::ReadFromFile(*r.state, file.string(), &r.bytes), file.string());
    return r;
}

// Bytes at hand (a submission's), read as a file is.
ReadFile readBytes(std::string bytes, Scheme scheme, application::SilentUi& ui) {
    ReadFile r = freshRead(scheme, ui);
    settle(r, files::readApplicationBytes(*r.state, std::move(bytes), "", &r.bytes), "");
    return r;
}

// What the register keeps of a file that was read: its bytes (as base64, done on the reading
// thread) and the values of its record.
struct Pending {
    std::size_t outcome = 0;  // its place among the outcomes
    std::string fileName, base64, sha;
    std::int64_t size = 0;
    Scheme scheme = Scheme::QMR1121;
    std::int64_t kind = 0;
    Value applyNo, taxNo, company, product, institution, companyFold, productFold;
    std::optional<std::string> failure;
    std::vector<std::vector<std::vector<std::string>>> details;  // per detail table: rows of cells
};

// The values the register keeps, from the record the file was read into: the sections the
// kind leaves out were not read, so their fields and lists are empty.
Pending pendingOf(const FormState& state, const application::CheckResult& check) {
    using application::Control;
    const application::ApplyRecord& record = state.record();
    Pending p;
    p.scheme = state.scheme();
    p.kind = state.ApplyKind();
    const auto trimmed = [&](Control c) { return Value{text::trim(record.text(c))}; };
    p.applyNo = Value{record.changedApplyNo()};
    p.taxNo = trimmed(Control::Edit41);
    p.company = trimmed(Control::Edit1);
    p.product = trimmed(Control::Edit11);
    for (auto [name, fold] : {std::pair{&p.company, &p.companyFold}, {&p.product, &p.productFold}})
        if (const auto* text = std::get_if<std::string>(name); text && !text->empty())
            *fold = searchFold(*text);
    if (p.scheme == Scheme::QMR1121)
        if (const auto code = institutionCode(text::trim(record.text(Control::HiComboBox1))))
            p.institution = std::int64_t{*code};
    if (check.failure) p.failure = check.failure->message;

    for (const DetailTable& t : detailTables()) {
        auto& rows = p.details.emplace_back();
        const application::ListId id = detailList(t, state.scheme());
        const application::ListInfo& info = application::listInfo(id);
        const application::DetailList& list = record.list(id);
        std::vector<std::size_t> columns;
        for (const DetailColumn& c : t.columns) {
            std::size_t column = 1;
            for (std::size_t i = 0; i < info.columns.size(); ++i)
                if (info.columns[i].keyStem == c.keyStem) column = i + 1;
            columns.push_back(column);
        }
        for (std::size_t r = 1; r <= list.dataRowCount(); ++r) {
            auto& cells = rows.emplace_back();
            for (std::size_t column : columns) cells.push_back(list.cell(column, r));
        }
    }
    return p;
}

// A refusal of the files themselves, not the database failing as a whole (a lost connection,
// a writer that held it too long): the latter ends the import with nothing in.
bool refusesFiles(const data::DbError& e) {
    switch (e.kind()) {
        case data::ErrorKind::ConnectionLost:
        case data::ErrorKind::CommitUnknown:
        case data::ErrorKind::Busy:
        case data::ErrorKind::ReadOnly:
            return false;
        default:
            return true;
    }
}

// A refusal that no file can get past, in the words the user is shown: the role may not add,
// or the server takes no changes now (a standby).
void refuseForAll(const data::DbError& e) {
    if (e.kind() == data::ErrorKind::Permission) throw data::EUserRole(data::texts::kNoAddRight);
    if (e.kind() == data::ErrorKind::ReadOnly) throw data::EUserRole(data::texts::kReadOnlyData);
}

// Text as the data sets store it: empty is null.
Value textValue(const std::string& text) { return text.empty() ? Value{} : Value{text}; }
Value textValue(const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s && s->empty() ? Value{} : v;
}

// Writes the received files: one prepared statement per table for the whole import, every
// value bound. All files go in together; only when the database refuses one does each file
// go in on its own, so that the refused one leaves nothing behind and the others still go in.
class Importer {
  public:
    Importer(Register& reg, const calendar::Date& today, std::string actor,
             std::optional<std::string> account)
        : db_(reg.db()),
          day_(calendar::DateToRoc7(today)),
          received_(rocDate(today.year, today.month, today.day)),
          actor_(std::move(actor)),
          account_(std::move(account)) {
        const std::vector<ImportedTable> tables = importedTables();
        receipt_ = db_.rowWriter(tables.front().table, tables.front().columns);
        for (std::size_t t = 1; t + 1 < tables.size(); ++t)
            details_.push_back(db_.rowWriter(tables[t].table, tables[t].columns));
        history_ = db_.rowWriter(tables.back().table, tables.back().columns);
        if (account_)
            audit_ = db_.rowWriter(std::string(kAuditTable),
                                   {"at", "actor", "action", "receipt_no", "file_sha256",
                                    "before_value", "after_value"});
    }

    // The receipt numbers of the files already received among these checksums.
    std::map<std::string, std::string> received(const std::vector<std::string>& shas) {
        std::map<std::string, std::string> out;
        std::vector<Value> row;
        // A server plans a long IN list anew at each length: one array, one statement.
        if (db_.backend() == data::Backend::PostgreSQL) {
            if (!anyOf_)
                anyOf_ = db_.prepare(
                    "SELECT file_sha256, receipt_no FROM receipt WHERE file_sha256 = "
                    "ANY (CAST(? AS TEXT[]))");
            std::string array = "{";
            for (const std::string& sha : shas) {
                array += array.size() > 1 ? ",\"" : "\"";
                for (const char c : sha) {
                    if (c == '"' || c == '\\') array += '\\';
                    array += c;
                }
                array += '"';
            }
            auto rows = anyOf_->query({array + "}"});
            while (rows->next(row)) out.emplace(data::toText(row[0]), data::toText(row[1]));
            return out;
        }
        constexpr std::size_t kChunk = 500;
        for (std::size_t from = 0; from < shas.size(); from += kChunk) {
            std::vector<Value> values(
                shas.begin() + static_cast<long>(from),
                shas.begin() + static_cast<long>(std::min(shas.size(), from + kChunk)));
            const data::Condition in = data::inList(data::Join::And, "file_sha256", values);
            auto& lookUp = lookUps_[values.size()];
            if (!lookUp)
                lookUp =
                    db_.prepare("SELECT file_sha256, receipt_no FROM receipt WHERE " + in.text);
            auto rows = lookUp->query(in.values);
            while (rows->next(row)) out.emplace(data::toText(row[0]), data::toText(row[1]));
        }
        return out;
    }

    // The files go in with no savepoint of their own (each costs a journal of its own), a
    // batch at a time while the later ones are still being read. start(), add() per batch,
    // then finish(); add() is false, with nothing of the import left, once the database
    // refused one of them.
    void start() { db_.savepoint("import_all"); }

    bool add(const std::vector<Pending>& files) {
        try {
            reserve(static_cast<std::int64_t>(files.size()));
            for (std::size_t i = 0; i < files.size(); ++i) numbers_.push_back(receiptNo(next_++));
            write(files, std::span(numbers_).last(files.size()));
        } catch (const data::DbError& e) {
            undo("import_all");
            refuseForAll(e);
            if (!refusesFiles(e)) throw;
            return false;
        } catch (...) {
            undo("import_all");
            throw;
        }
        return true;
    }

    // After every add() went through: the receipt numbers into the outcomes.
    void finish(const std::vector<Pending>& files, std::vector<ImportOutcome>& outcomes) {
        db_.releaseSavepoint("import_all");
        for (std::size_t i = 0; i < files.size(); ++i) {
            outcomes[files[i].outcome].receiptNo = numbers_[i];
            outcomes[files[i].outcome].checkFailure = files[i].failure;
        }
    }

    // One file in a savepoint of its own: its receipt number, or why the database refused it.
    void addOne(const Pending& p, ImportOutcome& o) {
        db_.savepoint("import_file");
        try {
            reserve(1);
            const std::string no = receiptNo(next_);
            write(std::span(&p, 1), std::span(&no, 1));
            db_.releaseSavepoint("import_file");
            o.receiptNo = no;
            o.checkFailure = p.failure;
        } catch (const data::DbError& e) {
            undo("import_file");
            refuseForAll(e);
            if (!refusesFiles(e)) throw;
            o.refusal = data::reconcile(data::UpdateKind::Insert, e).message;
            o.refused = ImportOutcome::Refusal::Database;
        } catch (...) {
            undo("import_file");
            throw;
        }
    }

  private:
    // The next n receipt numbers of the day (from next_ on): the day's counter moves once.
    void reserve(std::int64_t n) {
        // One statement (a round trip per batch counts on a server); the update takes the row
        // lock, so two clerks never get the same numbers.
        if (!reserve_)
            reserve_ = db_.prepare(
                "INSERT INTO receipt_counter (day, last_no) VALUES (?, ?) ON CONFLICT (day) "
                "DO UPDATE SET last_no = receipt_counter.last_no + excluded.last_no "
                "RETURNING last_no");
        auto rows = reserve_->query({day_, n});
        std::vector<Value> row, last;
        while (rows->next(row)) last = row;  // read to the end, so the statement is done
        if (last.empty() || !std::holds_alternative<std::int64_t>(last[0]))
            throw data::DbError(data::ErrorKind::Other, "the receipt counter is missing");
        next_ = std::get<std::int64_t>(last[0]) - n + 1;
    }

    void undo(const std::string& savepoint) {
        receipt_->discard();
        for (auto& d : details_) d->discard();
        history_->discard();
        if (audit_) audit_->discard();
        try {
            db_.rollbackToSavepoint(savepoint);
            db_.releaseSavepoint(savepoint);
        } catch (const data::DbError&) {
        }
    }

    std::string receiptNo(std::int64_t n) {
        char number[32];
        // At least four digits: 7 gives 0007, and 12345 keeps its five.
        std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(n));
        return day_ + "-" + number;
    }

    // The files' rows a table at a time, the receipts first (the details and the history refer
    // to them): a writer may send rows while more are added, and one at a time can.
    void write(std::span<const Pending> files, std::span<const std::string> numbers) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const Pending& p = files[i];
            receipt_->add({numbers[i],
                           std::string(application::ProgID(p.scheme)),
                           p.kind,
                           textValue(p.applyNo),
                           textValue(p.taxNo),
                           textValue(p.company),
                           textValue(p.product),
                           p.institution,
                           received_,
                           std::string(p.failure ? kStateIncomplete : kStateReceived),
                           account_ ? Value{} : textValue(actor_),
                           p.failure ? Value{*p.failure} : Value{},
                           textValue(p.fileName),
                           p.size,
                           p.sha,
                           p.base64,
                           p.companyFold,
                           p.productFold,
                           std::int64_t{account_ ? 1 : 0},
                           account_ ? Value{*account_} : Value{}});
        }
        receipt_->flush();
        for (std::size_t t = 0; t < details_.size(); ++t) {
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::int64_t line = 0;
                for (const auto& cells : files[i].details[t]) {
                    std::vector<Value> values{numbers[i], ++line};
                    for (const std::string& cell : cells) values.push_back(textValue(cell));
                    details_[t]->add(std::move(values));
                }
            }
            details_[t]->flush();
        }
        const std::string now = timestampNow();
        for (std::size_t i = 0; i < files.size(); ++i) {
            const Pending& p = files[i];
            history_->add({numbers[i], textValue(actor_), now, Value{},
                           std::string(p.failure ? kStateIncomplete : kStateReceived),
                           p.failure ? *p.failure : std::string(texts::kImportNote)});
        }
        history_->flush();
        if (!audit_) return;
        // What the applicant handed in, in the audit trail beside the clerks' changes.
        for (std::size_t i = 0; i < files.size(); ++i)
            audit_->add({now, onlineActor(*account_), std::string(kAuditOnline), numbers[i],
                         files[i].sha, Value{},
                         std::string(files[i].failure ? kStateIncomplete : kStateReceived)});
        audit_->flush();
    }

    data::Connection& db_;
    std::string day_, received_, actor_;
    std::optional<std::string> account_;  // an online submission's
    std::int64_t next_ = 1;
    std::vector<std::string> numbers_;  // of the files add() wrote, in order
    std::unique_ptr<data::PreparedStatement> reserve_;
    std::map<std::size_t, std::unique_ptr<data::PreparedStatement>> lookUps_;  // by list length
    std::unique_ptr<data::PreparedStatement> anyOf_;
    std::unique_ptr<data::RowWriter> receipt_, history_, audit_;  // audit_: online only
    std::vector<std::unique_ptr<data::RowWriter>> details_;
};

// A file read and checked, or why it could not be read.
struct Prepared {
    std::optional<Pending> pending;
    std::string refusal;
};

// What the register keeps of a file that was read, named `name`.
Prepared prepared(ReadFile read, const std::string& name, const calendar::Clock& clock) {
    Prepared out;
    if (!read.state) {
        out.refusal = std::move(read.refusal);
        return out;
    }
    Pending p = pendingOf(*read.state, application::checkData(*read.state, clock));
    p.fileName = name;
    p.sha = sha256Hex(read.bytes);
    p.size = static_cast<std::int64_t>(read.bytes.size());
    p.base64 = toBase64(read.bytes);
    out.pending = std::move(p);
    return out;
}

Prepared prepareBytes(const std::string& name, std::string bytes, Scheme scheme,
                      const calendar::Clock& clock) {
    try {
        application::SilentUi ui;
        return prepared(readBytes(std::move(bytes), scheme, ui), name, clock);
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

Prepared prepareFile(const std::filesystem::path& file, std::optional<Scheme> scheme,
                     const calendar::Clock& clock) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return {std::nullopt, texts::kFileIsFolder + file.string()};
    try {
        application::SilentUi ui;
        return prepared(readFile(file, schemeOf(file, scheme), ui), file.filename().string(),
                        clock);
    } catch (const std::exception& e) {
        return {std::nullopt, e.what()};
    }
}

using Preparer = std::function<Prepared(std::size_t)>;

// Prepares the files on up to three threads; take(i) waits for file i.
class ParallelReader {
  public:
    ParallelReader(std::size_t count, Preparer prepare)
        : count_(count), prepare_(std::move(prepare)), results_(count), ready_(count, 0) {
        (void)sha256Hex("");  // the library is set up once, before any thread uses it
        const std::size_t threads = std::min<std::size_t>(
            {3, std::max(1u, std::thread::hardware_concurrency()), count / 8 + 1});
        for (std::size_t t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
    }
    ~ParallelReader() {
        stop_ = true;
        for (auto& w : workers_) w.join();
    }
    ParallelReader(const ParallelReader&) = delete;
    ParallelReader& operator=(const ParallelReader&) = delete;

    // How many files from i on are read (take() will not wait for them).
    std::size_t readyFrom(std::size_t i) {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        while (i + n < ready_.size() && ready_[i + n]) ++n;
        return n;
    }

    // Call it once for each index, as the result is moved out. The threads may finish in another
    // order; waiting for index i restores the order of the files.
    Prepared take(std::size_t i) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return ready_[i] != 0; });
        return std::move(results_[i]);
    }

  private:
    void work() {
        for (std::size_t i = next_++; i < count_ && !stop_; i = next_++) {
            Prepared p = prepare_(i);
            {
                std::lock_guard lock(mutex_);
                results_[i] = std::move(p);
                ready_[i] = 1;
            }
            done_.notify_all();
        }
    }

    std::size_t count_;
    Preparer prepare_;
    std::vector<Prepared> results_;
    std::vector<char> ready_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
};

void alreadyReceived(ImportOutcome& o, const std::string& receiptNo) {
    o.refusal = texts::kAlreadyReceived + receiptNo + ")";
    o.refused = ImportOutcome::Refusal::AlreadyReceived;
    o.earlierReceipt = receiptNo;
}

// Every import: `prepare(i)` reads and checks file i (on one of the reader's threads).
std::vector<ImportOutcome> importAll(Register& reg, const std::vector<std::filesystem::path>& files,
                                     Preparer prepare, const calendar::Clock& clock,
                                     const ImportOptions& options) {
    if (const auto r = reg.rights(); r && !(*r & components::kRightAdd))
        throw data::EUserRole(data::texts::kNoAddRight);
    // Known before a file is read: the connection is read-only (asked so, or a standby).
    if (reg.db().readOnly()) throw data::EUserRole(data::texts::kReadOnlyData);
    std::vector<ImportOutcome> outcomes;
    for (const auto& file : files) {
        ImportOutcome o;
        o.file = file;
        outcomes.push_back(std::move(o));
    }
    Importer importer(reg, clock.today(), options.account.value_or(reg.actor()), options.account);
    // Begun when the first batch is ready, so the write lock waits for no file being read.
    std::optional<data::Transaction> transaction;

    // Reading and checking a file needs nothing of the others, so a few threads do it while
    // this one takes them in order, reports the progress, looks the checksums up and writes
    // them a batch at a time (the database works on one batch while the next is read).
    ParallelReader reader(files.size(), std::move(prepare));
    std::vector<Pending> all;  // the files to go in, in file order
    std::vector<Pending> batch;
    bool together = true;
    std::map<std::string, std::size_t> bySha;  // the outcome of the first file with the checksum
    std::vector<std::pair<std::size_t, std::size_t>> copies;  // (outcome, outcome of its original)
    const auto send = [&] {
        if (!transaction) {
            transaction.emplace(reg.db());
            // An account locked meanwhile hands in nothing more.
            if (options.account) requireOpenAccount(reg.db(), *options.account);
            importer.start();
        }
        std::vector<std::string> shas;
        for (const Pending& p : batch) shas.push_back(p.sha);
        const auto already = importer.received(shas);
        std::vector<Pending> fresh;
        for (Pending& p : batch) {
            if (const auto it = already.find(p.sha); it != already.end())
                alreadyReceived(outcomes[p.outcome], it->second);
            else
                fresh.push_back(std::move(p));
        }
        batch.clear();
        if (together && !fresh.empty()) together = importer.add(fresh);
        std::move(fresh.begin(), fresh.end(), std::back_inserter(all));
    };
    const std::size_t batchSize = std::max<std::size_t>(1, options.batch);
    // Each batch is what was read by the time the database was free (at least one file), so
    // the database never waits while files are taken one by one.
    std::size_t until = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i == until) until = i + std::max<std::size_t>(1, reader.readyFrom(i));
        Prepared r = reader.take(i);
        if (!r.pending) {
            outcomes[i].refusal = std::move(r.refusal);
            outcomes[i].refused = ImportOutcome::Refusal::Unreadable;
        } else if (options.account && data::toText(r.pending->taxNo) != *options.account) {
            outcomes[i].refusal = kOtherTaxNo;
            outcomes[i].refused = ImportOutcome::Refusal::OtherTaxNo;
        } else if (const auto earlier = bySha.find(r.pending->sha); earlier != bySha.end()) {
            // A copy of an earlier file of this import waits for that file's receipt number.
            copies.emplace_back(i, earlier->second);
        } else {
            r.pending->outcome = i;
            bySha.emplace(r.pending->sha, i);
            batch.push_back(std::move(*r.pending));
        }
        if (options.progress) options.progress(i + 1, files.size(), files[i]);
        if (batch.size() == batchSize || (!batch.empty() && i + 1 == until)) send();
    }
    if (!batch.empty()) send();
    // No transaction: no file could be read, nothing to write.
    if (transaction && together)
        importer.finish(all, outcomes);
    else if (transaction)
        for (const Pending& p : all) importer.addOne(p, outcomes[p.outcome]);
    for (const auto& [copy, original] : copies) {
        const ImportOutcome& first = outcomes[original];
        if (first.accepted()) {
            alreadyReceived(outcomes[copy], first.receiptNo);
        } else {
            outcomes[copy].refusal = first.refusal;
            outcomes[copy].refused = first.refused;
        }
    }
    if (transaction) transaction->commit();
    return outcomes;
}

}  // namespace

std::vector<ImportedTable> importedTables() {
    std::vector<ImportedTable> out{
        {"receipt", {"receipt_no", "scheme",        "kind",         "apply_no",      "tax_no",
                     "company",    "product",       "institution",  "received_date", "state",
                     "clerk",      "check_failure", "file_name",    "file_size",     "file_sha256",
                     "file_data",  "company_fold",  "product_fold", "online",        "account"}}};
    for (const DetailTable& t : detailTables()) {
        ImportedTable& d =
            out.emplace_back(ImportedTable{std::string(t.table), {"receipt_no", "line_no"}});
        for (const DetailColumn& c : t.columns) d.columns.emplace_back(c.column);
    }
    out.push_back({"state_history",
                   {"receipt_no", "changed_by", "changed_at", "from_state", "to_state", "note"}});
    return out;
}

std::vector<ImportOutcome> importFiles(Register& reg,
                                       const std::vector<std::filesystem::path>& files,
                                       const ImportOptions& options) {
    calendar::SystemClock system;
    const calendar::Clock& clock = options.clock ? *options.clock : system;
    return importAll(
        reg, files, [&](std::size_t i) { return prepareFile(files[i], options.scheme, clock); },
        clock, options);
}

std::vector<ImportOutcome> importFiles(Register& reg, const std::vector<ReceivedFile>& files,
                                       const ImportOptions& options) {
    calendar::SystemClock system;
    const calendar::Clock& clock = options.clock ? *options.clock : system;
    std::vector<std::filesystem::path> names;
    for (const ReceivedFile& f : files) names.emplace_back(f.name);
    return importAll(
        reg, names,
        [&](std::size_t i) {
            return prepareBytes(files[i].name, files[i].bytes, schemeOf(names[i], options.scheme),
                                clock);
        },
        clock, options);
}

}  // namespace zuli::reg
