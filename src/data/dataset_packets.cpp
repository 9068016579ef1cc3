// The reads of THrQuery beyond the next packet: the rest at once, the last packet by the keys
// descending, the packet before the rows held, and deleting every row.

#include <algorithm>
#include <limits>

#include "data/dataset.h"

namespace zuli::data {

namespace {

constexpr std::int64_t kEveryRow = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLastRows = 1000;

}  // namespace

PreparedStatement& THrQuery::packetStatement(std::unique_ptr<PreparedStatement>& st,
                                             const std::string& sql) {
    if (!st) st = conn().prepare(sql);
    return *st;
}

// One statement instead of a packet at a time: a walk by offset reads the table again for
// every packet.
void THrQuery::fetchRest() {
    if (!more_) return;
    Read read;
    if (keyset_) {
        read = readRows(*nextPacket_, keyedParams(lastKey_, kEveryRow), false, rows_);
    } else {
        std::vector<Value> params = baseValues_;
        params.emplace_back(kEveryRow);
        params.emplace_back(fetched_);
        read = readRows(*firstPacket_, params, false, rows_);
    }
    fetched_ += read.count;
    if (read.count > 0 && keyset_) lastKey_ = read.lastKey;
    more_ = false;
}

// The last rows after those held, read backwards, up to kLastRows of them: as many cost about
// one round trip, so a result with few more rows arrives whole. When they do not reach the rows
// held, the set becomes those last rows alone, and the rows between are read as Prior() comes
// to them.
void THrQuery::fetchLastPacket() {
    const std::int64_t n = std::max<std::int64_t>(kLastRows, packetRecords_);
    std::vector<Row> tail;
    const Read read =
        readRows(packetStatement(lastPacket_, lastSql_), keyedParams(lastKey_, n), false, tail);
    std::reverse(tail.begin(), tail.end());
    if (read.count >= n) {
        rows_ = std::move(tail);
        firstKey_ = read.lastKey;
        before_ = true;
        ++renumbered_;
    } else {
        rows_.insert(rows_.end(), std::make_move_iterator(tail.begin()),
                     std::make_move_iterator(tail.end()));
    }
    if (read.count > 0) lastKey_ = read.firstKey;
    more_ = false;
}

// The packet before the first row held (every row before it with `all`), put in front.
void THrQuery::fetchPrior(bool all) {
    if (!before_) return;
    const std::int64_t n = all ? kEveryRow : packetRecords_;
    std::vector<Row> head;
    const Read read =
        readRows(packetStatement(priorPacket_, priorSql_), keyedParams(firstKey_, n), false, head);
    std::reverse(head.begin(), head.end());
    const auto added = static_cast<int>(head.size());
    rows_.insert(rows_.begin(), std::make_move_iterator(head.begin()),
                 std::make_move_iterator(head.end()));
    // What the rows held remember of their places moves with them.
    cur_ += added;
    for (Deleted& d : deleted_) d.position += added;
    if (read.count > 0) firstKey_ = read.lastKey;
    if (read.count < n) before_ = false;
    if (added > 0 || !before_) ++renumbered_;
}

// From the first row again, as opened.
void THrQuery::reloadFirst() {
    rows_.clear();
    deleted_.clear();
    fetched_ = 0;
    more_ = paged_;
    before_ = false;
    cur_ = -1;
    ++renumbered_;
    runPacket(true);
}

// As deleting the first row until none is left (each with its events), without moving the
// rows that follow at every delete.
void THrQuery::deleteEveryRow() {
    std::size_t done = 0;
    try {
        for (; done < rows_.size(); ++done) {
            cur_ = static_cast<int>(done);
            if (BeforeDelete) BeforeDelete(*this);
            const Row& row = rows_[done];
            if (row.status != RowStatus::Inserted) deleted_.push_back(Deleted{row.original, 0});
            cur_ = done + 1 < rows_.size() ? static_cast<int>(done + 1) : -1;
            if (AfterDelete) AfterDelete(*this);
        }
    } catch (const std::exception& e) {
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<long>(done));
        cur_ = rows_.empty() ? -1 : 0;
        eof_ = rows_.empty();
        notifyData();
        if (OnDeleteError) OnDeleteError(*this, e);
        throw;
    }
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    notifyData();
}

}  // namespace zuli::data
