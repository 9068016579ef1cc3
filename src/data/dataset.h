#pragma once
// THrQuery: the data set of a core. It holds the rows fetched so far, a cursor, the states
// inactive/browse/edit/insert, the fields, and a change log of inserts, updates and deletes with
// their original values. Rows arrive PacketRecords at a time; nothing reaches the database until
// the change log is applied.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/navigator_core.h"
#include "data/condition.h"
#include "data/connection.h"
#include "data/errors.h"
#include "data/value.h"

namespace zuli::data {

enum class FieldKind : std::uint8_t { Data, Calculated, Lookup };

struct FieldDef {
    std::string name;
    std::string originName;   // the table's column, or empty
    std::string originTable;  // its table as SQL names it, or empty
    FieldType type = FieldType::Unknown;
    FieldKind kind = FieldKind::Data;
    std::string displayLabel = {};  // the heading a grid shows; empty: the name

    const std::string& DisplayLabel() const { return displayLabel.empty() ? name : displayLabel; }
};

enum class UpdateKind : std::uint8_t { Insert, Modify, Delete };

// A record the database refused, with the reconcile code and the message shown for it.
struct ReconcileInfo {
    UpdateKind kind;
    int code;  // 1 changed by another user, 9729 / 9996 duplicate key, 0 anything else
    std::string message;
    DbError error;
};
ReconcileInfo reconcile(UpdateKind kind, const DbError& error);
using ReconcileHandler = std::function<void(const ReconcileInfo&)>;

// The named parameters of an SQL text: ":NAME" outside quotes becomes "?", one per occurrence
// ("::" is a cast and stays). Quoted names are taken without their quotes.
struct ScannedSql {
    std::string sql;
    std::vector<std::string> names;  // per placeholder, in order
};
ScannedSql scanParams(std::string_view sql);

class THrQuery : public components::INavDataSource {
  public:
    using Event = std::function<void(THrQuery&)>;

    explicit THrQuery(std::string name = "DataSet");
    ~THrQuery();
    THrQuery(const THrQuery&) = delete;
    THrQuery& operator=(const THrQuery&) = delete;

    const std::string& Name() const { return name_; }

    // --- settings (each closes the data set when it changes what is read)
    Connection* RemoteServer() const { return connection_; }
    void SetRemoteServer(Connection* connection);
    const std::string& SQL() const { return sql_; }
    void SetSQL(const std::string& sql);
    int PacketRecords() const { return packetRecords_; }
    void SetPacketRecords(int n) { packetRecords_ = n; }  // 0 or less: every row at once
    // Fields (as the query names them) that identify a row; rows come in their order.
    void SetKeyFields(std::vector<std::string> keys);
    // The table the change log goes to; by default the origin table of the first field.
    void SetUpdateTable(std::string table) { updateTable_ = std::move(table); }
    std::string UpdateTable() const;
    // Narrowing of the SQL: a query by form's conditions and a detail's link to its master,
    // plus fixed developer lines. Takes effect on the next Open.
    void SetFilter(Condition conditions, std::vector<std::string> lines = {});
    // Values of ":NAME" parameters of the SQL.
    void SetParam(const std::string& name, Value value);
    // A field after the query's own, computed for each row by OnCalcFields and never written
    // to the database. Takes effect on the next Open.
    void AddCalculatedField(std::string name, FieldType type);
    // The heading shown for a field (by name, letter case ignored); kept across opens, so it
    // may be set before the fields exist.
    void SetDisplayLabel(std::string_view field, std::string label);

    // None: no user manager, nothing is checked. Query state: the blank record that holds
    // query conditions, which is never posted.
    void SetRights(std::optional<std::uint8_t> rights) { rights_ = rights; }
    std::optional<std::uint8_t> RightsByte() const { return rights_; }
    void SetQueryState(bool query) { queryState_ = query; }

    // --- master and detail queries: changes are applied master first, details' deletes first
    THrQuery* Master() const { return master_; }
    void SetMaster(THrQuery* master);
    const std::vector<THrQuery*>& Details() const { return details_; }
    // A detail's link: each master field with the link field that copies it. A value the
    // database makes for a new master record (a generated key) goes into the link fields of
    // the detail records inserted for it, in the same save.
    void SetMasterLink(std::vector<std::pair<std::string, std::string>> fields) {
        masterLink_ = std::move(fields);
    }

    // --- open and close
    void Open();  // the first packet
    void Close();
    bool Active() const override { return active_; }

    // --- fields of the current record (the edit buffer while editing or inserting)
    const std::vector<FieldDef>& Fields() const { return fields_; }
    int FieldIndex(std::string_view name) const;  // -1 when absent; letter case ignored
    const Value& FieldValue(int field) const;
    const Value& FieldValue(std::string_view name) const;
    void SetFieldValue(int field, Value value);
    void SetFieldValue(std::string_view name, Value value);
    std::string FieldText(int field) const { return toText(FieldValue(field)); }
    // Throws std::invalid_argument when the text does not fit the field's type.
    void SetFieldText(int field, std::string_view text);
    bool FieldIsNull(int field) const { return isNull(FieldValue(field)); }
    void ClearField(int field) { SetFieldValue(field, Value{}); }

