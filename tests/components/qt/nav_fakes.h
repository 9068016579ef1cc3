/*
 * Plays the navigator's core and data source in memory. A command on the core is logged by name
 * and then acts on the FakeData inside it, which tells its observers what changed. Both write to
 * the one log the core owns, so a test reads a single sequence in call order. Tests arrange a case
 * by writing the public fields, which notifies nobody, or through setState, moveTo, setActive and
 * setRights, which do notify. Neither class checks whether a command suits the current state.
 */
#pragma once
// A data core and data source that log what the navigator asks of them.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/navigator_core.h"

namespace navtest {

using namespace zuli::components;

// Keeps a reference to the log, which must outlive it, and pointers to observers it does not own.
class FakeData : public INavDataSource {
  public:
    explicit FakeData(std::vector<std::string>& log) : log_(log) {}
    ~FakeData() {
        // Goes through a copy, because an observer may answer by removing itself, which would
        // upset a loop over the list itself.
        for (INavDataObserver* o : std::vector<INavDataObserver*>(observers_))
            o->DataSourceGone(this);
    }

    bool Active() const override { return active; }
    // A closed source reports Inactive whatever the field holds, and the stored state shows again
    // once it is active.
    DataSetState State() const override { return active ? state : DataSetState::Inactive; }
    // An empty set is at both ends at once. With three records, position 1 is at neither end and
    // position 2 is at Eof.
    bool Bof() const override { return count == 0 || recno == 0; }
    bool Eof() const override { return count == 0 || recno == count - 1; }
    bool CanModify() const override { return canModify; }
    bool Modified() const override { return modified; }
    std::vector<NavValue> RecordValues() const override { return values; }
    // Stores the values without notifying observers or marking the record as modified.
    void SetRecordValues(const std::vector<NavValue>& v) override {
        log_.push_back("ds.SetRecordValues");
        values = v;
    }
    void Insert() override {
        log_.push_back("ds.Insert");
        setState(DataSetState::Insert);
    }
    void Cancel() override {
        log_.push_back("ds.Cancel");
        // The failure comes after the log entry and before any change, so the record keeps its
        // state and its modified flag.
        if (failCancel) throw std::runtime_error("cancel failed");
        modified = false;
        setState(DataSetState::Browse);
    }
    bool CanFetchMore() const override { return false; }
    void FetchMore() override {}
    void AddObserver(INavDataObserver* o) override { observers_.push_back(o); }
    void RemoveObserver(INavDataObserver* o) override {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
    }

    // Setting the same state again is silent. Otherwise observers hear of the new state first and
    // of the data second. The loops here use the list itself, so an observer must not add or
    // remove itself during such a call.
    void setState(DataSetState s) {
        if (s == state) return;
        state = s;
        for (INavDataObserver* o : observers_) o->EditingStateChanged();
        changed();
    }
    void moveTo(int n) {
        // Positions outside the set are pulled to the nearest record: with three records, 3
        // becomes 2 and -1 becomes 0. The inner max keeps the upper bound at 0 for an empty set.
        // Observers are told even if the position stays the same.
        recno = std::clamp(n, 0, std::max(0, count - 1));
        changed();
    }
    void changed() {
        for (INavDataObserver* o : observers_) o->DataSetChanged();
    }
    void setActive(bool a) {
        active = a;
        for (INavDataObserver* o : observers_) o->ActiveChanged();
    }
    std::size_t observerCount() const { return observers_.size(); }

    bool active = true;
    DataSetState state = DataSetState::Browse;
    // Starting in the middle of three records leaves room to move both ways.
    int recno = 1;
    int count = 3;
    bool canModify = true;
    bool modified = false;
    bool failCancel = false;
    // One text, one number and one empty value, so code that copies records meets each of these
    // kinds.
    std::vector<NavValue> values{std::string("A01"), std::int64_t{7}, std::monostate{}};

  private:
    std::vector<std::string>& log_;
    std::vector<INavDataObserver*> observers_;
};

class FakeCore : public INavCore {
  public:
    // The log is declared before data, so it exists when data takes its reference and is destroyed
    // after it.
    FakeCore() : data(log) {}
    ~FakeCore() {
        // Observers hear CoreGone first. DataSourceGone follows when the data member is destroyed,
        // after this body has ended.
        for (INavCoreObserver* o : std::vector<INavCoreObserver*>(observers_)) o->CoreGone(this);
    }

