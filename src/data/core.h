#pragma once
// The data core: THCustomCore (links, master and details, the navigator's operations, saves and
// transactions in the order of their events) and THrCore, the core over a connection with its
// own data set "DataSet".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/navigator_core.h"
#include "data/condition.h"
#include "data/dataset.h"

namespace zuli::data {

class THCustomCore;

// How a control's field takes part in a query by form.
struct TSQLScript {
    TSQLOperation Operation = TSQLOperation::soAND;
    TSQLComm Command = TSQLComm::scLIKE;
};

// The condition of a field for the text a user typed: the column is the field's origin name
// (else its name), the text is bound. Empty for no field, a calculated or lookup field, empty
// text, soIgnore, and types that take no condition. A date field's ROC or ISO date text is
// bound as the ISO dates of the days it names. Throws std::invalid_argument for a number field
// whose text is no number and a date that names no real day.
Condition FieldCondition(const FieldDef* field, const TSQLScript& script, std::string_view text);

// "A;;B;" -> "A;B"
std::string NormaliseFieldList(std::string_view list);
std::vector<std::string> SplitFieldList(std::string_view list);

enum class CoreState : std::uint8_t {
    Inactive = 0,
    Inserting = 1,
    Editing = 2,
    Browsing = 3,
    Query = 4
};

// A control's tie to a core: registered while set, unregistered when it goes. Every callback is
// optional.
class TCoreDataLink {
  public:
    TCoreDataLink() = default;
    explicit TCoreDataLink(THCustomCore* core) { SetCore(core); }
    ~TCoreDataLink();
    TCoreDataLink(const TCoreDataLink&) = delete;
    TCoreDataLink& operator=(const TCoreDataLink&) = delete;

    THCustomCore* Core() const { return core_; }
    void SetCore(THCustomCore* core);

    std::function<void(THrQuery* dataSource)> OnDataSourceChange;
    std::function<void()> OnRoleChange;
    std::function<void()> OnQueryEnd;
    std::function<void()> OnQueryBegin;
    // The control's condition for a query by form (column, comparison, bound value).
    std::function<Condition()> OnSQLScript;
    std::function<void()> OnCheckData;  // throws to stop the post
    std::function<void(int kind)> OnRemain;

  private:
    friend class THCustomCore;
    THCustomCore* core_ = nullptr;
};

class THCustomCore : public components::INavCore, private components::INavDataObserver {
  public:
    using THCoreEvent = std::function<void(THCustomCore& sender)>;
    using TSQLScriptEvent =
        std::function<void(THCustomCore& sender, std::vector<Condition>& conditions)>;

    explicit THCustomCore(std::string name);
    virtual ~THCustomCore();
    THCustomCore(const THCustomCore&) = delete;
    THCustomCore& operator=(const THCustomCore&) = delete;

    const std::string& Name() const { return name_; }
    virtual THrQuery* DataSet() = 0;

    const std::string& SQL() const { return sql_; }
    void SetSQL(const std::string& sql);
    bool Active() { return DataSet() && DataSet()->Active(); }
    void SetActive(bool active);

    THCustomCore* Master() const { return master_; }
    void SetMaster(THCustomCore* master);  // not itself, no cycle
    const std::vector<THCustomCore*>& Details() const { return details_; }
    const std::string& MasterFields() const { return masterFields_; }
    void SetMasterFields(std::string_view list) { masterFields_ = NormaliseFieldList(list); }
    const std::string& LinkFields() const { return linkFields_; }
    void SetLinkFields(std::string_view list) { linkFields_ = NormaliseFieldList(list); }

    // The user manager's role: none when no user manager is attached (nothing is checked).
    // Called by the role's observer; the links hear of it.
    void SetRoleRights(std::optional<std::uint8_t> rights);
    void NotifyRoleChange();

    void AddLink(TCoreDataLink* link);
    void RemoveLink(TCoreDataLink* link);
    const std::vector<TCoreDataLink*>& Links() const { return links_; }

    CoreState State() const { return state_; }

    THCoreEvent OnBeforeSave, OnAfterSave, OnBeforeDelete, OnAfterDelete, OnBeforeCancel,
        OnAfterCancel, OnBeforeTransactSave, OnAfterTransactSave, OnDoneTransactSave,
        OnBeforeTransactDelete, OnAfterTransactDelete, OnDoneTransactDelete, OnBeforeTransactCancel,
        OnAfterTransactCancel, OnDoneTransactCancel;
    TSQLScriptEvent OnSelectRecord;  // kept as a hook; nothing calls it
    TSQLScriptEvent OnResyncLink;    // extra conditions of a detail's resync