    // --- cursor
    // The rows held: from the first row up to the packets loaded so far, or, after Last() on a
    // long result read by key fields, a window of its last 1,000 rows that grows by a packet
    // as Prior() passes its first row. RecNo counts within the rows held.
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    int RecNo() const { return cur_; }  // 0-based; -1 when empty
    // Counts the times the rows held were numbered anew: rows read in front of them, a row
    // posted or brought back among them, or other rows in their place (a list showing them
    // starts over).
    std::uint64_t RenumberCount() const { return renumbered_; }
    // False while rows before the first one held are not read: RecNo is no record number then.
    bool HoldsFirstRow() const { return !before_; }
    void First();
    void Prior();  // before the first row held, the packet before it
    void Next();   // past the last loaded row, the next packet
    // With key fields and no unsaved change, the last rows alone (keys descending, see
    // RecordCount); else the rest of the rows in one statement.
    void Last();
    bool Bof() const override { return bof_; }
    bool Eof() const override { return eof_; }
    bool CanFetchMore() const override { return active_ && more_; }
    void FetchMore() override;
    // A loaded row's value (the edit buffer for the current row while editing); for lists.
    const Value& RowValue(int row, int field) const;
    // To a loaded row, as a list's click moves there.
    void MoveToRow(int row);

    // --- changes
    components::DataSetState State() const override { return state_; }
    void Insert() override;
    void Edit();
    void Post();
    void Cancel() override;
    void Delete();
    // Every record, loaded or not. A detail of a master deletes by its link (rows never fetched
    // included); any other set fetches the rows it does not hold (one statement each way) and
    // deletes each row.
    void DeleteAll();
    bool Modified() const override { return modified_; }

    // --- change log
    int ChangeCount() const;
    bool UpdatesPending() const;  // change log not empty, or editing or inserting
    // Applies the change log of the tree of queries: the deletes from the details up, then
    // the inserts and updates from this query down. The caller holds the transaction. Stops
    // at the first refused record (reported to the handler); returns the count of refused
    // records. The log stays until MergeChangeLog.
    int ApplyAll(int maxErrors, const ReconcileHandler& onError);
    // After a commit: the log of the whole tree becomes the rows' new original values.
    void MergeChangeLog();
    // Drops every change of the tree: rows as fetched.
    void CancelAll();
    // A COMMIT whose outcome is not known: before the next apply, the log is checked against
    // the database and changes already there are dropped from it.
    void MarkCommitUnknown();
    bool CommitUnknown() const { return commitUnknown_; }

    // --- events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
        AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
        BeforeScroll, AfterScroll, OnNewRecord;
    Event OnApplyAllBefore, OnApplyAllAfter, OnCancelAllBefore, OnCancelAllAfter;
    Event OnStateChange, OnDataChange;
    // The calculated fields of a row: as it is fetched (before OnFilterRecord), when a record
    // is inserted, and whenever a data field of the edited record changes. They are null when
    // it starts; it may set calculated fields only.
    Event OnCalcFields;
    // The current record is about to be posted (by Post, or by a move or save that posts it):
    // the last moment to write into it, before the rights check and BeforePost.
    Event OnUpdateData;
    // A refused edit, post or delete, before the error goes on to the caller.
    std::function<void(THrQuery&, const std::exception&error)> OnEditError, OnPostError,
        OnDeleteError;
    // Rows as they are fetched: false leaves the row out.
    std::function<bool(const THrQuery&, const std::vector<Value>& row)> OnFilterRecord;

    // --- the navigator's view
    bool CanModify() const override { return active_ && !readOnly(); }
    std::vector<Value> RecordValues() const override;
    void SetRecordValues(const std::vector<Value>& values) override;
    void AddObserver(components::INavDataObserver* observer) override;
    void RemoveObserver(components::INavDataObserver* observer) override;

  private:
    enum class RowStatus : std::uint8_t { Unchanged, Inserted, Modified };
    struct Row {
        Row(std::vector<Value> v, std::vector<Value> o, RowStatus s)
            : values(std::move(v)), original(std::move(o)), status(s) {}
        std::vector<Value> values;
        std::vector<Value> original;
        RowStatus status = RowStatus::Unchanged;
        std::vector<Value> saved;     // as the database made it, applied and not yet committed
        std::vector<Value> linked;    // values with the master's new key, for one apply
        std::uint64_t id = 0;         // of an inserted row; its details refer to it
        std::uint64_t masterRow = 0;  // the master's row a detail row was inserted for
    };
    struct Deleted {
        std::vector<Value> original;
        int position;  // among the rows read, not counting inserted ones
    };
    struct SetDelete {  // a detail's delete of every row of its master
        Condition where;
    };

