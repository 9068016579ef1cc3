/*
 * Checks how a link turns a control's value into a condition with placeholders and bound values,
 * how links attach to an inquiry and leave it, and how Build() merges their conditions into one
 * statement. The first tests ask single links directly. Later ones go through Controls, whose
 * OnGetCondition callbacks hand the inquiry the current values each time it builds. The backend
 * tests then run the built statements on real tables and compare the ids that come back, so both
 * the SQL text and its meaning are covered.
 */
#include "data/inquiry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "backends.h"

namespace zuli::data {
namespace {

// The tables below fill this by position: index, operation, command, field type. Reordering the
// members would change what those tables mean.
struct LinkSpec {
    int index;
    TSQLOperation op;
    TSQLComm comm;
    TSQL_FieldType type;
};

// The link comes back without an inquiry. A caller that wants it to take part in Build() must also
// call SetInquery().
std::unique_ptr<THInqueryLink> makeLink(const std::string& field, LinkSpec s) {
    auto link = std::make_unique<THInqueryLink>();
    link->SetFieldName(field);
    link->SetIndex(s.index);
    link->SetOperation(s.op);
    link->SetCommand(s.comm);
    link->SetFieldType(s.type);
    return link;
}

using V = std::vector<Value>;
// A pattern from a control's own list, letter case aside.
const std::string kOrganLike = "LOWER(ORGAN COLLATE \"C\") LIKE LOWER(? COLLATE \"C\")";
constexpr auto AND = TSQLOperation::soAND;
constexpr auto OR = TSQLOperation::soOR;
constexpr auto S = TSQL_FieldType::stString;
constexpr auto N = TSQL_FieldType::stNumber;
constexpr auto B = TSQL_FieldType::stBoolean;

// Every expected text has one ? per bound value, so a value shows up in values and not in the SQL.
TEST(InquiryLinkTest, ConditionsBindTheirValues) {
    struct Case {
        LinkSpec kind;
        Value value;
        Join join;
        std::string text;
        V values;
    };
    // The field type decides the type bound: for stNumber "3" binds the integer 3 and " 2.5 " the
    // double 2.5, blanks dropped. OR yields Join::Or at Index 3 but Join::And at Index 0. In an IN
    // list a doubled quote stands for one quote and a quoted comma does not split, so ('it''s',
    // 'a,b') binds it's and a,b. Text without parentheses becomes a list of one.
    const std::vector<Case> cases{
        {{2, AND, TSQLComm::scLIKE, S},
         std::string("台灣%"),
         Join::And,
         kOrganLike,
         {std::string("台灣%")}},
        {{0, AND, TSQLComm::scIN, S},
         std::string("('A','B')"),
         Join::And,
         "ORGAN IN (?,?)",
         V{std::string("A"), std::string("B")}},
        {{0, OR, TSQLComm::scEqual, S},
         std::string("A"),
         Join::And,
         "ORGAN = ?",
         {std::string("A")}},  // no conjunction
        {{3, OR, TSQLComm::scBig, S}, std::string("A"), Join::Or, "ORGAN > ?", {std::string("A")}},
        {{1, AND, TSQLComm::scLIKE, N},
         std::string("3"),
         Join::And,
         "ORGAN = ?",
         {std::int64_t{3}}},  // LIKE on a number
        {{1, AND, TSQLComm::scSmallEqual, N}, std::string(" 2.5 "), Join::And, "ORGAN <= ?", {2.5}},
        {{1, AND, TSQLComm::scBigEqual, N},
         std::int64_t{7},
         Join::And,
         "ORGAN >= ?",
         {std::int64_t{7}}},
        {{1, AND, TSQLComm::scSmall, B}, std::string("T"), Join::And, "ORGAN < ?", {true}},
        {{1, AND, TSQLComm::scEqual, S},
         std::string("O'Brien"),
         Join::And,
         "ORGAN = ?",
         {std::string("O'Brien")}},
        {{1, AND, TSQLComm::scIN, N},
         std::string("(1, 2 ,3)"),
         Join::And,
         "ORGAN IN (?,?,?)",
         V{std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}},
        {{1, AND, TSQLComm::scIN, S},
         std::string("('it''s', 'a,b')"),
         Join::And,
         "ORGAN IN (?,?)",
         V{std::string("it's"), std::string("a,b")}},
        {{1, AND, TSQLComm::scIN, S},
         std::string("A"),
         Join::And,
         "ORGAN IN (?)",
         V{std::string("A")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + toText(c.value));
        const auto link = makeLink("ORGAN", c.kind);
        const Condition got = link->GetCondition(c.value);
        EXPECT_EQ(got.join, c.join);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.values, c.values);
    }
}

TEST(InquiryLinkTest, AnswersAComboBoxThroughItsHook) {
    const auto link = makeLink("ORGAN", {2, AND, TSQLComm::scLIKE, S});
    // The call goes through the base interface, which takes plain text, so this covers the hook's
    // own route and not the overload for Value used above.
    const components::InqueryLinkHook& hook = *link;
    const Condition c = hook.GetCondition("台灣%");
    EXPECT_EQ(c.text, kOrganLike);
    EXPECT_EQ(c.values, V{std::string("台灣%")});
    EXPECT_TRUE(hook.GetCondition("").empty());
}

// A missing value, an empty string and an empty list all mean no condition.
TEST(InquiryLinkTest, EmptyValuesGiveNothingAndUnfitValuesAreRefused) {
    // One spec is an IN and the other a number: "" must be recognised as empty before any parsing,
    // or the number link would throw on it.
    for (const LinkSpec& s :
         {LinkSpec{0, OR, TSQLComm::scIN, S}, LinkSpec{4, AND, TSQLComm::scLIKE, N}}) {
        const auto link = makeLink("COL", s);
        EXPECT_TRUE(link->GetCondition(Value{}).empty());
        EXPECT_TRUE(link->GetCondition(std::string()).empty());
        EXPECT_TRUE(link->GetCondition(V{}).empty());
    }
    // The whole text has to parse, not just its beginning: "3; DROP TABLE t" starts with a valid
    // number, and ('A') OR 1=1 -- with a valid list. A refusal is an exception, so no statement is
    // built from half of the value.
    const std::vector<std::pair<LinkSpec, std::string>> refused{
        {{1, AND, TSQLComm::scEqual, N}, "3; DROP TABLE t"},
        {{1, AND, TSQLComm::scEqual, N}, "1e"},
        {{1, AND, TSQLComm::scEqual, B}, "maybe"},
        {{1, AND, TSQLComm::scIN, S}, "('A') OR 1=1 --"},
        {{1, AND, TSQLComm::scIN, S}, "('A"},
        {{1, AND, TSQLComm::scIN, N}, "(1, (SELECT 2))"},
        {{1, AND, TSQLComm::scIN, N}, "(1, x)"},
    };
    for (const auto& [kind, value] : refused) {
        SCOPED_TRACE(value);
        EXPECT_THROW(makeLink("COL", kind)->GetCondition(value), std::invalid_argument);
    }
}

TEST(InquiryTest, LinksJoinOnceAndOutliveTheirInquiry) {
    // Held by pointer so that it can be destroyed below while b is still attached to it.
    auto first = std::make_unique<THInquery>();
    THInquery second;
    THInqueryLink a, b;
    a.SetInquery(first.get());
    b.SetInquery(first.get());
    // Attaching again to the same inquiry neither adds a second entry nor moves a behind b.
    a.SetInquery(first.get());
    EXPECT_EQ(first->Links(), (std::vector<THInqueryLink*>{&a, &b}));
    // Attaching to another inquiry also removes the link from the one it was in.
    a.SetInquery(&second);
    EXPECT_EQ(first->Links(), std::vector<THInqueryLink*>{&b});
    EXPECT_EQ(second.Links(), std::vector<THInqueryLink*>{&a});
    {
        // The destructor of c has to take it off the list; otherwise second would keep a dangling
        // pointer after this block.
        THInqueryLink c;
        c.SetInquery(&second);
        EXPECT_EQ(second.Links().size(), 2U);
    }
    EXPECT_EQ(second.Links(), std::vector<THInqueryLink*>{&a});

    // The other direction: a dying inquiry clears the pointer held by its links, and b stays
    // usable on its own.
    first.reset();
    EXPECT_EQ(b.Inquery(), nullptr);
    b.SetFieldName("ORGAN");
    // No command or field type was set on b, so this also fixes the defaults: LIKE on a string.
    EXPECT_EQ(b.GetCondition(std::string("x")).text, kOrganLike);
    b.SetInquery(&second);
    EXPECT_EQ(second.Links(), (std::vector<THInqueryLink*>{&a, &b}));

    // An index out of range is clamped to -1 or 32767, not refused.
    b.SetIndex(-7);
    EXPECT_EQ(b.Index(), -1);
    b.SetIndex(40000);
    EXPECT_EQ(b.Index(), 32767);
}

// An inquiry over table T with controls whose values the test sets.
struct Controls {
    // Declared before links, so it is destroyed after them and they detach from an inquiry that
    // still exists.
    THInquery inquiry;
    std::vector<std::unique_ptr<THInqueryLink>> links;
    // values[i] belongs to links[i]. A test may change an entry between two builds.
    std::vector<Value> values;

