/*
 * Turns what is typed into query fields into SQL conditions with bound values, and runs a record
 * set together with its detail sets as one tree. A core collects conditions from its links, passes
 * them with the master's key to its query as a filter, and on each change of the current record
 * reopens the details whose key differs. Save and Delete walk the tree from the details up, but
 * only the topmost core applies: while it counts as saving, the ApplyUpdates of the cores below it
 * return at once. The Transact methods put a transaction around that, and a change log applied
 * inside an open transaction is merged only after the commit. State changes reach links and
 * observers through callbacks, which run over copies of the lists.
 */
#include "data/core.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "data/date_text.h"
#include "data/messages.h"

namespace zuli::data {

using components::DataSetState;

namespace {

// A typed date as the range of days it names, bound as ISO dates: "11302" with LIKE is every
// day of February 2024; "> 11302" starts in March.
Condition dateCondition(Join join, const std::string& column, TSQLComm comm, const QueryDate& d) {
    // A day without a year has no range, so it is matched in the date's text: 29 February becomes
    // the pattern "%-02-29%". An ordering such as "greater than" has no meaning here and throws.
    if (d.kind == QueryDate::Kind::MonthDay) {
        if (comm != TSQLComm::scLIKE && comm != TSQLComm::scEqual)
            throw std::invalid_argument("a day of every year can only be matched");
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, "%%-%02d-%02d%%", d.first.month, d.first.day);
        return compare(join, "CAST(" + column + " AS VARCHAR)", TSQLComm::scLIKE,
                       std::string(pattern), LikeMode::Pattern);
    }
    // The range is half open: first is included, next is the day after the last one. For February
    // 2024 these are 2024-02-01 and 2024-03-01, so "<=" becomes "< 2024-03-01", which also takes
    // in a time late on 29 February, where "<= 2024-02-29" would lose it.
    const Value first = IsoDate(d.first), next = IsoDate(d.next);
    switch (comm) {
        case TSQLComm::scBig:
            return compare(join, column, TSQLComm::scBigEqual, next);
        case TSQLComm::scBigEqual:
            return compare(join, column, TSQLComm::scBigEqual, first);
        case TSQLComm::scSmall:
            return compare(join, column, TSQLComm::scSmall, first);
        case TSQLComm::scSmallEqual:
            return compare(join, column, TSQLComm::scSmall, next);
        default:
            return Condition{join, column + " >= ? AND " + column + " < ?", {first, next}};
    }
}

}  // namespace

// An empty condition means the field does not narrow the query: no field, a field that is not
// plain data, no text, or an ignored operation. Text that cannot be read as a number for a number
// column throws std::invalid_argument instead, so that a typing mistake does not silently select
// everything.
Condition FieldCondition(const FieldDef* field, const TSQLScript& script, std::string_view text) {
    if (!field || field->kind != FieldKind::Data || text.empty()) return {};
    if (script.Operation == TSQLOperation::soIgnore) return {};
    const Join join = script.Operation == TSQLOperation::soOR ? Join::Or : Join::And;
    const std::string column = field->originName.empty() ? field->name : field->originName;
    // A date column whose text ParseQueryDate cannot read is not refused here; it falls through to
    // the type tests below.
    if (field->type == FieldType::Date || field->type == FieldType::DateTime) {
        if (const auto d = ParseQueryDate(text))
            return dateCondition(join, column, script.Command, *d);
    }
    if (isTextType(field->type)) {
        // A date or time column is matched by its text (PostgreSQL has no LIKE on dates).
        const bool dated = field->type == FieldType::Date || field->type == FieldType::Time ||
                           field->type == FieldType::DateTime;
        const std::string matched = dated && script.Command == TSQLComm::scLIKE
                                        ? "CAST(" + column + " AS VARCHAR)"
                                        : column;
        return compare(join, matched, script.Command, std::string(text));
    }
    if (isNumberType(field->type)) {
        // The text is converted to the column's own type before it is bound. A LIKE on the result
        // is turned into "=" by compare.
        const auto v = fromText(field->type, text);
        if (!v) throw std::invalid_argument("'" + std::string(text) + "' is not a number");
        return compare(join, column, script.Command, *v);
    }
    return {};
}

