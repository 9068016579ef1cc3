/*
 * Keeps the receipts of the intake register in SQLite or PostgreSQL: it builds the queries behind
 * the grids, turns a search form into SQL conditions and carries out the changes. One master data
 * set of receipts drives the detail tables and the state history through receipt_no, while the
 * audit trail is read on its own. A change checks the user's right, then runs inside write(),
 * where current() compares the version the caller saw with the stored one and the new value and
 * its audit line are saved in one transaction. A receipt that was changed or deleted meanwhile
 * ends in ReceiptChanged, and nothing of that transaction is committed.
 */
#include "register/register.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "components/navigator_types.h"
#include "data/condition.h"
#include "data/messages.h"
#include "data/postgres/pg_connection.h"
#include "data/user.h"
#include "register/accounts.h"
#include "register/database.h"
#include "register/file_digest.h"
#include "register/online.h"
#include "register/register_messages.h"
#include "register/register_tables.h"
#include "register/schema.h"
#include "register/search_text.h"

namespace zuli::reg {

namespace {

using data::Value;

// The grids head the columns with the clerk's captions.
void labelColumns(data::THrCore& core) {
    for (const ColumnCaption& c : columnCaptions(core.Name()))
        core.DataSet()->SetDisplayLabel(c.column, std::string(c.caption));
}

// Both sides are matched on receipt_no, so a query given to a linked data set has to deliver that
// column, as the history query does with its last one.
void linkDetail(data::THrCore& detail, data::THrCore& master) {
    detail.SetMaster(&master);
    detail.SetMasterFields("receipt_no");
    detail.SetLinkFields("receipt_no");
}

// A stored "YYYY-MM-DD HH:MM:SS" as "YYY/MM/DD HH:MM:SS", the year in the ROC calendar.
std::string rocTimeSql(data::Backend backend, const std::string& column) {
    // SQL substr counts from 1, so the pieces sit at fixed places in the stored text: "2024-03-05
    // 14:07:09" gives 2024 - 1911 = 113 and becomes "113/03/05 14:07:09". A null column stays
    // null, because the joined parts are null.
    const std::string year = "CAST(substr(" + column + ", 1, 4) AS INTEGER) - 1911";
    const std::string rest = " || '/' || substr(" + column + ", 6, 2) || '/' || substr(" + column +
                             ", 9, 2) || ' ' || substr(" + column + ", 12, 8)";
    // The two databases pad with different functions; lpad works on text, hence the extra cast. A
    // year below 100 gets its leading zero, so these times also sort correctly as text.
    if (backend == data::Backend::PostgreSQL)
        return "lpad(CAST(" + year + " AS TEXT), 3, '0')" + rest;
    return "printf('%03d', " + year + ")" + rest;
}

// The receipt's columns as the grid shows them (names beside the codes they stand for), then
// the ones kept for the commands: the field and the SQL that gives it.
struct ReceiptField {
    std::string_view field;
    std::string_view sql;
};
// The order here is the order of the columns in the full select. A field's name is what setOrder()
// and list() accept, and its SQL is also what the sorting uses. The CASE has no ELSE, so a receipt
// that did not come in online shows a null account.
constexpr ReceiptField kReceiptFields[] = {
    {"receipt_no", "receipt.receipt_no"},
    {"received_date", "receipt.received_date"},
    {"company", "receipt.company"},
    {"product", "receipt.product"},
    {"kind_name", "receipt_kind.name"},
    {"institution_name", "institution.name"},
    {"state_name", "receipt_state.name"},
    {"online_account", "CASE WHEN receipt.online <> 0 THEN receipt.account END"},
    {"tax_no", "receipt.tax_no"},
    {"apply_no", "receipt.apply_no"},
    {"clerk", "receipt.clerk"},
    {"remarks", "receipt.remarks"},
    {"check_failure", "receipt.check_failure"},
    {"file_name", "receipt.file_name"},
    {"file_size", "receipt.file_size"},
    {"scheme", "receipt.scheme"},
    {"kind", "receipt.kind"},
    {"institution", "receipt.institution"},
    {"state", "receipt.state"},
    {"file_sha256", "receipt.file_sha256"},
    {"row_version", "receipt.row_version"},
};

// Field names from a caller are only looked up here and the SQL is taken from the table, so a
// caller's text does not get into a statement. Null means an unknown name: setOrder() refuses it,
// receiptSelect() passes over it.
const ReceiptField* receiptField(std::string_view field) {
    for (const ReceiptField& f : kReceiptFields)
        if (f.field == field) return &f;
    return nullptr;
}

// With no fields given it selects the whole table above; otherwise the named fields in the order
// given. The lookups are LEFT JOINs so that a receipt whose state, institution or kind has no
// entry still appears, with a null name.
std::string receiptSelect(std::span<const std::string_view> fields = {}) {
    std::string columns;
    const auto add = [&columns](const ReceiptField& f) {
        columns += (columns.empty() ? "" : ", ") + std::string(f.sql);
        // An alias is added only where the text after the first dot differs from the field:
        // receipt.company already comes back as company, but receipt_kind.name needs AS kind_name.
        // The CASE expression differs too and so gets its alias.
        if (f.sql.substr(f.sql.find('.') + 1) != f.field) columns += " AS " + std::string(f.field);
    };
    if (fields.empty())
        for (const ReceiptField& f : kReceiptFields) add(f);
    for (const std::string_view name : fields)
        if (const ReceiptField* f = receiptField(name)) add(*f);
    return "SELECT " + columns +
           " FROM receipt LEFT JOIN receipt_state ON receipt_state.code = receipt.state "
           "LEFT JOIN institution ON institution.code = receipt.institution "
           "LEFT JOIN receipt_kind ON receipt_kind.scheme = receipt.scheme AND "
           "receipt_kind.code = receipt.kind";
}

// "%1超過 %2 字 (目前 %3 字)" for a text longer than the columns hold.
void requireFits(const char* what, const std::string& text) {
    // A text of exactly kTextLimit characters still passes. The message text must hold all three
    // markers, since replacing one that is not found throws std::out_of_range in place of the
    // RegisterError.
    const std::size_t n = characterCount(text);
    if (n <= kTextLimit) return;
    std::string m = texts::kTextTooLong;
    const auto put = [&m](const std::string& marker, const std::string& value) {
        m.replace(m.find(marker), marker.size(), value);
    };
    put("%1", what);
    put("%2", std::to_string(kTextLimit));
    put("%3", std::to_string(n));
    throw RegisterError(m);
}

// Text as the register stores it: empty is null.
Value stored(const std::string& text) { return text.empty() ? Value{} : Value{text}; }

// A text as one phrase of an FTS5 query: in double quotes, its own doubled.
std::string ftsPhrase(const std::string& text) {
    // The text a"b becomes "a""b" with the outer quotes included. Inside the quotes, words and
    // signs that FTS5 would read as operators, such as OR or *, are plain text.
    std::string out = "\"";
    for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

// The number travels with the error, so when a change of many receipts stops, the caller can tell
// which one stopped it.
ReceiptChanged::ReceiptChanged(std::string receiptNo)
    : RegisterError(data::texts::kChangedByOther), receiptNo_(std::move(receiptNo)) {}

// Local time in a layout of 19 characters. rocTimeSql() cuts stored times by position, so the
// layout cannot change here without changing it there too.
std::string timestampNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[24];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Three digits keep the dates of different years in order as text: 2010 gives 099 and 2024 gives
// 113.
std::string rocDate(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%03d/%02d/%02d", year - 1911, month, day);
    return buf;
}

// Each filled field adds one condition, joined by And, and an empty field adds none. The typed
// values travel as parameters beside the SQL. The conditions name only columns of receipt, which
// lets count() use them without the joins.
data::Condition queryCondition(const ReceiptQuery& q, data::Backend backend) {
    using data::Join;
    using data::TSQLComm;
    std::vector<data::Condition> all;
    const auto add = [&all](const std::string& value, const char* column, TSQLComm comm) {
        if (!value.empty()) all.push_back(data::compare(Join::And, column, comm, Value{value}));
    };
    // Both ends are included, so the same day in from and to finds that one day.
    add(q.from, "receipt.received_date", TSQLComm::scBigEqual);
    add(q.to, "receipt.received_date", TSQLComm::scSmallEqual);
    add(q.receiptNo, "receipt.receipt_no", TSQLComm::scLIKE);
    add(q.taxPrefix, "receipt.tax_no", TSQLComm::scLIKE);
    for (const auto& [text, column] :
         {std::pair{&q.company, "company_fold"}, std::pair{&q.product, "product_fold"}}) {
        if (text->empty()) continue;
        // The length is measured after folding, because the folded text is what gets matched. A
        // trigram index finds nothing for fewer than three characters, so a shorter text is left
        // to the LIKE alone.
        const std::string folded = searchFold(*text);
        // SQLite's trigram index finds the few receipts first; the LIKE says exactly which.
        if (backend == data::Backend::SQLite && characterCount(folded) >= 3)
            all.push_back({Join::And,
                           "receipt.receipt_no IN (SELECT receipt_no FROM receipt_search WHERE "
                           "receipt_search MATCH ?)",
                           {std::string(column) + " : " + ftsPhrase(folded)}});
        // The escaping and the ESCAPE clause belong together: a % or _ typed by the clerk then
        // stands for itself, and only the two outer % signs are wildcards.
        all.push_back({Join::And,
                       "receipt." + std::string(column) + " LIKE ? ESCAPE '\\'",
                       {"%" + data::escapeLike(folded) + "%"}});
    }
    if (!q.institution.empty()) {
        // std::stoi throws on text that does not begin with a number and on one too large for int.
        // The condition 1=0 then makes the query find nothing; dropping the condition would show
        // the receipts of all institutions.
        try {
            all.push_back(data::compare(Join::And, "receipt.institution", TSQLComm::scEqual,
                                        Value{std::int64_t{std::stoi(q.institution)}}));
        } catch (const std::exception&) {
            all.push_back({Join::And, "1=0", {}});
        }
    }
    add(q.state, "receipt.state", TSQLComm::scEqual);
    return data::combine(all);
}

Register::Register(std::unique_ptr<data::ConnectionComponent> component)
    : component_(std::move(component)) {
    // The order matters: the schema is opened on a live connection and before any data set gets
    // its query. The backend has to be known before the history and audit queries are built, since
    // their time columns differ between the databases.
    component_->EnsureConnected();
    openSchema(db());
    data::Connection* c = &db();
    const data::Backend backend = backend_ = db().backend();
    receipts_.SetRemoteServer(c);
    receipts_.SetSQL(receiptSelect());
    receipts_.DataSet()->SetKeyFields({"receipt.receipt_no"});
    // Each detail table gets a data set named after it, the name that detail() searches for. All
    // of them hang on receipts_, which is why the master is set up first.
    for (const DetailTable& t : detailTables()) {
        auto core = std::make_unique<data::THrCore>(std::string(t.table));
        core->SetRemoteServer(c);
        core->SetSQL("SELECT * FROM " + std::string(t.table));
        core->DataSet()->SetKeyFields({"receipt_no", "line_no"});
        linkDetail(*core, receipts_);
        details_.push_back(std::move(core));
    }
    history_.SetRemoteServer(c);
    // The state names are joined twice, once for each end of the move, and with LEFT JOIN so that
    // a line without a known earlier state is kept. The mark is null where the note is not shown
    // to the applicant.
    history_.SetSQL(
        "SELECT state_history.id, state_history.changed_by, " +
        rocTimeSql(backend, "state_history.changed_at") +
        " AS changed_at_roc, f.name AS from_name, t.name AS to_name, state_history.note, "
        "CASE WHEN state_history.applicant_visible <> 0 THEN '" +
        std::string(texts::kApplicantVisibleMark) +
        "' END AS applicant_mark, state_history.receipt_no FROM state_history "
        "LEFT JOIN receipt_state f ON f.code = state_history.from_state "
        "LEFT JOIN receipt_state t ON t.code = state_history.to_state");
    history_.DataSet()->SetKeyFields({"state_history.id"});
    linkDetail(history_, receipts_);
    audit_.SetRemoteServer(c);
    // Lines that record a receipt's state show the states' names, as the history does.
    const std::string statesKept = "audit_trail.action IN ('" + std::string(kAuditState) + "', '" +
                                   std::string(kAuditOnline) + "', '" +
                                   std::string(kAuditSupplement) + "')";
    // For the actions in statesKept the joins supply the state's name. For the others they match
    // nothing and COALESCE falls back to the stored value, so remarks that happen to read like a
    // state code are still shown as written.
    audit_.SetSQL("SELECT audit_trail.id, " + rocTimeSql(backend, "audit_trail.at") +
                  " AS at_roc, audit_trail.actor, audit_action.name AS action_name, "
                  "audit_trail.receipt_no, "
                  "COALESCE(f.name, audit_trail.before_value) AS before_value, "
                  "COALESCE(t.name, audit_trail.after_value) AS after_value, "
                  "audit_trail.file_sha256 FROM audit_trail "
                  "LEFT JOIN audit_action ON audit_action.code = audit_trail.action "
                  "LEFT JOIN receipt_state f ON " +
                  statesKept +
                  " AND f.code = audit_trail.before_value "
                  "LEFT JOIN receipt_state t ON " +
                  statesKept +
                  " AND t.code = audit_trail.after_value "
                  "ORDER BY audit_trail.id DESC");
    // cores() leaves out the audit trail, so it is added by hand here, and setUser() and the
    // destructor also deal with it separately.
    std::vector<data::THCustomCore*> all = cores();
    all.push_back(&audit_);
    for (data::THCustomCore* core : all) {
        if (auto* r = dynamic_cast<data::THrCore*>(core)) {
            labelColumns(*r);
            // The register's own handler is looked up at the moment of the message, so it may be
            // set after construction; while there is none the message is dropped.
            r->ShowMessage = [this](const std::string& m) {
                if (ShowMessage) ShowMessage(m);
            };
        }
    }
}

// The links refer to the data sets and so go first. The data sets are then closed while the
// connection, a member, still exists.
Register::~Register() {
    userLinks_.clear();
    audit_.Close();
    for (auto* core : cores()) core->Close();
}

// An unknown name is an error of the calling code and throws std::out_of_range, not a
// RegisterError meant for the clerk.
data::THrCore& Register::detail(std::string_view table) {
    for (auto& d : details_)
        if (d->Name() == table) return *d;
    throw std::out_of_range("no detail table " + std::string(table));
}

// The master comes before the data sets that depend on it. The pointers stay owned by the
// register.
std::vector<data::THCustomCore*> Register::cores() {
    std::vector<data::THCustomCore*> all{&receipts_};
    for (auto& d : details_) all.push_back(d.get());
    all.push_back(&history_);
    return all;
}

void Register::setUser(data::TCustomUSER* user) {
    user_ = user;
    // The links are made once, on the first call; a later change of user only passes the new one
    // to the same links.
    if (userLinks_.empty()) {
        for (auto* core : cores())
            userLinks_.push_back(std::make_unique<data::CoreUserLink>(*core));
        userLinks_.push_back(std::make_unique<data::CoreUserLink>(audit_));
    }
    for (auto& link : userLinks_) link->SetUSERMan(user);
}

// The name written to the history and the audit trail. An empty ID counts as none, and the search
// goes on to the database user, then the system account, and at last its bare number, so there is
// always something to record.
std::string Register::actor() {
    if (user_ && !user_->ID().empty()) return user_->ID();
    if (std::string name = db().userName(); !name.empty()) return name;
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

// When rights() has no value the check passes and the decision is left to the database; inside
// write() its refusal comes back as the same EUserRole error.
void Register::requireRight(std::uint8_t right, const char* message) {
    if (const auto r = rights(); r && !(*r & right)) throw data::EUserRole(message);
}

// This replaces the query of the receipts' data set, so afterwards it holds this one receipt or
// nothing, and the linked details follow it.
bool Register::select(const std::string& receiptNo) {
    receipts_.SetQuery(
        {{data::compare(data::Join::And, "receipt.receipt_no", data::TSQLComm::scEqual, receiptNo)},
         {}});
    receipts_.Open();
    return receipts_.DataSet()->RecordCount() > 0;
}

// No value means the receipt is not there, for example because someone deleted it.
std::optional<std::int64_t> Register::version(const std::string& receiptNo) {
    auto rows = db().query("SELECT row_version FROM receipt WHERE receipt_no = ?", {receiptNo});
    std::vector<Value> row;
    if (!rows->next(row)) return std::nullopt;
    return std::get<std::int64_t>(row[0]);
}

std::string Register::exportFile(const std::string& receiptNo) {
    requireRight(components::kRightQuery, texts::kNoQueryRight);
    auto rows = db().query(
        "SELECT file_data, file_sha256, file_size FROM receipt WHERE receipt_no = ?", {receiptNo});
    std::vector<Value> row;
    if (!rows->next(row)) throw RegisterError(texts::kNoReceipt + receiptNo);
    rows.reset();
    const std::optional<std::string> bytes = fromBase64(data::toText(row[0]));
    // The file is handed out only if it decodes and both its digest and its size agree with the
    // row. The failed decoding is tested first, so the empty optional is never read. The size is
    // compared as text on both sides.
    if (!bytes || sha256Hex(*bytes) != data::toText(row[1]) ||
        std::to_string(bytes->size()) != data::toText(row[2]))
        throw StoredFileError(texts::kStoredFileDamaged + receiptNo);
    return *bytes;
}

// If the change throws, commit is not reached, so its statements and audit lines stand or fall
// together. A missing right in the database gets the caller's message; a RegisterError thrown by
// the change itself passes through as it is.
void Register::write(const char* noRightMessage, const std::function<void()>& change) {
    try {
        data::Transaction t(db());
        change();
        t.commit();
    } catch (const data::DbError& e) {
        if (e.kind() == data::ErrorKind::Permission) throw data::EUserRole(noRightMessage);
        // A standby (or a read-only session): the change may go through once it takes changes.
        if (e.kind() == data::ErrorKind::ReadOnly) throw RegisterError(data::texts::kReadOnlyData);
        throw;
    }
}

// To be called inside write(), before the change. The version is always row[0], so the first
// column asked for is [1]. The column text goes into the SQL as it stands and must be fixed text
// from the code. A missing receipt and a different version are reported alike.
std::vector<Value> Register::current(const ReceiptRef& receipt, const char* columns) {
    auto rows = db().query(
        std::string("SELECT row_version, ") + columns + " FROM receipt WHERE receipt_no = ?",
        {receipt.receiptNo});
    std::vector<Value> row;
    const bool found = rows->next(row);
    rows.reset();
    if (!found || !data::sameValue(row[0], Value{receipt.version}))
        throw ReceiptChanged(receipt.receiptNo);
    return row;
}

// Opens no transaction of its own, so the line belongs to whatever transaction the caller has
// running. An empty receipt number, as for a logon, is stored as null.
void recordAudit(data::Connection& db, const std::string& actor, std::string_view action,
                 const std::string& receiptNo, const Value& sha, const Value& before,
                 const Value& after) {
    db.execute(
        "INSERT INTO audit_trail (at, actor, action, receipt_no, file_sha256, before_value, "
        "after_value) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {timestampNow(), actor, std::string(action), stored(receiptNo), sha, before, after});
}

// The suffix keeps an applicant's account apart from a clerk's ID of the same spelling.
std::string onlineActor(const std::string& account) { return account + "（線上）"; }

void Register::audit(std::string_view action, const std::string& receiptNo, const Value& sha,
                     const Value& before, const Value& after) {
    recordAudit(db(), actor(), action, receiptNo, sha, before, after);
}

// The update compares the version shown: a change that came in between matches no row.
void Register::moveState(const ReceiptRef& receipt, const std::string& from, const std::string& to,
                         const std::string& note) {
    if (db().execute("UPDATE receipt SET state = ? WHERE receipt_no = ? AND row_version = ?",
                     {to, receipt.receiptNo, receipt.version}) != 1)
        throw ReceiptChanged(receipt.receiptNo);
    // The move is written twice, in the history shown with the receipt and in the audit trail.
    // Both lines share the caller's transaction, but each takes its own time, so they can differ
    // by a second.
    db().execute(
        "INSERT INTO state_history (receipt_no, changed_by, changed_at, from_state, to_state, "
        "note) VALUES (?, ?, ?, ?, ?, ?)",
        {receipt.receiptNo, actor(), timestampNow(), from, to, stored(note)});
    audit(kAuditState, receipt.receiptNo, Value{}, from, to);
}

// Right, state code and length of the note are checked before the transaction starts, so a plain
// mistake costs no write.
void Register::changeState(const ReceiptRef& receipt, const std::string& state,
                           const std::string& note) {
    requireRight(components::kRightModify, data::texts::kNoModifyRight);
    if (!findState(state)) throw RegisterError(texts::kUnknownState + state);
    requireFits(texts::kNote, note);
    write(data::texts::kNoModifyRight, [&] {
        const std::string from = data::toText(current(receipt, "state")[1]);
        // One receipt already in the wanted state is refused with a message; changeStates() skips
        // such a receipt instead.
        if (from == state) throw RegisterError(texts::kSameState + std::string(stateName(state)));
        moveState(receipt, from, state, note);
    });
}

// All or nothing: a single outdated receipt throws and none of the moves is committed. The result
// counts real moves only, so five receipts of which two are already in the state give 3.
std::size_t Register::changeStates(const std::vector<ReceiptRef>& receipts,
                                   const std::string& state, const std::string& note) {
    requireRight(components::kRightModify, data::texts::kNoModifyRight);
    if (!findState(state)) throw RegisterError(texts::kUnknownState + state);
    requireFits(texts::kNote, note);
    std::size_t moved = 0;
    write(data::texts::kNoModifyRight, [&] {
        for (const ReceiptRef& r : receipts) {
            // The version is checked before the state is compared, so an outdated receipt stops
            // the whole change even if it already has the wanted state.
            const std::string from = data::toText(current(r, "state")[1]);
            if (from == state) continue;
            moveState(r, from, state, note);
            ++moved;
        }
    });
    return moved;
}

void Register::setRemarks(const ReceiptRef& receipt, const std::string& remarks) {
    requireRight(components::kRightModify, data::texts::kNoModifyRight);
    requireFits(texts::kRemarks, remarks);
    write(data::texts::kNoModifyRight, [&] {
        // The old remarks are read before the update overwrites them, because the audit line
        // records both. Remarks that did not change are still written and audited, and empty ones
        // are stored as null.
        const Value before = current(receipt, "remarks")[1];
        if (db().execute("UPDATE receipt SET remarks = ? WHERE receipt_no = ? AND row_version = ?",
                         {stored(remarks), receipt.receiptNo, receipt.version}) != 1)
            throw ReceiptChanged(receipt.receiptNo);
        audit(kAuditRemarks, receipt.receiptNo, Value{}, before, stored(remarks));
    });
}

bool Register::setNoteVisible(std::int64_t historyId, bool visible) {
    requireRight(components::kRightModify, data::texts::kNoModifyRight);
    // write() returns nothing, so the answer is carried out of the change in this variable.
    bool found = false;
    write(data::texts::kNoModifyRight,
          [&] { found = reg::setNoteVisible(db(), historyId, visible, actor()); });
    return found;
}

void Register::setApplicantLocked(const std::string& account, bool locked) {
    // Managing accounts is decided by mayManageUsers(), not by a single right bit. As write() is
    // not used here, the refusal is translated below, and a read-only database is reported as the
    // plain DbError.
    if (const auto r = rights(); r && !mayManageUsers(*r))
        throw data::EUserRole(texts::kNoAccountRight);
    try {
        reg::setApplicantLocked(db(), account, locked, actor());  // in a transaction of its own
    } catch (const data::DbError& e) {
        if (e.kind() == data::ErrorKind::Permission) throw data::EUserRole(texts::kNoAccountRight);
        throw;
    }
}

void Register::remove(const ReceiptRef& receipt) {
    requireRight(components::kRightDelete, data::texts::kNoDeleteRight);
    write(data::texts::kNoDeleteRight, [&] {
        // The digest has to be read before the row is gone; the audit line then still tells which
        // file was deleted.
        const Value sha = current(receipt, "file_sha256")[1];
        // The details and the history go with it (their keys cascade).
        if (db().execute("DELETE FROM receipt WHERE receipt_no = ? AND row_version = ?",
                         {receipt.receiptNo, receipt.version}) != 1)
            throw ReceiptChanged(receipt.receiptNo);
        audit(kAuditDelete, receipt.receiptNo, sha, Value{}, Value{});
    });
}

// The line carries actor(), so setUser() has to come first if it is to name the user who logged
// on.
void Register::recordLogon() {
    write(data::texts::kNoAddRight, [&] { audit(kAuditLogon, {}, Value{}, Value{}, Value{}); });
}

QueryCounts Register::count(const data::Condition& condition) {
    // There are no joins here, so a condition may use only columns of receipt. The total is summed
    // from the groups: 3 in one state and 5 in another give 8 without a second statement.
    std::string sql = "SELECT receipt.state, COUNT(*) FROM receipt";
    if (!condition.empty()) sql += " WHERE " + condition.text;
    sql += " GROUP BY receipt.state";
    auto rows = db().query(sql, condition.values);
    std::vector<Value> row;
    std::vector<std::pair<std::string, std::int64_t>> found;
    QueryCounts out;
    while (rows->next(row)) {
        const std::int64_t n = std::get<std::int64_t>(row[1]);
        out.total += n;
        found.emplace_back(data::toText(row[0]), n);
    }
    // The counts follow the order of states(), and a state with no receipts is left out. Codes
    // that states() does not know are added at the end, so the single counts still add up to the
    // total.
    for (const StateInfo& s : states())
        for (const auto& f : found)
            if (f.first == s.code) out.byState.push_back(f);
    for (const auto& f : found)
        if (!findState(f.first)) out.byState.push_back(f);
    return out;
}

// Only the statement is set; the caller has to open the data set again. An empty field removes the
// sorting, and an unknown one returns false with the statement unchanged.
bool Register::setOrder(const std::string& field, bool descending) {
    std::string sql = receiptSelect();
    if (!field.empty()) {
        const ReceiptField* f = receiptField(field);
        if (!f) return false;
        // The number after the heading's column: rows of one value keep one order.
        sql += " ORDER BY " + std::string(f->sql) + (descending ? " DESC" : " ASC");
        if (f->field != "receipt_no") sql += ", receipt.receipt_no";
    }
    // An unchanged order leaves the data set's statement alone.
    if (sql != receipts_.SQL()) receipts_.SetSQL(sql);
    return true;
}

// Runs a statement of its own, so the grid's data set keeps its rows, order and position. All rows
// are read into memory, sorted by day and then by number.
std::vector<std::vector<std::string>> Register::list(const data::Condition& condition,
                                                     std::span<const std::string_view> fields) {
    requireRight(components::kRightQuery, texts::kNoQueryRight);
    std::string sql = receiptSelect(fields);
    if (!condition.empty()) sql += " WHERE " + condition.text;
    sql += " ORDER BY receipt.received_date, receipt.receipt_no";
    auto rows = db().query(sql, condition.values);
    std::vector<std::vector<std::string>> out;
    std::vector<Value> row;
    while (rows->next(row)) {
        auto& line = out.emplace_back();
        for (const Value& v : row) line.push_back(data::toText(v));
    }
    return out;
}

std::vector<std::string> Register::announcedChanges() {
    auto* handle = dynamic_cast<data::ConnectionHandle*>(&db());
    // Announcements exist only on PostgreSQL and on a live connection; otherwise the answer is an
    // empty list, not an error.
    if (!handle || !handle->connected() || backend_ != data::Backend::PostgreSQL) return {};
    auto* pg = dynamic_cast<data::postgres::PgConnection*>(&handle->current());
    if (!pg) return {};
    // Listening belongs to one connection. After a reconnect the object beneath the handle is
    // another one, so the register listens again and reads the schema name anew.
    if (listening_ != pg) {
        pg->listen(std::string(kChangeChannel));
        auto rows = db().query("SELECT current_schema()");
        std::vector<Value> row;
        schema_ = rows->next(row) ? data::toText(row[0]) + "." : std::string();
        listening_ = pg;
        // The first call on a connection only starts the listening. Changes made before it are not
        // announced, so a caller who needs them has to query again.
        return {};
    }
    // Another register on the server (a schema of its own) is none of this one's business.
    std::vector<std::string> out;
    // An announcement reads schema, dot, receipt number. With the schema public, "public.A1" is
    // returned as "A1", while one from another schema does not match the prefix and is dropped.
    for (const std::string& n : pg->notifications(std::string(kChangeChannel)))
        if (n.starts_with(schema_)) out.push_back(n.substr(schema_.size()));
    return out;
}

// An empty target means the default database. The constructor already connects and opens the
// schema, so a failure there throws and no register is returned.
std::unique_ptr<Register> openRegister(const std::string& target, bool create) {
    const DatabaseTarget t = target.empty() ? defaultTarget() : parseTarget(target);
    auto reg = std::make_unique<Register>(connect(t, create));
    reg->setAddress(serverAddress(t));
    return reg;
}

}  // namespace zuli::reg