    bool readOnly() const { return connection_ && connection_->readOnly(); }
    Connection& conn() const;
    void checkRights(components::DataSetState moment) const;
    std::vector<std::size_t> updatableFields() const;
    std::string column(std::size_t field) const;
    Condition originalWhere(const std::vector<Value>& original) const;
    void runPacket(bool first);
    struct Read {
        std::int64_t count = 0;                // rows read, those OnFilterRecord left out too
        std::vector<Value> firstKey, lastKey;  // of the first and the last row read
    };
    Read readRows(PreparedStatement& st, const std::vector<Value>& params, bool describe,
                  std::vector<Row>& into);
    std::vector<Value> keyedParams(const std::vector<Value>& key, std::int64_t limit) const;
    PreparedStatement& packetStatement(std::unique_ptr<PreparedStatement>& st,
                                       const std::string& sql);
    void fetchRest();
    void fetchLastPacket();
    void fetchPrior(bool all);
    void reloadFirst();
    void deleteEveryRow();
    void setState(components::DataSetState s);
    void moveTo(int row);
    void moveAfterLoad(const std::function<void()>& load, bool toLast);
    void notifyData();
    void requireBrowse(const char* what) const;
    void doEdit();
    void doPost();
    void doDelete();
    int applyWrites(int maxErrors, const ReconcileHandler& onError);
    int applyDeletesTree(int maxErrors, const ReconcileHandler& onError);
    int applyWritesTree(int maxErrors, const ReconcileHandler& onError);
    void takeMasterValues(const THrQuery& master);
    std::uint64_t currentRowId() const;
    void clearApplyStatements();
    int applyDeletes(int maxErrors, const ReconcileHandler& onError);
    void dropAppliedAfterUnknownCommit();
    bool rowExists(const std::vector<Value>& values);
    std::vector<Value> boundParams() const;
    void calculate(std::vector<Value>& row);
    void labelField(FieldDef& field) const;

    std::string name_;
    Connection* connection_ = nullptr;
    std::string sql_;
    ScannedSql scanned_;
    std::vector<std::pair<std::string, Value>> params_;
    int packetRecords_ = 5;
    std::vector<std::string> keyFields_;
    std::string updateTable_;
    Condition filter_;
    std::vector<std::string> lines_;
    std::optional<std::uint8_t> rights_;
    bool queryState_ = false;
    THrQuery* master_ = nullptr;
    std::vector<THrQuery*> details_;
    std::vector<std::pair<std::string, std::string>> masterLink_;  // master field, link field

    bool active_ = false;
    components::DataSetState state_ = components::DataSetState::Inactive;
    std::vector<FieldDef> fields_;
    std::vector<FieldDef> calculated_;
    std::vector<std::pair<std::string, std::string>> displayLabels_;  // field, heading
    std::vector<Value>* calcRow_ = nullptr;  // the row OnCalcFields is filling
    std::vector<Row> rows_;
    std::vector<Deleted> deleted_;
    std::vector<SetDelete> setDeletes_;
    int cur_ = -1;
    bool bof_ = true, eof_ = true;
    std::vector<Value> buffer_;
    int insertAt_ = -1;
    std::uint64_t lastRowId_ = 0, insertId_ = 0, insertMaster_ = 0;
    bool modified_ = false;
    bool commitUnknown_ = false;

    // Packets: keyset when key fields are set and the SQL has no tail of its own, else offset.
    std::unique_ptr<PreparedStatement> firstPacket_, nextPacket_;
    // Keyset from the end (keys descending): the last rows, and the rows before those held.
    std::string lastSql_, priorSql_;
    std::unique_ptr<PreparedStatement> lastPacket_, priorPacket_;
    std::vector<Value> baseValues_;
    std::size_t keyAt_ = 0;  // where a key's values go among baseValues_
    std::vector<int> keyIndex_;
    std::vector<Value> lastKey_, firstKey_;  // of the last and the first row held, as read
    std::int64_t fetched_ = 0;
    bool more_ = false;    // rows after the last one held
    bool before_ = false;  // rows before the first one held
    bool keyset_ = false;
    bool paged_ = false;
    bool wrapped_ = false;  // the SQL read as a sub-select
    std::uint64_t renumbered_ = 0;

    std::vector<components::INavDataObserver*> observers_;
    // Statements of one apply, prepared once for every row that takes them.
    std::map<std::string, std::unique_ptr<PreparedStatement>> applyStatements_;
    PreparedStatement& prepared(const std::string& sql);
    std::int64_t run(const std::string& sql, const std::vector<Value>& values);
};

}  // namespace zuli::data