// Empty pieces are dropped, so "A;;B;" gives A and B. Master and link fields are paired by their
// position in the result, so an empty piece does not hold a place. Spaces are kept as part of a
// name.
std::vector<std::string> SplitFieldList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const auto semi = list.find(';', start);
        const auto end = semi == std::string_view::npos ? list.size() : semi;
        if (end > start) out.emplace_back(list.substr(start, end - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return out;
}

std::string NormaliseFieldList(std::string_view list) {
    std::string out;
    for (const std::string& n : SplitFieldList(list)) out += (out.empty() ? "" : ";") + n;
    return out;
}

// --- TCoreDataLink

TCoreDataLink::~TCoreDataLink() { SetCore(nullptr); }

// core_ is not set here: AddLink and RemoveLink change it together with the core's list, so the
// two sides stay in agreement.
void TCoreDataLink::SetCore(THCustomCore* core) {
    if (core == core_) return;
    if (core_) core_->RemoveLink(this);
    if (core) core->AddLink(this);
}

// --- THCustomCore

THCustomCore::THCustomCore(std::string name) : name_(std::move(name)) {}

// Everything that points back at this core is cut loose first: details lose their master, the
// master forgets this detail, and links lose their core. Observers are told from a copy of the
// list, since CoreGone may lead them to remove themselves.
THCustomCore::~THCustomCore() {
    for (THCustomCore* d : std::vector(details_)) d->master_ = nullptr;
    if (master_) std::erase(master_->details_, this);
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) (*it)->core_ = nullptr;
    links_.clear();
    for (auto* o : std::vector(observers_)) o->CoreGone(this);
}

// Setting the same text again leaves an open record set as it is. A different text closes it
// first, so rows of the old statement are not shown under the new one.
void THCustomCore::SetSQL(const std::string& sql) {
    if (sql == sql_) return;
    Close();
    sql_ = sql;
    SQLChanged();
}

void THCustomCore::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void THCustomCore::SetMaster(THCustomCore* master) {
    if (master == master_) return;
    // Walks up from the new master. Save, Delete and Cancel recurse through the details, and a
    // cycle would make them run without end.
    for (THCustomCore* m = master; m; m = m->master_) {
        if (m == this) throw std::invalid_argument("a core cannot be its own master");
    }
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_ && std::find(master_->details_.begin(), master_->details_.end(), this) ==
                       master_->details_.end()) {
        master_->details_.push_back(this);
    }
    if (THrQuery* q = DataSet()) q->SetMaster(master_ ? master_->DataSet() : nullptr);
    // Forgets that the details' key was already loaded. Otherwise a new master whose key happens
    // to equal the old one would be taken for no change by resyncDetails.
    resynced_ = false;
}

void THCustomCore::SetRoleRights(std::optional<std::uint8_t> rights) {
    rights_ = rights;
    if (THrQuery* q = DataSet()) q->SetRights(rights);
    NotifyRoleChange();
}

void THCustomCore::NotifyRoleChange() {
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnRoleChange) l->OnRoleChange();
    }
    for (auto* o : std::vector(observers_)) o->CoreRoleChanged();
}

// A link belongs to one core at a time: it is taken out of its former core's list before it enters
// this one, and adding it twice has no effect.
void THCustomCore::AddLink(TCoreDataLink* link) {
    if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
    if (link->core_ && link->core_ != this) link->core_->RemoveLink(link);
    links_.push_back(link);
    link->core_ = this;
}

void THCustomCore::RemoveLink(TCoreDataLink* link) {
    if (!link) return;
    std::erase(links_, link);
    if (link->core_ == this) link->core_ = nullptr;
}

// Moves this core's observation from the old query to the current one, then tells links before
// observers. They are told even when the query is the same object as before.
void THCustomCore::dataSourceChanged() {
    THrQuery* q = DataSet();
    if (watched_ != q) {
        if (watched_) watched_->RemoveObserver(this);
        watched_ = q;
        if (watched_) watched_->AddObserver(this);
    }
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnDataSourceChange) l->OnDataSourceChange(q);
    }
    for (auto* o : std::vector(observers_)) o->CoreDataSourceChanged(q);
}

void THCustomCore::unwatch() {
    if (watched_) watched_->RemoveObserver(this);
    watched_ = nullptr;
}

