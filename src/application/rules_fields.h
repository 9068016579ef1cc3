#pragma once
// The field rules as the window runs them: key filters, leave-field checks and change
// handling of single entry fields, over the form state and reporting through its FormUi.
// Each returns Stop when the current command must end.

#include <optional>
#include <string_view>

#include "application/check_failure.h"
#include "application/fields.h"
#include "application/form_state.h"
#include "application/rules.h"
#include "application/rules_memory.h"
#include "components/calendar.h"

namespace zuli::application {

// ---- Key filters -------------------------------------------------------------------------
// An accepted key empties the status line; a refused one writes the message there and stops.
Flow checkTel(FormState& state, char32_t key, std::string_view message, KeyFilterType type);
// A key typed into a field: the field's own filter and message; fields without a filter take
// every key and leave the status line alone.
Flow keyPress(FormState& state, Control field, char32_t key);

// ---- Leave-field checks ------------------------------------------------------------------
Flow Edit41Exit(FormState& state);  // applicant tax number: length, then check digit
Flow Edit42Exit(FormState& state);  // production-site tax number: the same
Flow Edit43Exit(FormState& state);  // authorised party: length only
Flow Edit44Exit(FormState& state);  // surviving applicant: length only
// Certificate-number prefix of MaskEdit2 or MaskEdit3, on change and leave.
Flow CertCheck(FormState& state, Control field);
Flow MaskEdit2Exit(FormState& state);
Flow MaskEdit3Exit(FormState& state);
// Production-site validity date; its expiry warnings do not stop.
Flow MaskEdit5Exit(FormState& state, const calendar::Clock& clock);
Flow MaskEdit6Exit(FormState& state);   // "登錄日期"
Flow MaskEdit4Exit(FormState& state);   // "證書期限"
Flow MaskEdit8Exit(FormState& state);   // "授權有效日期"
Flow MaskEdit12Exit(FormState& state);  // commodity code

// The leave-field check of any control (Go for controls without one).
Flow leaveField(FormState& state, Control field, const calendar::Clock& clock);

// What MaskEdit5Exit reports for the entry control as it stands: a malformed date (stops), an
// expired certificate or one valid for a month or less (warnings), or nothing.
std::optional<CheckFailure> validityProblem(const FormState& state, const calendar::Clock& clock);

// ---- Change handling ---------------------------------------------------------------------
// After a change of a field's text: the certificate-number prefix of MaskEdit2 and MaskEdit3;
// the applicant-memory recall of Edit41 (and, for the production site's own particulars, of
// Edit42) once the trimmed number is longer than 7 characters. memory may be null.
Flow fieldChanged(FormState& state, Control field, ApplicantMemory* memory);
// The same, as the form state's change hook. The memory must outlive the form state.
FormState::ChangeHook fieldRulesHook(ApplicantMemory* memory);

}  // namespace zuli::application
