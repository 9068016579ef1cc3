#pragma once
// One step of the user's work as the undo history keeps it: the values it changed (each with
// what it held before and after), the edits of the lists, and the rules' state before and
// after when the step changed it (a kind, a mode, a code box that marks fields). A kind's step
// keeps the pages it hid with everything on them, so taking it back brings them back as they
// were.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "application/apply_record.h"
#include "application/detail_list.h"
#include "application/fields.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::application {

// What the rules set besides the values: the selections of page "一、申請類別", the pages in
// use, the markings, the enabled and read-only controls, the issuer labels and the command
// flags. Which page is on screen is where the user is and is not part of it.
struct RuleState {
    KindSelection selection;
    std::array<bool, kPageCount> shown{};
    std::array<bool, kControlCount> required{};
    std::array<bool, kControlCount> enabled{};
    std::array<bool, kControlCount> readOnly{};
    std::string label15;
    std::string label16;
    bool radioGroup1Enabled = false;
    bool modeGroupShown = true;
    bool printFormEnabled = true;
    bool printAttachmentsEnabled = true;
    bool subModeShown = false;
    friend bool operator==(const RuleState&, const RuleState&) = default;
};

struct FieldEdit {
    Control control{};
    std::string before;
    std::string after;
    friend bool operator==(const FieldEdit&, const FieldEdit&) = default;
};

struct RuleEdit {
    RuleState before;
    RuleState after;
    friend bool operator==(const RuleEdit&, const RuleEdit&) = default;
};

struct FormChange {
    std::vector<FieldEdit> fields;  // in table order, each control once
    std::vector<RowEdit> rows;      // in the order they were made
    std::optional<RuleEdit> rules;
    // The field the user typed into or picked in, when the step is his typing there.
    std::optional<Control> typed;
    // For the undo buttons: what the user did ("輸入「公司名稱」").
    std::string label;

    // Nothing entered changed: moving a list's current row alone is no step of work.
    bool empty() const;
    // This step, then `later`, as one (typing that goes on in the same field).
    void merge(FormChange later);
    friend bool operator==(const FormChange&, const FormChange&) = default;
};

// Where undoing or redoing the change shows it: the field typed into, else the first list it
// edited (its page and first entry field), else page "一、申請類別" for a kind or mode, else
// the first field it changed.
struct ChangePlace {
    std::optional<Page> page;
    std::optional<Control> field;
};
ChangePlace placeOf(const FormChange& change);

// The undo history as a plain value: its steps, how many of them are done, and how many were
// done at the last save (none when that point is gone from the history).
struct ChangeHistory {
    std::vector<FormChange> steps;
    std::size_t index = 0;
    std::optional<std::size_t> clean = 0;
    friend bool operator==(const ChangeHistory&, const ChangeHistory&) = default;
};

}  // namespace zuli::application