void THCustomCore::AddObserver(components::INavCoreObserver* o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void THCustomCore::RemoveObserver(components::INavCoreObserver* o) { std::erase(observers_, o); }

// Looks only at the cores above, not at this one's own count. The topmost core being saved
// therefore gets false and applies, while those below it get true and wait.
bool THCustomCore::SavingWithMaster() const {
    for (const THCustomCore* m = master_; m; m = m->master_) {
        if (m->saving_) return true;
    }
    return false;
}

// A detail follows its master's current record: the link fields equal the master fields.
void THCustomCore::ResyncLink(THCustomCore& master) {
    THrQuery* q = DataSet();
    THrQuery* m = master.DataSet();
    if (!q || !m || !m->Active() || masterFields_.empty() || linkFields_.empty()) return;
    const auto masterFields = SplitFieldList(masterFields_);
    const auto linkFields = SplitFieldList(linkFields_);
    std::vector<Condition> conditions;
    std::vector<Value> key;
    bool nullKey = false;
    // Fields are paired by position: masters "A;B" with links "X;Y" give X = A's value and Y = B's
    // value. Surplus names in the longer list are ignored, but a master field that the query lacks
    // throws before anything is closed.
    for (std::size_t i = 0; i < masterFields.size() && i < linkFields.size(); ++i) {
        const int f = m->FieldIndex(masterFields[i]);
        if (f < 0)
            throw std::invalid_argument("master field " + masterFields[i] + " is not in " +
                                        master.Name());
        // In Browse a negative record number means there is no current record, so the key is null.
        // In other states, such as an insert, the value is read from the record being edited.
        const Value v =
            m->RecNo() < 0 && m->State() == DataSetState::Browse ? Value{} : m->FieldValue(f);
        key.push_back(v);
        if (isNull(v)) nullKey = true;
        conditions.push_back(compare(Join::And, linkFields[i], TSQLComm::scEqual, v));
    }
    // A master without a key has no details (not "= NULL", which is no SQL at all here).
    if (nullKey) conditions = {Condition{Join::And, "1=0", {}}};
    // The handler runs after the null key has been replaced by "1=0" and before the conditions are
    // stored and the rows reopened.
    if (OnResyncLink) OnResyncLink(*this, conditions);
    Close();
    linkConditions_ = std::move(conditions);
    applyFilter();
    resyncedKey_ = key;
    resynced_ = true;
    q->Open();
    setState(CoreState::Browsing);
}

// The query's conditions are combined into one before they join the link's, so an OR among them
// stays within its own group: link M = 5 with a query for P or Q selects only rows of M = 5 that
// meet P or Q.
void THCustomCore::applyFilter() {
    if (THrQuery* q = DataSet()) {
        std::vector<Condition> all = linkConditions_;
        all.push_back(combine(queryConditions_));
        q->SetFilter(combine(all), queryLines_);
    }
}

// Called whenever the master's data changes, so it must be cheap when the key does not. It
// computes each detail's key as ResyncLink does, except that a missing master field counts as null
// here and does not throw by itself.
void THCustomCore::resyncDetails() {
    THrQuery* m = DataSet();
    if (!m || !m->Active()) return;
    for (THCustomCore* d : std::vector(details_)) {
        THrQuery* q = d->DataSet();
        if (!q || q->UpdatesPending()) continue;  // never drop a detail's unsaved changes
        std::vector<Value> key;
        for (const std::string& f : SplitFieldList(d->masterFields_)) {
            const int i = m->FieldIndex(f);
            key.push_back(i < 0 || (m->RecNo() < 0 && m->State() == DataSetState::Browse)
                              ? Value{}
                              : m->FieldValue(i));
        }
        // Moving between two master records with the same key values, say 7 and 7, leaves the
        // detail open at its place. Only a different key, or a detail not loaded since its master
        // was set, runs the query again.
        if (d->resynced_ && key == d->resyncedKey_) continue;
        d->ResyncLink(*this);
    }
}

void THCustomCore::DataSetChanged() { resyncDetails(); }

void THCustomCore::EditingStateChanged() {}

void THCustomCore::DataSourceGone(components::INavDataSource* source) {
    if (source == watched_) DataSetGone(watched_);
}

// With an active master and both field lists set, the rows are opened by ResyncLink, which builds
// the key conditions first. Otherwise the stored filter is applied as it stands. The core's own
// details follow once its rows are there.
void THCustomCore::Open() {
    THrQuery* q = DataSet();
    if (!q) return;
    if (master_ && master_->Active() && !masterFields_.empty() && !linkFields_.empty()) {
        ResyncLink(*master_);
    } else {
        applyFilter();
        q->Open();
    }
    setState(CoreState::Browsing);
    resyncDetails();
}

void THCustomCore::Close() {
    if (THrQuery* q = DataSet()) q->Close();
    setState(CoreState::Inactive);
}

namespace {

// A count and not a flag, since saves and deletes can nest. The destructor lowers it also when an
// exception leaves the method, otherwise every later apply of the details would keep waiting.
struct Counter {
    explicit Counter(int& n) : n_(n) { ++n_; }
    ~Counter() { --n_; }
    int& n_;
};

}  // namespace

void THCustomCore::Save() {
    Counter saving(saving_);  // the details' changes wait for this core's apply
    // Each detail posts its open record and runs its events here, but its ApplyUpdates returns at
    // once because this core's count is raised. All changes then go out together in this core's
    // ApplyUpdates.
    for (THCustomCore* d : std::vector(details_)) d->Save();
    if (!Active()) return;
    if (OnBeforeSave) OnBeforeSave(*this);
    const DataSetState s = DataSet()->State();
    // ApplyUpdates works from the log of posted changes, so a record still being edited must be
    // posted first.
    if (s == DataSetState::Edit || s == DataSetState::Insert) PostRecord();
    ApplyUpdates();
    if (OnAfterSave) OnAfterSave(*this);
    UpdatesDone();
}

// The details' deletes wait for this core's apply (the saving count), which runs them first.
void THCustomCore::Delete() {
    Counter deleting(saving_);
    for (THCustomCore* d : std::vector(details_)) d->DeleteAll();
    if (!Active()) return;
    if (OnBeforeDelete) OnBeforeDelete(*this);
    DataSet()->Delete();
    ApplyUpdates();
    if (OnAfterDelete) OnAfterDelete(*this);
    UpdatesDone();
    setState(CoreState::Browsing);
}

// Works depth first like Delete, but removes all the rows of this core. For a detail these are the
// rows loaded for the master's current record.
void THCustomCore::DeleteAll() {
    Counter deleting(saving_);
    for (THCustomCore* d : std::vector(details_)) d->DeleteAll();
    if (!Active()) return;
    if (OnBeforeDelete) OnBeforeDelete(*this);
    DataSet()->DeleteAll();
    ApplyUpdates();
    if (OnAfterDelete) OnAfterDelete(*this);
    UpdatesDone();
    setState(CoreState::Browsing);
}

// Details give up their changes before their master does. The record being edited is cancelled
// first, then CancelUpdates drops the changes already posted.
void THCustomCore::Cancel() {
    for (THCustomCore* d : std::vector(details_)) d->Cancel();
    if (OnBeforeCancel) OnBeforeCancel(*this);
    if (Active()) DataSet()->Cancel();
    CancelUpdates();
    if (OnAfterCancel) OnAfterCancel(*this);
    if (Active()) setState(CoreState::Browsing);
}

// After a failure: the failure is what the caller hears of, not a rollback's own trouble.
void THCustomCore::rollbackQuietly() {
    try {
        Rollback();
    } catch (const std::exception&) {
    }
}

// An exception from Save, the commit or either of the first two events rolls back and is passed on
// unchanged. OnDoneTransactSave runs after the commit and outside the try, so an exception from it
// no longer undoes anything.
void THCustomCore::TransactSave() {
    StartTransaction();
    try {
        if (OnBeforeTransactSave) OnBeforeTransactSave(*this);
        Save();
        if (OnAfterTransactSave) OnAfterTransactSave(*this);
        Commit();
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    if (OnDoneTransactSave) OnDoneTransactSave(*this);
}

void THCustomCore::TransactDelete() {
    StartTransaction();
    try {
        if (OnBeforeTransactDelete) OnBeforeTransactDelete(*this);
        Delete();
        if (OnAfterTransactDelete) OnAfterTransactDelete(*this);
        Commit();
    } catch (...) {
        rollbackQuietly();
        throw;
    }
    if (OnDoneTransactDelete) OnDoneTransactDelete(*this);
}

// Starts no transaction of its own. The changes are dropped in memory first, then a transaction
// that may be open is rolled back.
void THCustomCore::TransactCancel() {
    if (OnBeforeTransactCancel) OnBeforeTransactCancel(*this);
    Cancel();
    if (OnAfterTransactCancel) OnAfterTransactCancel(*this);
    Rollback();
    if (OnDoneTransactCancel) OnDoneTransactCancel(*this);
}

void THCustomCore::First() { DataSet()->First(); }
void THCustomCore::Prior() { DataSet()->Prior(); }
void THCustomCore::Next() { DataSet()->Next(); }
void THCustomCore::Last() { DataSet()->Last(); }

void THCustomCore::Insert() {
    THrQuery* q = DataSet();
    // The new record must exist before the key values can be written into it below.
    q->Insert();
    // A new detail record belongs to the master's current record.
    if (master_ && master_->DataSet() && master_->DataSet()->Active() &&
        state_ != CoreState::Query) {
        const auto masterFields = SplitFieldList(masterFields_);
        const auto linkFields = SplitFieldList(linkFields_);
        THrQuery* m = master_->DataSet();
        std::vector<std::pair<std::string, std::string>> link;
        for (std::size_t i = 0; i < masterFields.size() && i < linkFields.size(); ++i) {
            link.emplace_back(masterFields[i], linkFields[i]);
            const int mf = m->FieldIndex(masterFields[i]);
            const int lf = q->FieldIndex(linkFields[i]);
            // The value is copied only when both fields exist and the master has a current record.
            // The pair of names is handed to SetMasterLink in any case.
            if (mf >= 0 && lf >= 0 && m->RecNo() >= 0) q->SetFieldValue(lf, m->FieldValue(mf));
        }
        q->SetMasterLink(std::move(link));
    }
    setState(CoreState::Inserting);
}

void THCustomCore::Edit() {
    DataSet()->Edit();
    setState(CoreState::Editing);
}

// The links check their data before the post: an exception from OnCheckData leaves the record
// unposted and the state unchanged.
void THCustomCore::PostRecord() {
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnCheckData) l->OnCheckData();
    }
    DataSet()->Post();
    setState(CoreState::Browsing);
}

