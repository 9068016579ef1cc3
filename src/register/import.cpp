#include "register/import.h"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "application/check_data.h"
#include "application/form_state.h"
#include "application/form_ui.h"
#include "application/lists.h"
#include "application/rules_fields.h"
#include "components/navigator_types.h"
#include "components/text.h"
#include "data/dataset.h"
#include "data/messages.h"
#include "files/application_file_format.h"
#include "files/application_file_reader.h"
#include "files/file_encoding.h"
#include "files/ini_profile.h"
#include "files/platform_file.h"
#include "register/file_digest.h"
#include "register/register.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

using application::FormState;
using application::Scheme;
using data::THrQuery;
using data::Value;

class SilentUi final : public application::FormUi {
public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override {}
    void infoBox(std::string_view) override {}
    void plainBox(std::string_view) override {}
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(application::Page) override {}
    void focus(application::Control) override {}
};

Scheme schemeOf(const std::filesystem::path& file, std::optional<Scheme> given) {
    if (given) return *given;
    return text::upperAscii(file.extension().string()) == ".WLD" ? Scheme::QMR1122 : Scheme::QMR1121;
}

// A file as the reader took it, or why it could not be read.
struct ReadFile {
    std::string bytes;
    std::unique_ptr<FormState> state;
    std::string refusal;
};

ReadFile readFile(const std::filesystem::path& file, Scheme scheme, SilentUi& ui) {
    ReadFile r;
    try {
        auto bytes = files::readWholeFile(file);
        if (!bytes) {
            r.refusal = "cannot read " + file.string() + ": No such file or directory";
            return r;
        }
        r.bytes = std::move(*bytes);
    } catch (const files::FileError& e) {
        r.refusal = "cannot read " + file.string() + ": " + e.what();
        return r;
    }
    if (const auto foreign = files::foreignText(r.bytes)) {
        r.refusal = files::foreignTextReason(*foreign);
        return r;
    }
    files::IniProfile doc;
    try {
        doc = files::IniProfile::fromBig5(r.bytes);
    } catch (const files::IniReadError& e) {
        r.refusal = e.what();
        return r;
    }
    r.state = std::make_unique<FormState>(scheme, ui);
    r.state->setChangeHook(application::fieldRulesHook(nullptr));
    const files::ReadOutcome outcome = files::readApplication(*r.state, doc);
    if (outcome.result != files::ReadResult::Read) {
        r.refusal = outcome.message;
        r.state.reset();
    }
    return r;
}

// The data sets an import writes through: the receipt and, applied after it, its details and
// the first line of its history.
class Importer {
public:
    explicit Importer(Register& reg) : reg_(reg), db_(reg.db()) {
        setUp(receipt_, std::string("SELECT ") + kReceiptColumns + ", file_data FROM receipt");
        for (const DetailTable& t : detailTables()) {
            auto q = std::make_unique<THrQuery>(std::string(t.table));
            setUp(*q, "SELECT * FROM " + std::string(t.table));
            q->SetMaster(&receipt_);
            details_.push_back(std::move(q));
        }
        setUp(history_, "SELECT receipt_no, changed_by, changed_at, from_state, to_state, note FROM state_history");
        history_.SetMaster(&receipt_);
        findSha_ = db_.prepare("SELECT receipt_no FROM receipt WHERE file_sha256 = ?");
        newDay_ = db_.prepare("INSERT INTO receipt_counter (day, last_no) VALUES (?, 0) ON CONFLICT (day) DO NOTHING");
        bump_ = db_.prepare("UPDATE receipt_counter SET last_no = last_no + 1 WHERE day = ?");
        readCounter_ = db_.prepare("SELECT last_no FROM receipt_counter WHERE day = ?");
    }