    // --- the virtual operations, in their order
    virtual void SQLChanged() {}
    virtual void ResyncLink(THCustomCore& master);
    virtual void Open();
    virtual void Close();
    virtual void DeleteAll();
    void Save() override;
    void Delete() override;
    void Cancel() override;
    bool UpdatesPending() override { return false; }
    virtual void StartTransaction() {}
    virtual void Commit() {}
    virtual void Rollback() {}
    virtual void ApplyUpdates() {}
    virtual void CancelUpdates() {}
    virtual void UpdatesDone() {}
    void TransactSave() override;
    void TransactDelete() override;
    void TransactCancel() override;

    // --- the navigator's interface
    components::INavDataSource* DataSource() override { return DataSet(); }
    bool HasMaster() const override { return master_ != nullptr; }
    std::optional<std::uint8_t> Rights() const override { return rights_; }
    void First() override;
    void Prior() override;
    void Next() override;
    void Last() override;
    void Insert() override;
    void Edit() override;
    void PostRecord() override;
    void QueryBegin() override;
    void QueryEnd() override;
    void RemainNotice(int kind) override;
    components::NavQuery BuildQuery() override;
    void SetQuery(const components::NavQuery& query) override;
    void AddObserver(components::INavCoreObserver* observer) override;
    void RemoveObserver(components::INavCoreObserver* observer) override;

  protected:
    // True while a master of this core is inside Save, Delete or DeleteAll: this core's changes
    // then go with the master's apply, in dependency order.
    bool SavingWithMaster() const;
    void setState(CoreState s) { state_ = s; }
    void dataSourceChanged();
    void unwatch();
    // The data set's narrowing: a detail's link to its master and the query by form.
    void applyFilter();

  private:
    void DataSetChanged() override;
    void EditingStateChanged() override;
    void ActiveChanged() override {}
    void DataSourceGone(components::INavDataSource* source) override;
    // A data set given to the core goes away before the core.
    virtual void DataSetGone(THrQuery*) {}
    void resyncDetails();
    void rollbackQuietly();

    std::string name_;
    std::string sql_;
    THCustomCore* master_ = nullptr;
    std::vector<THCustomCore*> details_;
    std::string masterFields_, linkFields_;
    std::vector<TCoreDataLink*> links_;
    std::vector<components::INavCoreObserver*> observers_;
    std::optional<std::uint8_t> rights_;
    CoreState state_ = CoreState::Inactive;
    int saving_ = 0;
    std::vector<Condition> linkConditions_, queryConditions_;
    std::vector<std::string> queryLines_;
    std::vector<Value> resyncedKey_;
    bool resynced_ = false;
    THrQuery* watched_ = nullptr;
};

// The core over a connection.
class THrCore : public THCustomCore {
  public:
    explicit THrCore(std::string name);
    ~THrCore() override;

    THrQuery* DataSet() override { return dataSet_; }
    // None: the own query "DataSet" (also when the one given goes away).
    void SetDataSet(THrQuery* query);
    THrQuery& OwnDataSet() { return own_; }

    Connection* RemoteServer() const { return server_; }
    void SetRemoteServer(Connection* server);
    const std::string& ProviderName() const { return providerName_; }
    void SetProviderName(std::string name) { providerName_ = std::move(name); }
    int PacketRecords() const { return packetRecords_; }
    void SetPacketRecords(int n);
    bool Applied() const { return applied_; }

    // Hears every refused record after the core's own handler made its message.
    ReconcileHandler OnReconcileError;
    // Where the core's own handler shows its messages (an error box in a window).
    std::function<void(const std::string& message)> ShowMessage;

    void SQLChanged() override;
    void Open() override;
    void Close() override;
    bool UpdatesPending() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    void ApplyUpdates() override;
    void CancelUpdates() override;
    void UpdatesDone() override { applied_ = false; }
    void TransactSave() override;

  private:
    void DataSetGone(THrQuery* query) override;
    void configure(THrQuery& q);
    bool treePending();

    THrQuery own_{"DataSet"};
    THrQuery* dataSet_ = &own_;
    Connection* server_ = nullptr;
    std::string providerName_;
    int packetRecords_ = 5;
    bool applied_ = false;
    bool awaitingCommit_ = false;  // applied inside a transaction that is not committed yet
};

}  // namespace zuli::data