void THCustomCore::QueryBegin() {
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnQueryBegin) l->OnQueryBegin();
    }
    if (THrQuery* q = DataSet()) q->SetQueryState(true);
    setState(CoreState::Query);
}

void THCustomCore::QueryEnd() {
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnQueryEnd) l->OnQueryEnd();
    }
    if (THrQuery* q = DataSet()) q->SetQueryState(false);
    setState(Active() ? CoreState::Browsing : CoreState::Inactive);
}

void THCustomCore::RemainNotice(int kind) {
    for (TCoreDataLink* l : std::vector(links_)) {
        if (l->OnRemain) l->OnRemain(kind);
    }
}

// Links without a script or with an empty condition add nothing, so when no field was filled in
// the query has no conditions and selects all rows the master link allows.
components::NavQuery THCustomCore::BuildQuery() {
    components::NavQuery query;
    for (TCoreDataLink* l : std::vector(links_)) {
        if (!l->OnSQLScript) continue;
        Condition c = l->OnSQLScript();
        if (!c.empty()) query.conditions.push_back(std::move(c));
    }
    return query;
}

// Replaces the former conditions and lines as a whole and leaves the core closed; the caller opens
// it. They stay in force over later closes and opens until the next call.
void THCustomCore::SetQuery(const components::NavQuery& query) {
    Close();
    queryConditions_ = query.conditions;
    queryLines_ = query.lines;
    applyFilter();
}