    // The receipt number and the check's failure, or the reason the file was refused.
    void add(ImportOutcome& o, ReadFile& read, const calendar::Clock& clock, const std::string& actor) {
        const std::string sha = sha256Hex(read.bytes);
        if (auto existing = receiptOf(sha)) {
            o.refusal = texts::kAlreadyReceived + *existing + ")";
            return;
        }
        const application::CheckResult check = application::checkData(*read.state, clock);
        const calendar::Date today = clock.today();

        db_.savepoint("import_file");
        try {
            const std::string no = nextReceiptNo(calendar::DateToRoc7(today));
            fill(o.file, read, check, today, actor, no);
            std::string refusal;
            const int failed = receipt_.ApplyAll(-1, [&](const data::ReconcileInfo& info) {
                if (refusal.empty()) refusal = info.message;
            });
            if (failed) {
                undo();
                o.refusal = refusal;
                return;
            }
            db_.releaseSavepoint("import_file");
            receipt_.MergeChangeLog();
            o.receiptNo = no;
            if (check.failure) o.checkFailure = check.failure->message;
        } catch (const data::DbError& e) {
            undo();
            if (e.kind() == data::ErrorKind::ConnectionLost || e.kind() == data::ErrorKind::CommitUnknown) throw;
            o.refusal = e.message();
        } catch (...) {
            undo();
            throw;
        }
    }

    // The sets are reopened now and then, so that rows already in the database are not held.
    void trim() {
        if (receipt_.RecordCount() < 128) return;
        receipt_.Close();
        receipt_.Open();
        for (auto& d : details_) {
            d->Close();
            d->Open();
        }
        history_.Close();
        history_.Open();
    }

private:
    // The update table is the fields' own table, as the data set finds it.
    void setUp(THrQuery& q, const std::string& sql) {
        q.SetRemoteServer(&db_);
        q.SetSQL(sql + " WHERE 1=0");
        q.SetPacketRecords(0);
        q.SetRights(reg_.rights());
        q.Open();
    }

    void undo() {
        try {
            db_.rollbackToSavepoint("import_file");
            db_.releaseSavepoint("import_file");
        } catch (const data::DbError&) {
        }
        receipt_.CancelAll();
    }

    std::optional<std::string> receiptOf(const std::string& sha) {
        auto rows = findSha_->query({sha});
        std::vector<Value> row;
        if (!rows->next(row)) return std::nullopt;
        return data::toText(row[0]);
    }

    std::string nextReceiptNo(const std::string& day) {
        newDay_->execute({day});
        bump_->execute({day});
        auto rows = readCounter_->query({day});
        std::vector<Value> row;
        if (!rows->next(row)) throw data::DbError(data::ErrorKind::Other, "receipt counter missing");
        char number[32];
        std::snprintf(number, sizeof number, "%04lld", static_cast<long long>(std::get<std::int64_t>(row[0])));
        return day + "-" + number;
    }

