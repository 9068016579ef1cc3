#pragma once
// What the record navigator needs of a data core and of the data source it follows. The data
// framework's core and data sources implement these; a navigator without a core reaches neither.
//
// Both sides tell their observers when they go away, so that a navigator never keeps a pointer to
// a freed core or data source.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "components/navigator_types.h"

namespace zuli::components {

// A field value as copied from one record into a new one.
using NavValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// How a control's condition joins the others: every AND condition must hold, and the OR
// conditions together form one group of which one must hold.
enum class NavJoin : std::uint8_t { And, Or };

// One condition of a query by form: SQL text with "?" for each bound value, and the values in
// order. The text names only columns the program set; what a user typed is among the values.
struct NavCondition {
    NavJoin join = NavJoin::And;
    std::string text;
    std::vector<NavValue> values;
    bool empty() const { return text.empty(); }
};

// What a query run hands to the core: the controls' conditions and the navigator's own fixed
// lines (developer text, appended after the conditions as written).
struct NavQuery {
    std::vector<NavCondition> conditions;
    std::vector<std::string> lines;
};

class INavDataSource;
class INavCore;

// Told by a data source about its data set.
class INavDataObserver {
  public:
    virtual void DataSetChanged() = 0;       // the record or its data changed
    virtual void EditingStateChanged() = 0;  // the data set entered or left edit/insert
    virtual void ActiveChanged() = 0;        // the data set was opened or closed
    virtual void DataSourceGone(INavDataSource* source) = 0;

  protected:
    ~INavDataObserver() = default;
};

class INavDataSource {
  public:
    virtual bool Active() const = 0;  // the data set is open
    virtual DataSetState State() const = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual bool CanModify() const = 0;
    virtual bool Modified() const = 0;  // the current record holds unsaved changes

    // All fields of the current record, in field order.
    virtual std::vector<NavValue> RecordValues() const = 0;
    virtual void SetRecordValues(const std::vector<NavValue>& values) = 0;

    // The data set itself: a blank record (for query conditions) and cancelling it.
    virtual void Insert() = 0;
    virtual void Cancel() = 0;

    // Records come in packets: whether more wait beyond the last loaded one, and loading the
    // next packet.
    virtual bool CanFetchMore() const = 0;
    virtual void FetchMore() = 0;

    virtual void AddObserver(INavDataObserver* observer) = 0;
    virtual void RemoveObserver(INavDataObserver* observer) = 0;

  protected:
    ~INavDataSource() = default;
};

// Told by a core about its data source and its user's role.
class INavCoreObserver {
  public:
    virtual void CoreDataSourceChanged(INavDataSource* source) = 0;
    virtual void CoreRoleChanged() = 0;
    virtual void CoreGone(INavCore* core) = 0;

  protected:
    ~INavCoreObserver() = default;
};

class INavCore {
  public:
    virtual INavDataSource* DataSource() = 0;
    virtual bool HasMaster() const = 0;
    virtual bool UpdatesPending() = 0;
    // The rights byte of the current role; none when no user manager is attached.
    virtual std::optional<std::uint8_t> Rights() const = 0;

    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Edit() = 0;
    virtual void PostRecord() = 0;
    virtual void Save() = 0;
    virtual void TransactSave() = 0;
    virtual void Delete() = 0;
    virtual void TransactDelete() = 0;
    virtual void Cancel() = 0;
    virtual void TransactCancel() = 0;

    virtual void QueryBegin() = 0;
    virtual void QueryEnd() = 0;
    virtual void RemainNotice(int kind) = 0;  // 1 after a save, 2 after adding
    // Each control's condition, in link order, with the values to bind.
    virtual NavQuery BuildQuery() = 0;
    // Re-queries the base query narrowed by the conditions (it opens on Open).
    virtual void SetQuery(const NavQuery& query) = 0;
    virtual void Open() = 0;

    virtual void AddObserver(INavCoreObserver* observer) = 0;
    virtual void RemoveObserver(INavCoreObserver* observer) = 0;

  protected:
    ~INavCore() = default;
};

// A data-bound control that can write its pending edit into its field before an action runs.
class INavPendingEdit {
  public:
    virtual void WritePendingEdit() = 0;

  protected:
    ~INavPendingEdit() = default;
};

// Ends an action without a message; the navigator lets it pass untouched.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "aborted"; }
};

}  // namespace zuli::components