// --- THrCore

THrCore::THrCore(std::string name) : THCustomCore(std::move(name)) {
    // This has to wait for this constructor: in the base class's constructor the virtual DataSet()
    // would not yet reach this class, so there would be no query to watch.
    configure(own_);
    dataSourceChanged();
}

// Stops observing here and not in the base destructor, because own_ is a member of this class and
// is already destroyed when the base destructor runs.
THrCore::~THrCore() { unwatch(); }

// Brings a query in line with all of the core's settings. Open runs it again each time, which also
// picks up a master whose data set was exchanged in the meantime.
void THrCore::configure(THrQuery& q) {
    q.SetRemoteServer(server_);
    q.SetSQL(SQL());
    q.SetPacketRecords(packetRecords_);
    q.SetRights(Rights());
    q.SetMaster(Master() ? Master()->DataSet() : nullptr);
}

// A null query means a return to the core's own one. The query given up loses its master, so that
// it no longer counts among that master's details.
void THrCore::SetDataSet(THrQuery* query) {
    THrQuery* next = query ? query : &own_;
    if (next == dataSet_) return;
    dataSet_->SetMaster(nullptr);
    dataSet_ = next;
    configure(*dataSet_);
    dataSourceChanged();
}

void THrCore::DataSetGone(THrQuery* query) {
    if (query != dataSet_ || query == &own_) return;
    dataSet_ = &own_;  // the query going away is not touched again
    configure(own_);
    dataSourceChanged();
}

