/*
 * Folds successive steps of the user's work into one and finds the place to show for a step. For
 * values and rules, merge keeps the earliest before and the latest after, while list edits are
 * strung together as they are. empty and placeOf both pass over edits that only move a current
 * cell.
 */
#include "application/form_change.h"

#include <algorithm>

#include "application/lists.h"

namespace zuli::application {

namespace {
bool movesOnly(const RowEdit& e) { return e.part == RowEdit::Part::Current; }
}  // namespace

bool FormChange::empty() const {
    return fields.empty() && !rules && std::all_of(rows.begin(), rows.end(), movesOnly);
}

void FormChange::merge(FormChange later) {
    for (FieldEdit& f : later.fields) {
        const auto at = std::find_if(fields.begin(), fields.end(),
                                     [&f](const FieldEdit& e) { return e.control == f.control; });
        if (at == fields.end()) {
            // Inserting ahead of the first control with a higher number keeps fields in table
            // order.
            const auto place = std::find_if(fields.begin(), fields.end(), [&f](const FieldEdit& e) {
                return e.control > f.control;
            });
            fields.insert(place, std::move(f));
        } else if (at->before == f.after) {
            fields.erase(at);  // typed back to what it was
        } else {
            at->after = std::move(f.after);
        }
    }
    for (RowEdit& e : later.rows) rows.push_back(std::move(e));
    if (later.rules) {
        if (rules)
            rules->after = std::move(later.rules->after);
        else
            rules = std::move(later.rules);
        if (rules->before == rules->after) rules.reset();
    }
    // The earlier step's field and label win; the later ones only fill a gap.
    if (!typed) typed = later.typed;
    if (label.empty()) label = std::move(later.label);
}

ChangePlace placeOf(const FormChange& change) {
    if (change.typed) return {fieldInfo(*change.typed).page, change.typed};
    for (const RowEdit& e : change.rows) {
        if (movesOnly(e)) continue;
        const ListInfo& info = listInfo(e.list);
        return {info.page, info.focusAfterWrite};
    }
    // A rule change that left the selection alone falls through to the first changed field.
    if (change.rules && change.rules->before.selection != change.rules->after.selection)
        return {Page::TabSheet1, std::nullopt};
    if (!change.fields.empty()) {
        const Control c = change.fields.front().control;
        return {fieldInfo(c).page, c};
    }
    return {};
}

}  // namespace zuli::application