    void fill(const std::filesystem::path& file, const ReadFile& read, const application::CheckResult& check,
              const calendar::Date& today, const std::string& actor, const std::string& no) {
        const FormState& state = *read.state;
        const application::PageSet pages = files::pagesInUse(state);
        const files::StoredApplication stored = files::storedApplication(state.record(), pages);
        std::map<std::pair<std::string_view, std::string_view>, std::string_view> scalars;
        for (const auto& s : stored.sections)
            for (const auto& e : s.entries)
                if (e.row == 0 && !e.isCount) scalars[{s.section->name, e.key}] = e.value;
        const auto scalar = [&](std::string_view section, std::string_view key) -> Value {
            const auto it = scalars.find({section, key});
            return it == scalars.end() ? Value{} : Value{std::string(it->second)};
        };
        const std::string state0(check.failure ? kStateIncomplete : kStateReceived);

        receipt_.Insert();
        receipt_.SetFieldValue("receipt_no", no);
        receipt_.SetFieldValue("scheme", std::string(application::ProgID(state.scheme())));
        receipt_.SetFieldValue("kind", std::int64_t{state.ApplyKind()});
        receipt_.SetFieldValue("apply_no", scalar("APPLY_KIND", "APPLY_NO"));
        receipt_.SetFieldValue("tax_no", scalar("APPLY_DATA", "COMPANYID"));
        receipt_.SetFieldValue("company", scalar("APPLY_DATA", "NAMECHINESE"));
        receipt_.SetFieldValue("product", scalar("PRODUCET_DATA", "CNAME"));
        if (stored.toOrg)
            if (const auto code = institutionCode(*stored.toOrg)) receipt_.SetFieldValue("institution", std::int64_t{*code});
        receipt_.SetFieldValue("received_date", rocDate(today.year, today.month, today.day));
        receipt_.SetFieldValue("state", state0);
        receipt_.SetFieldValue("clerk", actor);
        if (check.failure) receipt_.SetFieldValue("check_failure", check.failure->message);
        receipt_.SetFieldValue("file_name", file.filename().string());
        receipt_.SetFieldValue("file_size", static_cast<std::int64_t>(read.bytes.size()));
        receipt_.SetFieldValue("file_sha256", sha256Hex(read.bytes));
        receipt_.SetFieldValue("file_data", toBase64(read.bytes));
        receipt_.Post();

        const auto tables = detailTables();
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const application::ListId id = detailList(tables[t], state.scheme());
            const application::ListInfo& info = application::listInfo(id);
            const files::FileSection* section = files::fileSection(info.section);
            if (!section || !files::inUse(*section, state.scheme(), pages)) continue;
            const application::DetailList& list = state.record().list(id);
            THrQuery& q = *details_[t];
            for (std::size_t r = 1; r <= list.dataRowCount(); ++r) {
                q.Insert();
                q.SetFieldValue("receipt_no", no);
                q.SetFieldValue("line_no", static_cast<std::int64_t>(r));
                for (const DetailColumn& c : tables[t].columns) {
                    std::size_t column = 1;
                    for (std::size_t i = 0; i < info.columns.size(); ++i)
                        if (info.columns[i].keyStem == c.keyStem) column = i + 1;
                    q.SetFieldValue(c.column, list.cell(column, r));
                }
                q.Post();
            }
        }

        history_.Insert();
        history_.SetFieldValue("receipt_no", no);
        history_.SetFieldValue("changed_by", actor);
        history_.SetFieldValue("changed_at", timestampNow());
        history_.SetFieldValue("to_state", state0);
        history_.SetFieldValue("note", check.failure ? check.failure->message : std::string("收件"));
        history_.Post();
    }

    Register& reg_;
    data::Connection& db_;
    THrQuery receipt_{"receipt"};
    std::vector<std::unique_ptr<THrQuery>> details_;
    THrQuery history_{"state_history"};
    std::unique_ptr<data::PreparedStatement> findSha_, newDay_, bump_, readCounter_;
};

}  // namespace

std::vector<ImportOutcome> importFiles(Register& reg, const std::vector<std::filesystem::path>& files,
                                       const ImportOptions& options) {
    if (const auto r = reg.rights(); r && !(*r & components::kRightAdd)) throw data::EUserRole(data::texts::kNoAddRight);
    calendar::SystemClock system;
    const calendar::Clock& clock = options.clock ? *options.clock : system;
    const std::string actor = reg.actor();
    std::vector<ImportOutcome> outcomes;
    data::Transaction transaction(reg.db());
    Importer importer(reg);
    SilentUi ui;
    for (const auto& file : files) {
        ImportOutcome o{file, {}, {}, {}};
        ReadFile read = readFile(file, schemeOf(file, options.scheme), ui);
        if (read.state) {
            importer.add(o, read, clock, actor);
        } else {
            o.refusal = std::move(read.refusal);
        }
        outcomes.push_back(std::move(o));
        importer.trim();
        if (options.progress) options.progress(outcomes.size(), files.size(), file);
    }
    transaction.commit();
    return outcomes;
}

}  // namespace zuli::reg
