#include "register/register.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "components/navigator_types.h"
#include "data/condition.h"
#include "data/user.h"
#include "register/database.h"
#include "register/file_digest.h"
#include "register/register_messages.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace zuli::reg {

namespace {

using data::Value;

// The grids head the columns with the clerk's captions.
void labelColumns(data::THrCore& core) {
    for (const ColumnCaption& c : columnCaptions(core.Name()))
        core.DataSet()->SetDisplayLabel(c.column, std::string(c.caption));
}

void linkDetail(data::THrCore& detail, data::THrCore& master) {
    detail.SetMaster(&master);
    detail.SetMasterFields("receipt_no");
    detail.SetLinkFields("receipt_no");
}

}  // namespace

std::string timestampNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[24];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string rocDate(int year, int month, int day) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%03d/%02d/%02d", year - 1911, month, day);
    return buf;
}

Register::Register(std::unique_ptr<data::ConnectionComponent> component)
    : component_(std::move(component)) {
    component_->EnsureConnected();
    openSchema(db());
    data::Connection* c = &db();
    receipts_.SetRemoteServer(c);
    receipts_.SetSQL(std::string("SELECT ") + kReceiptColumns + " FROM receipt");
    receipts_.DataSet()->SetKeyFields({"receipt_no"});
    for (const DetailTable& t : detailTables()) {
        auto core = std::make_unique<data::THrCore>(std::string(t.table));
        core->SetRemoteServer(c);
        core->SetSQL("SELECT * FROM " + std::string(t.table));
        core->DataSet()->SetKeyFields({"receipt_no", "line_no"});
        linkDetail(*core, receipts_);
        details_.push_back(std::move(core));
    }
    history_.SetRemoteServer(c);
    history_.SetSQL(
        "SELECT id, receipt_no, changed_by, changed_at, from_state, to_state, note FROM "
        "state_history");
    history_.DataSet()->SetKeyFields({"id"});
    linkDetail(history_, receipts_);
    for (data::THCustomCore* core : cores()) {
        if (auto* r = dynamic_cast<data::THrCore*>(core)) {
            labelColumns(*r);
            r->ShowMessage = [this](const std::string& m) {
                if (ShowMessage) ShowMessage(m);
            };
        }
    }
}

Register::~Register() {
    userLinks_.clear();
    for (auto* core : cores()) core->Close();
}

data::THrCore& Register::detail(std::string_view table) {
    for (auto& d : details_)
        if (d->Name() == table) return *d;
    throw std::out_of_range("no detail table " + std::string(table));
}

std::vector<data::THCustomCore*> Register::cores() {
    std::vector<data::THCustomCore*> all{&receipts_};
    for (auto& d : details_) all.push_back(d.get());
    all.push_back(&history_);
    return all;
}

void Register::setUser(data::TCustomUSER* user) {
    user_ = user;
    if (userLinks_.empty())
        for (auto* core : cores())
            userLinks_.push_back(std::make_unique<data::CoreUserLink>(*core));
    for (auto& link : userLinks_) link->SetUSERMan(user);
}

std::string Register::actor() {
    if (user_ && !user_->ID().empty()) return user_->ID();
    if (std::string name = db().userName(); !name.empty()) return name;
    if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
    return std::to_string(::geteuid());
}

void Register::requireRight(std::uint8_t right, const char* message) {
    if (const auto r = rights(); r && !(*r & right)) throw data::EUserRole(message);
}

bool Register::select(const std::string& receiptNo) {
    receipts_.SetQuery(
        {{data::compare(data::Join::And, "receipt_no", data::TSQLComm::scEqual, receiptNo)}, {}});
    receipts_.Open();
    return receipts_.DataSet()->RecordCount() > 0;
}

std::string Register::exportFile(const std::string& receiptNo) {
    requireRight(components::kRightQuery, texts::kNoQueryRight);
    auto rows = db().query(
        "SELECT file_data, file_sha256, file_size FROM receipt WHERE receipt_no = ?", {receiptNo});
    std::vector<Value> row;
    if (!rows->next(row)) throw RegisterError(texts::kNoReceipt + receiptNo);
    rows.reset();
    const std::optional<std::string> bytes = fromBase64(data::toText(row[0]));
    if (!bytes || sha256Hex(*bytes) != data::toText(row[1]) ||
        std::to_string(bytes->size()) != data::toText(row[2]))
        throw StoredFileError(texts::kStoredFileDamaged + receiptNo);
    return *bytes;
}

void Register::saveOrThrow() {
    try {
        receipts_.TransactSave();
    } catch (...) {
        receipts_.TransactCancel();
        throw;
    }
}

void Register::changeState(const std::string& receiptNo, const std::string& state,
                           const std::string& note) {
    if (!findState(state)) throw RegisterError(texts::kUnknownState + state);
    if (!select(receiptNo)) throw RegisterError(texts::kNoReceipt + receiptNo);
    data::THrQuery& r = *receipts_.DataSet();
    const Value from = r.FieldValue("state");
    if (data::toText(from) == state) throw RegisterError(texts::kSameState + state);
    receipts_.Edit();
    r.SetFieldValue("state", state);
    receipts_.PostRecord();
    history_.Insert();
    data::THrQuery& h = *history_.DataSet();
    h.SetFieldValue("changed_by", actor());
    h.SetFieldValue("changed_at", timestampNow());
    h.SetFieldValue("from_state", from);
    h.SetFieldValue("to_state", state);
    h.SetFieldValue("note", note);
    history_.PostRecord();
    saveOrThrow();
    // The new line's id is the database's: read the lines again so that it is shown complete.
    history_.Open();
}

void Register::setRemarks(const std::string& receiptNo, const std::string& remarks) {
    if (!select(receiptNo)) throw RegisterError(texts::kNoReceipt + receiptNo);
    receipts_.Edit();
    receipts_.DataSet()->SetFieldValue("remarks", remarks);
    receipts_.PostRecord();
    saveOrThrow();
}

void Register::remove(const std::string& receiptNo) {
    if (!select(receiptNo)) throw RegisterError(texts::kNoReceipt + receiptNo);
    // The history goes with its receipt by the database's cascade: no role may delete its
    // lines, so its core takes no part in the delete.
    const bool showing = history_.Active();
    history_.Close();
    try {
        receipts_.TransactDelete();
    } catch (...) {
        receipts_.TransactCancel();
        if (showing) history_.Open();
        throw;
    }
    if (showing) history_.Open();
}

std::unique_ptr<Register> openRegister(const std::string& target, bool create) {
    return std::make_unique<Register>(
        connect(target.empty() ? defaultTarget() : parseTarget(target), create));
}

}  // namespace zuli::reg