void THrCore::SetRemoteServer(Connection* server) {
    if (server == server_) return;
    server_ = server;
    dataSet_->SetRemoteServer(server);
    if (!dataSet_->Active()) setState(CoreState::Inactive);
}

void THrCore::SetPacketRecords(int n) {
    packetRecords_ = n;
    dataSet_->SetPacketRecords(n);
}

void THrCore::SQLChanged() { dataSet_->SetSQL(SQL()); }

void THrCore::Open() {
    configure(*dataSet_);
    THCustomCore::Open();
}

void THrCore::Close() { THCustomCore::Close(); }

// Walks the queries below this one with a list instead of recursion and stops at the first with a
// logged change. A record that is open but not posted is covered by UpdatesPending, not here.
bool THrCore::treePending() {
    std::vector<THrQuery*> todo{dataSet_};
    while (!todo.empty()) {
        THrQuery* q = todo.back();
        todo.pop_back();
        if (q->ChangeCount() > 0) return true;
        todo.insert(todo.end(), q->Details().begin(), q->Details().end());
    }
    return false;
}

bool THrCore::UpdatesPending() {
    if (dataSet_->UpdatesPending() || treePending()) return true;
    for (THCustomCore* d : Details()) {
        if (d->UpdatesPending()) return true;
    }
    return false;
}

// A transaction that is already open is joined, and Commit then ends that one.
void THrCore::StartTransaction() {
    if (server_ && !server_->inTransaction()) server_->begin();
}

void THrCore::Commit() {
    if (!server_ || !server_->inTransaction()) return;
    try {
        server_->commit();
    } catch (const DbError& e) {
        // When the outcome of the commit is not known, the query is told so and its log is not
        // merged. The exception still reaches the caller.
        if (e.kind() == ErrorKind::CommitUnknown) dataSet_->MarkCommitUnknown();
        throw;
    }
    // Until the commit has succeeded, the applied changes stay in the log. Merging earlier would
    // lose them if the transaction were rolled back.
    if (awaitingCommit_) dataSet_->MergeChangeLog();
    awaitingCommit_ = false;
}

void THrCore::Rollback() {
    // Cleared before the rollback, so that even if that throws, a later commit does not merge
    // changes that never reached the database.
    awaitingCommit_ = false;
    if (server_ && server_->inTransaction()) server_->rollback();
}

void THrCore::ApplyUpdates() {
    if (SavingWithMaster()) return;  // the master applies this core's changes in order
    if (!treePending()) {
        applied_ = false;
        return;
    }
    if (!server_) throw DbError(ErrorKind::CantOpen, "no connection");
    const ReconcileHandler handler = [this](const ReconcileInfo& info) {
        if (ShowMessage) ShowMessage(info.message);
        if (OnReconcileError) OnReconcileError(info);
    };
    // Never record by record outside a transaction: all of the log or none of it.
    std::optional<Transaction> own;
    // Begins a transaction only when none is open. On any exception before its commit, including
    // the ApplyError below, its destructor rolls back what was written.
    if (!server_->inTransaction()) own.emplace(*server_);
    int failed = 0;
    try {
        failed = dataSet_->ApplyAll(-1, handler);
    } catch (const DbError& e) {
        if (e.kind() != ErrorKind::ConnectionLost) throw;
        if (ShowMessage) ShowMessage(texts::applyFailed(Name()));
        throw;
    }
    // Raised only: whoever catches it shows it, so it is seen once.
    if (failed > 0) throw ApplyError(texts::applyFailed(Name()));
    if (own) {
        try {
            own->commit();
        } catch (const DbError& e) {
            if (e.kind() == ErrorKind::CommitUnknown) dataSet_->MarkCommitUnknown();
            throw;
        }
        dataSet_->MergeChangeLog();
    } else {
        // The transaction belongs to the caller, so the log is kept and Commit merges it.
        awaitingCommit_ = true;
    }
    applied_ = true;
}

void THrCore::CancelUpdates() {
    if (dataSet_->Active() && UpdatesPending()) dataSet_->CancelAll();
    applied_ = false;
}

void THrCore::TransactSave() {
    THCustomCore::TransactSave();
    // During Save the details' UpdatesDone ran before the master had applied anything. They are
    // told again now that their changes are committed; after a failure this is not reached.
    for (THCustomCore* d : Details()) d->UpdatesDone();
}

}  // namespace zuli::data