    INavDataSource* DataSource() override { return &data; }
    bool HasMaster() const override { return master; }
    bool UpdatesPending() override { return pending; }
    std::optional<std::uint8_t> Rights() const override { return rights; }

    void First() override {
        step("First", [&] { data.moveTo(0); });
    }
    void Prior() override {
        step("Prior", [&] { data.moveTo(data.recno - 1); });
    }
    void Next() override {
        step("Next", [&] { data.moveTo(data.recno + 1); });
    }
    void Last() override {
        step("Last", [&] { data.moveTo(data.count - 1); });
    }
    void Insert() override {
        step("Insert", [&] {
            data.values.assign(data.values.size(), std::monostate{});  // a new record is blank
            // Changes the state directly instead of calling data.Insert(), so the log gets
            // "Insert" and no "ds.Insert". An entry starting with "ds." therefore means the source
            // was called directly.
            data.setState(DataSetState::Insert);
        });
    }
    void Edit() override {
        step("Edit", [&] { data.setState(DataSetState::Edit); });
    }
    // This and the two saves differ only in the name they log. They return to Browse and leave the
    // modified flag as it was.
    void PostRecord() override {
        step("PostRecord", [&] { data.setState(DataSetState::Browse); });
    }
    void Save() override {
        step("Save", [&] { data.setState(DataSetState::Browse); });
    }
    void TransactSave() override {
        step("TransactSave", [&] { data.setState(DataSetState::Browse); });
    }
    void Delete() override {
        step("Delete", [&] { removeRecord(); });
    }
    void TransactDelete() override {
        step("TransactDelete", [&] { removeRecord(); });
    }
    void Cancel() override {
        step("Cancel", [&] {
            // Clears the flag itself instead of calling data.Cancel(), so failCancel has no effect
            // on this path.
            data.modified = false;
            data.setState(DataSetState::Browse);
        });
    }
    // Only logged: the state and the modified flag stay as they are.
    void TransactCancel() override {
        step("TransactCancel", [] {});
    }
    void QueryBegin() override {
        step("QueryBegin", [] {});
    }
    void QueryEnd() override {
        step("QueryEnd", [] {});
    }
    void RemainNotice(int kind) override {
        // The number becomes part of the name, so kind 2 is logged as "Remain2", and failOn has to
        // use that form.
        step("Remain" + std::to_string(kind), [] {});
    }
    NavQuery BuildQuery() override {
        step("BuildQuery", [] {});
        NavQuery q;
        // A fixed condition that a test can recognise when it comes back through SetQuery.
        q.conditions.push_back({NavJoin::And, "A LIKE ?", {std::string("x%")}});
        return q;
    }
    void SetQuery(const NavQuery& q) override {
        // Keeps the query for the test to inspect; a refused call leaves the earlier one in place.
        step("SetQuery", [&] { query = q; });
    }
    void Open() override {
        step("Open", [] {});
    }
    void AddObserver(INavCoreObserver* o) override { observers_.push_back(o); }
    void RemoveObserver(INavCoreObserver* o) override {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
    }

    // Sets the rights and tells the observers, while writing the field directly changes them
    // unnoticed.
    void setRights(std::optional<std::uint8_t> r) {
        rights = r;
        for (INavCoreObserver* o : observers_) o->CoreRoleChanged();
    }
    std::size_t observerCount() const { return observers_.size(); }

    std::vector<std::string> log;
    FakeData data;
    bool master = false;
    bool pending = false;
    std::optional<std::uint8_t> rights;
    NavQuery query;
    // Compared with the logged name, so it reaches the core's commands but not the "ds." calls of
    // the source.
    std::string failOn;         // the operation that throws
    bool failSilently = false;  // ... a silent abort instead of an error

  private:
    // The name is logged before the check, so a refused command still appears in the log. The
    // throw comes before the body, so the data is unchanged and no observer has been told.
    template <typename F>
    void step(const std::string& name, F&& body) {
        log.push_back(name);
        if (name == failOn) {
            if (failSilently) throw SilentAbort();
            throw std::runtime_error("core refused " + name);
        }
        body();
    }
    // Moving to the same position puts the result back in range. Deleting at 2 of three records
    // leaves two and lands on 1, while deleting at 0 stays at 0. The observers hear of it through
    // moveTo.
    void removeRecord() {
        data.count = std::max(0, data.count - 1);
        data.moveTo(data.recno);
    }

    std::vector<INavCoreObserver*> observers_;
};

}  // namespace navtest
