// The default bulk writer: multi-row INSERTs with bound values, a few hundred values a
// statement (one round trip for many rows), each statement prepared once per writer.

#include <algorithm>
#include <iterator>
#include <map>

#include "data/connection.h"
#include "data/errors.h"

namespace zuli::data {

namespace {

// Buffers the cells of all added rows in one flat vector and turns them into INSERTs at flush. A
// row is a run of columns_ neighbouring values, so add must refuse any other width or every later
// row would shift.
class MultiRowInsert : public RowWriter {
  public:
    // The row limit keeps a statement near 800 values: 3 columns give 266 rows, and 1000 columns
    // give 0, raised to 1. maxRows_ divides by columns_, so columns_ must stay declared before it.
    MultiRowInsert(Connection& db, std::string_view table, const std::vector<std::string>& columns)
        : db_(db), columns_(columns.size()), maxRows_(std::max<std::size_t>(1, 800 / columns_)) {
        std::string names;
        for (const auto& c : columns) names += (names.empty() ? "" : ", ") + c;
        prefix_ = "INSERT INTO " + std::string(table) + " (" + names + ") VALUES ";
    }

    void add(std::vector<Value>&& row) override {
        if (row.size() != columns_) throw DbError(ErrorKind::Other, "row of the wrong width");
        for (auto& v : row) values_.push_back(std::move(v));
    }
    std::size_t pending() const override { return values_.size(); }
    void discard() override { values_.clear(); }

    // Cuts the buffer into blocks of at most maxRows_ rows. With 3 columns, 600 rows go out as
    // 266, 266 and 68: the first two blocks share one prepared statement, the last gets its own.
    void flush() override {
        const std::size_t rows = values_.size() / columns_;
        for (std::size_t from = 0; from < rows; from += maxRows_) {
            const std::size_t n = std::min(maxRows_, rows - from);
            auto& st = statements_[n];
            // The slot is still null for a new block size, and also after a prepare that threw, so
            // the next flush tries again.
            if (!st) st = db_.prepare(sql(n));
            const auto first = values_.begin() + static_cast<long>(from * columns_);
            st->execute(std::vector<Value>(
                std::make_move_iterator(first),
                std::make_move_iterator(first + static_cast<long>(n * columns_))));
        }
        values_.clear();
    }

  private:
    // Two columns and two rows give "(?, ?), (?, ?)" after the prefix, matching the order of the
    // flat buffer.
    std::string sql(std::size_t rows) const {
        std::string row = "(";
        for (std::size_t c = 0; c < columns_; ++c) row += c ? ", ?" : "?";
        row += ")";
        std::string out = prefix_;
        for (std::size_t r = 0; r < rows; ++r) out += (r ? ", " : "") + row;
        return out;
    }

    Connection& db_;
    std::size_t columns_, maxRows_;
    std::string prefix_;
    std::vector<Value> values_;
    std::map<std::size_t, std::unique_ptr<PreparedStatement>> statements_;
};

}  // namespace

std::unique_ptr<RowWriter> Connection::rowWriter(std::string_view table,
                                                 const std::vector<std::string>& columns) {
    // Must come before the constructor, which divides by the number of columns.
    if (columns.empty()) throw DbError(ErrorKind::Other, "a row writer needs columns");
    return std::make_unique<MultiRowInsert>(*this, table, columns);
}

}  // namespace zuli::data