    THInqueryLink& add(const std::string& field, LinkSpec s, Value value) {
        links.push_back(makeLink(field, s));
        values.push_back(std::move(value));
        THInqueryLink* link = links.back().get();
        const std::size_t i = values.size() - 1;
        // Captures the index, not a reference to the element, because a later add() may reallocate
        // values. The link pointer survives that, since the link itself is on the heap. As this is
        // captured, a Controls must stay where it was made.
        link->OnGetCondition = [this, link, i] { return link->GetCondition(values[i]); };
        link->SetInquery(&inquiry);
        return *link;
    }
};

// The AND conditions come first and the OR ones form a single group after them. GROUP BY is split
// from the other SQL, as it has to follow the whole WHERE.
TEST(InquiryTest, BuildJoinsThePiecesInIndexOrder) {
    Controls c;
    c.inquiry.SetSQL({"SELECT * FROM T", "WHERE KIND = 1"});
    c.inquiry.SetOtherSQL({"AND DELETED = 0", "GROUP BY ORGAN"});
    c.inquiry.SetOrderBySQL({"ORGAN DESC"});
    c.add("B", {2, OR, TSQLComm::scEqual, S}, std::string("b"));
    c.add("A", {0, OR, TSQLComm::scEqual, S}, std::string("a"));
    c.add("C", {2, AND, TSQLComm::scEqual, N}, std::string("3"));
    c.add("D", {1, OR, TSQLComm::scEqual, S}, std::string());  // no value: left out
    const Statement s = c.inquiry.Build();
    // A at Index 0 writes no conjunction, and its OR makes it an alternative of B.
    EXPECT_EQ(s.sql,
              "SELECT * FROM T WHERE (KIND = 1) AND (((C = ?) AND ((A = ?) OR (B = ?))) AND "
              "DELETED = 0) "
              "GROUP BY ORGAN ORDER BY ORGAN DESC");
    // The values follow the placeholders and not the order of add(): added as b, a, 3, bound as 3,
    // a, b.
    EXPECT_EQ(s.values, (V{std::int64_t{3}, std::string("a"), std::string("b")}));

    // No link at Index 0: the first one's OR is dropped; an ORDER BY part may name itself.
    Controls d;
    // The text ends in a bare WHERE: a condition completes it, and without one the word must go,
    // as the last check here shows.
    d.inquiry.SetSQL({"SELECT * FROM T WHERE"});
    d.inquiry.SetOrderBySQL({"order by A"});
    d.add("A", {5, OR, TSQLComm::scEqual, S}, std::string("a"));
    EXPECT_EQ(d.inquiry.Build().sql, "SELECT * FROM T WHERE ((A = ?)) order by A");
    d.values[0] = Value{};
    EXPECT_EQ(d.inquiry.Build().sql, "SELECT * FROM T order by A");
}

class InquiryBackendTest : public testing::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // A skip or failure in the base SetUp() ends just that function, so without this check the
        // code below would go on to use db.
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, organ TEXT, kind INTEGER)");
        const std::vector<std::pair<std::int64_t, std::string>> rows{
            {1, "台灣大學"}, {2, "台北市"},  {3, "x'); DROP TABLE t; --"},
            {4, "50% off"},  {5, "500 off"}, {6, "A"}};
        // kind is id % 2: 1 for rows 1, 3 and 5, and 0 for rows 2, 4 and 6.
        for (const auto& [id, organ] : rows)
            db->execute("INSERT INTO t VALUES (?, ?, ?)", {id, organ, id % 2});
    }
    // The first selected column must be an integer id; std::get throws on any other type.
    std::vector<std::int64_t> ids(const Statement& s) {
        std::vector<std::int64_t> out;
        auto rows = db->query(s.sql, s.values);
        std::vector<Value> row;
        while (rows->next(row)) out.push_back(std::get<std::int64_t>(row[0]));
        return out;
    }
};

