/*
 * Tells whether clearing or opening would lose work by comparing a full copy of the entered data
 * with the copy taken at the last mark. enteredIn builds both copies, so whatever it collects is
 * what counts as a change. mayDiscard puts the question only when the two differ.
 */
#include "application/saved_point.h"

namespace zuli::application {

SavedPoint::Entered SavedPoint::enteredIn(const FormState& state) {
    Entered e;
    e.selection = state.selection();
    for (const FieldInfo& f : fields()) e.texts[controlIndex(f.control)] = state.text(f.control);
    for (const ListInfo& info : lists()) {
        const DetailList& l = state.list(info.id);
        auto& rows = e.rows[static_cast<std::size_t>(info.id)];
        rows.reserve(l.entryRow());
        // Rows count from 1 and the bound includes the entry row, so text typed there but not yet
        // added also counts.
        for (std::size_t r = 1; r <= l.entryRow(); ++r) rows.push_back(l.heldRow(r));
    }
    return e;
}

void SavedPoint::mark(const FormState& state) { saved_ = enteredIn(state); }

bool SavedPoint::changedSince(const FormState& state) const {
    return !(enteredIn(state) == saved_);
}

std::string_view discardQuestion(Discard what) {
    switch (what) {
        case Discard::Clear:
            return "資料尚未儲存,確定清畫面？";
        case Discard::Open:
            return "資料尚未儲存,確定讀取檔案？";
    }
    return {};
}

bool mayDiscard(const FormState& state, const SavedPoint& saved, Discard what,
                const std::function<bool(std::string_view question)>& ask) {
    return !saved.changedSince(state) || ask(discardQuestion(what));
}

}  // namespace zuli::application
