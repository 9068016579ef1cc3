// The bulk row writer on every backend: hostile text stays data and comes back byte for byte,
// null stays null (and the text "\N" stays text), and a refused row fails the flush.

#include <gtest/gtest.h>

#include <algorithm>

#include "backends.h"

using namespace zuli::data;
using zuli::data::testing::BackendTest;

namespace {

// The tests run once per backend, with db supplied by the base fixture. The primary key on id is
// what lets a row be refused later.
class RowWriterTest : public BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked for here before db is used.
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("CREATE TABLE rw (id INTEGER PRIMARY KEY, a TEXT, b TEXT)");
    }

    // Reads everything back in id order, so results can be compared by position.
    std::vector<std::vector<Value>> rows() {
        std::vector<std::vector<Value>> out;
        auto q = db->query("SELECT id, a, b FROM rw ORDER BY id");
        std::vector<Value> row;
        while (q->next(row)) out.push_back(row);
        return out;
    }
};

// Each text is written twice, once in column a and once in b, with null in the other column. A
// writer that mixed up its null marker with real text would show it in either place.
TEST_P(RowWriterTest, HostileValuesRoundTrip) {
    const std::vector<std::string> texts = {
        "\\N",  // the null marker as text
        "\\",
        "tab\there",
        "line\nnext\r\nlast\r",
        "back\\slash\\t\\n\\\\",
        "\\.",
        "",
        "'; DROP TABLE rw; --",
        "\xee\x80\x80\xef\xa3\xb8",  // private-use U+E000 U+F8F8 (Big5 user-defined)
        "\xf0\x9f\x98\x80 \xe4\xbd\x90\xe7\xab\x8b\xe7\xbd\xb2",
        "\t\n\\\r",
    };
    auto w = db->rowWriter("rw", {"id", "a", "b"});
    std::vector<std::vector<Value>> expected;
    std::int64_t id = 0;
    for (const std::string& t : texts) {
        expected.push_back({++id, t, Value{}});
        expected.push_back({++id, Value{}, t});
    }
    expected.push_back({std::int64_t{-7}, std::string("x"), std::string("y")});
    // Each row is copied before it is moved into the writer, so expected stays whole for the
    // comparison.
    for (auto row : expected) w->add(std::move(row));
    // Counts values, not rows: 11 texts make 22 rows, the extra one makes 23, and three columns
    // give 69.
    EXPECT_EQ(w->pending(), expected.size() * 3);
    w->flush();
    EXPECT_EQ(w->pending(), 0u);
    w->flush();  // nothing left to send
    w->add({std::int64_t{1000}, std::string("second"), std::string("\\N")});
    w->flush();
    expected.push_back({std::int64_t{1000}, std::string("second"), std::string("\\N")});
    // The row with id -7 was added late but is read back first, so the expected rows are put in
    // the same order.
    std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) {
        return std::get<std::int64_t>(x[0]) < std::get<std::int64_t>(y[0]);
    });
    const auto got = rows();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "row " << i;
    // One value for three columns is refused by add() itself, without waiting for a flush.
    EXPECT_THROW(w->add({std::int64_t{1}}), DbError);
}

TEST_P(RowWriterTest, RefusedRowFailsTheFlushAndDiscardForgetsIt) {
    db->execute("INSERT INTO rw (id, a) VALUES (2, 'first')");
    // PostgreSQL refuses further statements in a transaction after an error until it is rolled
    // back. The savepoint allows going back just before the bulk write.
    db->begin();
    db->savepoint("bulk");
    auto w = db->rowWriter("rw", {"id", "a", "b"});
    w->add({std::int64_t{1}, std::string("one"), Value{}});
    w->add({std::int64_t{2}, std::string("again"), Value{}});
    try {
        w->flush();
        ADD_FAILURE() << "a duplicate key went in";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey) << e.message();
    }
    // Both steps are needed: discard() clears the writer's held rows, and the rollback undoes the
    // database side. Row 3 can then be written in the same transaction.
    w->discard();
    db->rollbackToSavepoint("bulk");
    w->add({std::int64_t{3}, std::string("three"), Value{}});
    w->flush();
    db->commit();
    const auto got = rows();
    // Rows 2 and 3 remain. Row 1 was valid, but it went down with the refused flush.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][1], Value{std::string("first")});
    EXPECT_EQ(got[1][0], Value{std::int64_t{3}});
}

// Rows past what a writer holds back go out while more are added (a server's COPY stays open
// meanwhile): a refusal among them still fails the flush, and a discard in the middle of such
// a run gives the connection back for other statements.
TEST_P(RowWriterTest, ALongRunGoesOutWhileAddedAndADiscardEndsIt) {
    const std::string wide(1000, 'x');
    const auto addRun = [&](RowWriter& w, std::int64_t first) {
        for (std::int64_t id = first; id < first + 600; ++id) w.add({id, wide, Value{}});
    };
    db->begin();
    db->savepoint("bulk");
    auto w = db->rowWriter("rw", {"id", "a", "b"});
    addRun(*w, 1);
    w->add({std::int64_t{1}, std::string("again"), Value{}});
    EXPECT_THROW(w->flush(), DbError);
    w->discard();
    db->rollbackToSavepoint("bulk");
    addRun(*w, 1);
    w->discard();
    db->rollbackToSavepoint("bulk");
    db->execute("INSERT INTO rw (id, a) VALUES (0, 'between')");
    addRun(*w, 1);
    w->flush();
    db->commit();
    const auto got = rows();
    ASSERT_EQ(got.size(), 601u);
    EXPECT_EQ(got[0][1], Value{std::string("between")});
    EXPECT_EQ(got[600], (std::vector<Value>{std::int64_t{600}, wide, Value{}}));
}

ZULI_ON_EVERY_BACKEND(RowWriterTest);

}  // namespace