TEST_P(InquiryBackendTest, BoundConditionsSelectExactlyTheirRows) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, LinkSpec, Value>> links;
        std::vector<std::int64_t> ids;
    };
    // In the OR group case id <= 4 applies to the whole group: row 6 matches organ = 'A' but is
    // left out, while rows 2 and 4 match kind = 0.
    const std::vector<Case> cases{
        {"pattern from the control's list",
         {{"organ", {0, AND, TSQLComm::scLIKE, S}, std::string("台%")}},
         {1, 2}},
        {"hostile text is data",
         {{"organ", {0, AND, TSQLComm::scEqual, S}, std::string("x'); DROP TABLE t; --")}},
         {3}},
        {"IN list",
         {{"organ", {0, AND, TSQLComm::scIN, S}, std::string("('A','台北市','none')")}},
         {2, 6}},
        {"number LIKE is equality",
         {{"kind", {1, AND, TSQLComm::scLIKE, N}, std::string("0")}},
         {2, 4, 6}},
        {"OR then AND",
         {{"kind", {1, OR, TSQLComm::scEqual, N}, std::string("1")},
          {"id", {2, AND, TSQLComm::scSmallEqual, N}, std::int64_t{3}}},
         {1, 3}},
        {"two alternatives, the first at Index 0",
         {{"organ", {0, OR, TSQLComm::scEqual, S}, std::string("A")},
          {"organ", {1, OR, TSQLComm::scEqual, S}, std::string("台北市")}},
         {2, 6}},
        {"a pattern matches Latin letters in any case",
         {{"organ", {0, AND, TSQLComm::scLIKE, S}, std::string("a%")}},
         {6}},
        {"OR group within the AND conditions",
         {{"id", {0, AND, TSQLComm::scSmallEqual, N}, std::string("4")},
          {"organ", {1, OR, TSQLComm::scEqual, S}, std::string("A")},
          {"kind", {2, OR, TSQLComm::scEqual, N}, std::string("0")}},
         {2, 4}},
        {"nothing chosen",
         {{"organ", {0, AND, TSQLComm::scEqual, S}, std::string()}},
         {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Controls controls;
        controls.inquiry.SetSQL({"SELECT id FROM t"});
        // The expected ids are compared as a list, so the order has to be fixed.
        controls.inquiry.SetOrderBySQL({"id"});
        for (const auto& [field, kind, value] : c.links) controls.add(field, kind, value);
        EXPECT_EQ(ids(controls.inquiry.Build()), c.ids);
    }
    EXPECT_EQ(db->execute("DELETE FROM t WHERE id = 6"), 1);  // the table is still there
}

ZULI_ON_EVERY_BACKEND(InquiryBackendTest);

}  // namespace
}  // namespace zuli::data
