// Undo and redo of the form: gathering one step of the user's work, and taking it back or
// making it again exactly, without the rules (they ran when the step was made).

#include "application/form_state.h"
#include "components/text.h"

namespace zuli::application {

RuleState FormState::rules() const {
    RuleState r;
    r.selection = record_.selection;
    for (const auto& p : pages()) r.shown[pageIndex(p.page)] = pages_.shown(p.page);
    r.required = required_;
    r.enabled = enabled_;
    r.readOnly = readOnly_;
    r.label15 = label15_;
    r.label16 = label16_;
    r.radioGroup1Enabled = radioGroup1Enabled_;
    r.modeGroupShown = modeGroupShown_;
    r.printFormEnabled = printFormEnabled_;
    r.printAttachmentsEnabled = printAttachEnabled_;
    r.subModeShown = subModeShown_;
    return r;
}

void FormState::setRules(const RuleState& r) {
    record_.selection = r.selection;
    for (const auto& p : pages()) pages_.setShown(p.page, r.shown[pageIndex(p.page)]);
    required_ = r.required;
    enabled_ = r.enabled;
    readOnly_ = r.readOnly;
    label15_ = r.label15;
    label16_ = r.label16;
    // The production-site grid's headings follow the labels where the mode changes them.
    if (scheme_ == Scheme::QMR1122) {
        list(ListId::AdvSG1).setHeading(5, label15_);
        list(ListId::AdvSG1).setHeading(6, label16_);
    }
    radioGroup1Enabled_ = r.radioGroup1Enabled;
    modeGroupShown_ = r.modeGroupShown;
    printFormEnabled_ = r.printFormEnabled;
    printAttachEnabled_ = r.printAttachmentsEnabled;
    subModeShown_ = r.subModeShown;
}

void FormState::beginChange() {
    if (recording_) return;
    recording_ = std::make_unique<Recording>();
    for (const auto& f : fields()) recording_->texts[controlIndex(f.control)] = text(f.control);
    recording_->rules = rules();
    for (const auto& info : lists()) list(info.id).setJournal(&recording_->rows);
}

FormChange FormState::endChange() {
    FormChange change;
    if (!recording_) return change;
    for (const auto& info : lists()) list(info.id).setJournal(nullptr);
    for (const auto& f : fields()) {
        std::string& before = recording_->texts[controlIndex(f.control)];
        if (before != text(f.control))
            change.fields.push_back({f.control, std::move(before), text(f.control)});
    }
    if (RuleState now = rules(); !(now == recording_->rules))
        change.rules = RuleEdit{std::move(recording_->rules), std::move(now)};
    change.rows = std::move(recording_->rows);
    recording_.reset();
    return change;
}

bool FormState::applyChange(const FormChange& c, bool forward, bool show) {
    if (recording_) return false;
    for (const FieldEdit& f : c.fields)
        if (text(f.control) != (forward ? f.before : f.after)) return false;
    if (c.rules && !(rules() == (forward ? c.rules->before : c.rules->after))) return false;

    // The list edits in turn; one that does not fit takes back those already made.
    const std::size_t n = c.rows.size();
    const auto edit = [&](std::size_t k) -> const RowEdit& {
        return c.rows[forward ? k : n - 1 - k];
    };
    std::size_t done = 0;
    while (done < n && list(edit(done).list).apply(edit(done), forward)) ++done;
    if (done < n) {
        while (done-- > 0) (void)list(edit(done).list).apply(edit(done), !forward);
        return false;
    }

    for (const FieldEdit& f : c.fields) {
        const std::string& value = forward ? f.after : f.before;
        if (isRecordField(f.control))
            record_.setText(f.control, value);
        else
            entries_[controlIndex(f.control)] = value;
        // An emptied field takes its typing message with it, as typing does.
        if (statusCause_ == f.control && text::trim(value).empty()) showStatus({});
    }
    if (c.rules) setRules(forward ? c.rules->after : c.rules->before);
    if (show) showPlace(placeOf(c));
    return true;
}

void FormState::showPlace(const ChangePlace& place) {
    if (!place.page || !pages_.reachable(*place.page)) return;
    // Straight to the page: its show handlers would change the values just put back.
    for (std::optional<Page> p = place.page; p; p = pageInfo(*p).parent) pages_.activate(*p);
    ui_->turnTo(*place.page);
    if (place.field && enabled(*place.field)) ui_->focus(*place.field);
}

}  // namespace zuli::application
