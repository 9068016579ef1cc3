#pragma once
// Inquiries: queries whose conditions come from plain selection controls. Each control owns a
// link naming its column, how its value is typed and the comparison; the inquiry joins the SQL,
// the links' conditions (in Index order), further SQL and the ORDER BY part into one statement.
// Every value is bound; no value is written into the SQL text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/inquiry_link_hook.h"
#include "data/condition.h"

namespace zuli::data {

// The core's operations and comparisons (an inquiry uses soAND/soOR; scIN is its own).
using TSQL_OP = TSQLOperation;
using TSQL_COMM = TSQLComm;
enum class TSQL_FieldType : std::uint8_t { stString, stNumber, stBoolean };
using TIndexOrder = std::int16_t;  // -1 .. 32767

class THInquery;

class THInqueryLinkBase {
  public:
    virtual ~THInqueryLinkBase() = default;

    // The link's place among the conditions; 0 marks the first. Below -1 is taken as -1.
    TIndexOrder Index() const { return index_; }
    void SetIndex(int value) {
        index_ = static_cast<TIndexOrder>(value < -1 ? -1 : value > 32767 ? 32767 : value);
    }
    TSQL_OP Operation() const { return operation_; }
    void SetOperation(TSQL_OP op) { operation_ = op; }

    // The owning control's answer: its current condition (empty for none).
    std::function<Condition()> OnGetCondition;
    Condition ControlCondition() const { return OnGetCondition ? OnGetCondition() : Condition{}; }

  private:
    TIndexOrder index_ = -1;
    TSQLOperation operation_ = TSQLOperation::soAND;
};

class THInqueryLink : public THInqueryLinkBase, public components::InqueryLinkHook {
  public:
    THInqueryLink() = default;
    ~THInqueryLink() override;
    THInqueryLink(const THInqueryLink&) = delete;
    THInqueryLink& operator=(const THInqueryLink&) = delete;

    TSQL_COMM Command() const { return command_; }
    void SetCommand(TSQL_COMM c) { command_ = c; }
    TSQL_FieldType FieldType() const { return fieldType_; }
    void SetFieldType(TSQL_FieldType t) { fieldType_ = t; }
    // The column (the program's, never input).
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name) { fieldName_ = std::move(name); }

    THInquery* Inquery() const { return inquery_; }
    // Leaves the old inquiry and joins the new one (once).
    void SetInquery(THInquery* inquiry);

    // The condition for a control's value: empty for an empty value; joined by Operation,
    // except at Index 0. A text is bound as it is (LIKE takes its own wildcards); a number
    // field takes a number (LIKE on it is "="); for IN the value is a list, one bound value
    // each, also when written "('A','B')". Throws std::invalid_argument for a value that does
    // not fit the field's type.
    Condition GetCondition(const Value& value) const;
    Condition GetCondition(const std::vector<Value>& list) const;
    // A combo box's selected code.
    Condition GetCondition(const std::string& value) const override {
        return GetCondition(Value{value});
    }

  private:
    friend class THInquery;
    Value Typed(const Value& value) const;
    Join JoinOf() const;

    TSQLComm command_ = TSQLComm::scLIKE;
    TSQL_FieldType fieldType_ = TSQL_FieldType::stString;
    std::string fieldName_;
    THInquery* inquery_ = nullptr;
};

class THInquery {
  public:
    THInquery() = default;
    // Every link's Inquery becomes none; the links stay usable.
    ~THInquery();
    THInquery(const THInquery&) = delete;
    THInquery& operator=(const THInquery&) = delete;

    // Developer text, line by line: SQL up to its conditions, further SQL (condition lines
    // starting with AND/OR, then clauses such as GROUP BY), and the ORDER BY part.
    const std::vector<std::string>& SQL() const { return sql_; }
    void SetSQL(const std::vector<std::string>& lines) { Replace(sql_, lines); }
    const std::vector<std::string>& OrderBySQL() const { return orderBy_; }
    void SetOrderBySQL(const std::vector<std::string>& lines) { Replace(orderBy_, lines); }
    const std::vector<std::string>& OtherSQL() const { return other_; }
    void SetOtherSQL(const std::vector<std::string>& lines) { Replace(other_, lines); }

    // Registered links, in registration order.
    const std::vector<THInqueryLink*>& Links() const { return links_; }

    // SQL's own condition, then the links' conditions in Index order (registration order among
    // equals; the first one's conjunction dropped) with AND and OR grouped as the filters of a
    // query by form, the condition lines of OtherSQL, its clauses, and ORDER BY. A control's
    // value that does not fit its link throws std::invalid_argument.
    Statement Build() const;

  private:
    friend class THInqueryLink;
    static void Replace(std::vector<std::string>& lines, const std::vector<std::string>& with) {
        if (lines != with) lines = with;
    }

    std::vector<std::string> sql_, orderBy_, other_;
    std::vector<THInqueryLink*> links_;
};

}  // namespace zuli::data
