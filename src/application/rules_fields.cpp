/*
 * Applies the field rules at three moments: keyPress when a key is typed, fieldChanged when a text
 * changes, leaveField when the user leaves a field. Each picks the rule by the control, runs it on
 * the form state and answers Flow::Go or Flow::Stop, with a failure shown through the state on the
 * way. The tax number, certificate and date fields share helpers that differ only in the field and
 * message given. A change in a tax number can also fill other fields from the applicant memory.
 */
#include "application/rules_fields.h"

#include <exception>
#include <string>

#include "components/text.h"

namespace zuli::application {

namespace {

std::string trimmed(const FormState& state, Control c) { return text::trim(state.text(c)); }

// Length test shared by the four tax-number fields.
Flow taxNumberLength(FormState& state, Control field) {
    // Blanks alone count as 0 and pass, so the field may be left empty; 1 to 7 characters stop.
    const std::size_t n = trimmedLength(state.text(field));
    if (n > 0 && n < 8) {
        return showFailure(state, {.message = std::string(rule_messages::TaxNoShort),
                                   .box = BoxKind::Status,
                                   .focus = field});
    }
    state.showStatus("");
    return Flow::Go;
}

// The length test runs first, so a number that is too short gets the status message and keeps its
// text; only a longer one can reach the box and be emptied.
Flow taxNumberWithCheckDigit(FormState& state, Control field) {
    if (taxNumberLength(state, field) == Flow::Stop) return Flow::Stop;
    const std::string value = state.text(field);
    // The check takes the text as typed, not trimmed, while the length test above trims it.
    if (value.empty() || checkTaxNo(value)) return Flow::Go;
    state.plainBox(rule_messages::TaxNoInvalid);
    // The number is emptied and the focus moves on: the user types it again.
    (void)state.setText(field, "");
    // The answer is Stop whatever setText returned, which is why its result is dropped.
    return Flow::Stop;
}

// The prefix is judged before the length, so a number wrong in both ways gives one message, the
// prefix's. With the prefix "CI", "CI" alone passes both tests, while "CI1" fails the second.
Flow certificateNumberExit(FormState& state, Control field) {
    if (CertCheck(state, field) == Flow::Stop) return Flow::Stop;
    if (!certLengthOk(state.text(field))) {
        return showFailure(state, {.message = std::string(rule_messages::CertLength),
                                   .box = BoxKind::Status,
                                   .focus = field});
    }
    state.showStatus("");
    return Flow::Go;
}

// An empty date passes, and a valid one is not compared with today; only a malformed text is
// reported, together with the page its field is on.
Flow dateExit(FormState& state, Control field, std::string_view message, Page page) {
    if (rocDateVerdict(state.text(field)) != DateVerdict::Malformed) return Flow::Go;
    return showFailure(
        state,
        {.message = std::string(message), .box = BoxKind::Error, .page = page, .focus = field});
}

Flow recallApplicant(FormState& state, ApplicantMemory& memory) {
    const auto found = memory.recall(state.text(Control::Edit41));
    if (!found) return Flow::Go;
    // The pointers lead into found, which has to stay alive and unchanged until the last loop is
    // done.
    const std::pair<Control, const std::string*> fill[] = {
        {Control::Edit1, &found->Company}, {Control::Edit2, &found->Address},
        {Control::Edit3, &found->Name},    {Control::Edit41, &found->Regno},
        {Control::Edit4, &found->Officer}, {Control::Edit5, &found->Tel},
        {Control::Edit6, &found->Fax},     {Control::Edit7, &found->Email},
    };
    // Particulars typed before the number are the user's work: replaced only when he says so,
    // and the fields still empty are filled either way.
    // The memory keeps its values trimmed.
    const auto typedIn = [&](Control c) { return trimmed(state, c); };
    bool differs = false;
    // All fields are compared before the first is written, so the user is asked at most once, and
    // about his own texts. An empty field never counts as a difference.
    for (const auto& [control, value] : fill)
        differs = differs || (!typedIn(control).empty() && typedIn(control) != *value);
    // The question comes up only when something differs; otherwise writing every field loses
    // nothing typed.
    const bool replace =
        !differs || state.askYesNo(rule_messages::replaceTypedApplicant(found->Regno));
    for (const auto& [control, value] : fill) {
        // After a "no", with a different telephone typed and the fax still empty, the telephone
        // stays and the fax is filled in.
        if (!replace && !typedIn(control).empty()) continue;
        // A Stop here leaves the fields already written as they are; nothing is rolled back.
        if (state.setText(control, *value) == Flow::Stop) return Flow::Stop;
    }
    return Flow::Go;
}

// A remembered number typed for a production site names a known company: its name and
// address go into the site's entry when both are still empty. The applicant page is left
// alone, so typing a site's number never overwrites the applicant's own particulars.
Flow recallSite(FormState& state, ApplicantMemory& memory) {
    // One filled field is enough to leave both alone, so a remembered address never ends up beside
    // another company's name. The test comes before the memory is asked.
    if (!trimmed(state, Control::Edit8).empty() || !trimmed(state, Control::Edit9).empty())
        return Flow::Go;
    const auto found = memory.recall(state.text(Control::Edit42));
    if (!found) return Flow::Go;
    if (state.setText(Control::Edit8, found->Company) == Flow::Stop) return Flow::Stop;
    return state.setText(Control::Edit9, found->Address);
}

}  // namespace

// Stop means the key is not to go into the field. An accepted key also replaces the message that a
// refused one left in the status line.
Flow checkTel(FormState& state, char32_t key, std::string_view message, KeyFilterType type) {
    if (keyAccepted(key, type)) {
        state.showStatus("");
        return Flow::Go;
    }
    state.showStatus(message);
    return Flow::Stop;
}

Flow keyPress(FormState& state, Control field, char32_t key) {
    const FieldInfo& info = fieldInfo(field);
    // A field without a filter takes every key and leaves the status line untouched.
    if (!info.keyFilter) return Flow::Go;
    return checkTel(state, key, info.keyFilterMessage, *info.keyFilter);
}

Flow Edit41Exit(FormState& state) { return taxNumberWithCheckDigit(state, Control::Edit41); }
Flow Edit42Exit(FormState& state) { return taxNumberWithCheckDigit(state, Control::Edit42); }
// These two fields are tested for length only, with no check digit.
Flow Edit43Exit(FormState& state) { return taxNumberLength(state, Control::Edit43); }
Flow Edit44Exit(FormState& state) { return taxNumberLength(state, Control::Edit44); }

// Runs both on each change and on leaving the field. A pass leaves the status line alone;
// certificateNumberExit sets it once the length has passed too.
Flow CertCheck(FormState& state, Control field) {
    const std::string_view prefix = CertPrefix(state.scheme());
    if (certPrefixOk(state.text(field), prefix)) return Flow::Go;
    return showFailure(
        state, {.message = certPrefixMessage(prefix), .box = BoxKind::Status, .focus = field});
}

Flow MaskEdit2Exit(FormState& state) { return certificateNumberExit(state, Control::MaskEdit2); }
Flow MaskEdit3Exit(FormState& state) { return certificateNumberExit(state, Control::MaskEdit3); }

// Only describes the problem and shows nothing, so it can be asked without changing the form;
// MaskEdit5Exit does the showing.
std::optional<CheckFailure> validityProblem(const FormState& state, const calendar::Clock& clock) {
    switch (validityVerdict(state.text(Control::MaskEdit5), clock)) {
        case ValidityVerdict::Empty:
        case ValidityVerdict::Passed:
            return std::nullopt;
        case ValidityVerdict::Malformed:
            return CheckFailure{.message = std::string(rule_messages::ValidityMalformed),
                                .box = BoxKind::Error,
                                .page = Page::TabSheet5,
                                .focus = Control::MaskEdit5};
        // An expired or soon expiring date is still a proper date: the failure is marked as not
        // stopping and names no page or field to go to, unlike the malformed one.
        case ValidityVerdict::Expired:
            return CheckFailure{.message = std::string(rule_messages::ValidityExpired),
                                .box = BoxKind::Error,
                                .stops = false};
        case ValidityVerdict::ShortValidity:
            return CheckFailure{.message = std::string(rule_messages::ValidityShort),
                                .box = BoxKind::Error,
                                .stops = false};
    }
    return std::nullopt;
}

Flow MaskEdit5Exit(FormState& state, const calendar::Clock& clock) {
    const auto problem = validityProblem(state, clock);
    return problem ? showFailure(state, *problem) : Flow::Go;
}

Flow MaskEdit6Exit(FormState& state) {
    return dateExit(state, Control::MaskEdit6, rule_messages::RegistrationDateMalformed,
                    Page::TabSheet10);
}
Flow MaskEdit4Exit(FormState& state) {
    return dateExit(state, Control::MaskEdit4, rule_messages::CertExpiryMalformed,
                    Page::TabSheet10);
}
Flow MaskEdit8Exit(FormState& state) {
    return dateExit(state, Control::MaskEdit8, rule_messages::AuthorisationDateMalformed,
                    Page::TabSheet12);
}

Flow MaskEdit12Exit(FormState& state) {
    // The text goes in untrimmed, since blanks alone must fail where an empty field passes.
    if (!commodityCodeLengthOk(state.text(Control::MaskEdit12))) {
        return showFailure(state, {.message = std::string(rule_messages::CommodityCodeShort),
                                   .box = BoxKind::Status,
                                   .focus = Control::MaskEdit12});
    }
    state.showStatus("");
    return Flow::Go;
}

// The clock matters only for MaskEdit5, the one date here judged against today. A field without a
// rule can always be left.
Flow leaveField(FormState& state, Control field, const calendar::Clock& clock) {
    switch (field) {
        case Control::Edit41:
            return Edit41Exit(state);
        case Control::Edit42:
            return Edit42Exit(state);
        case Control::Edit43:
            return Edit43Exit(state);
        case Control::Edit44:
            return Edit44Exit(state);
        case Control::MaskEdit2:
            return MaskEdit2Exit(state);
        case Control::MaskEdit3:
            return MaskEdit3Exit(state);
        case Control::MaskEdit5:
            return MaskEdit5Exit(state, clock);
        case Control::MaskEdit6:
            return MaskEdit6Exit(state);
        case Control::MaskEdit4:
            return MaskEdit4Exit(state);
        case Control::MaskEdit8:
            return MaskEdit8Exit(state);
        case Control::MaskEdit12:
            return MaskEdit12Exit(state);
        default:
            return Flow::Go;
    }
}

Flow fieldChanged(FormState& state, Control field, ApplicantMemory* memory) {
    switch (field) {
        // The prefix test needs no memory, so it comes before the null test below.
        case Control::MaskEdit2:
        case Control::MaskEdit3:
            return CertCheck(state, field);
        case Control::Edit41:
        case Control::Edit42:
            break;
        default:
            return Flow::Go;
    }
    // The memory is asked from the eighth character on, not at every key of an unfinished number.
    // A null memory turns recall off.
    if (!memory || trimmedLength(state.text(field)) <= 7) return Flow::Go;
    // An exception from the recall ends here as an error box and a Stop, and does not travel on to
    // whoever changed the text.
    try {
        return field == Control::Edit41 ? recallApplicant(state, *memory)
                                        : recallSite(state, *memory);
    } catch (const std::exception& e) {
        state.errorBox(e.what());
        return Flow::Stop;
    }
}

// The hook keeps the bare pointer, so the memory must outlive it; null is allowed and leaves only
// the prefix test at work.
FormState::ChangeHook fieldRulesHook(ApplicantMemory* memory) {
    return [memory](FormState& state, Control field) { return fieldChanged(state, field, memory); };
}

}  // namespace zuli::application
