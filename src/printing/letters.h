#pragma once
// Filling the declarations, letters and the approval page from the record: `PrepareAP03`,
// `PrepareAP04`, `PrepareAP05`, `PrepareAP06` (one converted certificate), `PrepareAPV4`, and
// the print-time rules of these templates. Every fill sets every label it owns, so the result
// depends on the record (and today's date) alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "application/apply_record.h"
#include "components/calendar.h"
#include "printing/page_model.h"
#include "printing/report.h"

namespace zuli::printing {

// The product block of r03, r04 and rV4: commodity codes (r03, r04), names, type, series
// models, the applicant and the person in charge. r03 and rV4 are dated today; r04's date is
// left blank for the applicant.
void PrepareAP03(const application::ApplyRecord& record, Report& r03, const calendar::Clock& clock);
void PrepareAP04(const application::ApplyRecord& record, Report& r04);
void PrepareAPV4(const application::ApplyRecord& record, Report& rV4, const calendar::Clock& clock);
// The authorisation letter: the authorised party, the certificate and its validity date.
void PrepareAP05(const application::ApplyRecord& record, Report& r05, const calendar::Clock& clock);
// The transfer agreement of converted certificate `row` (1-based, list AdvSG7); a row the
// list does not hold prints an empty number.
void PrepareAP06(const application::ApplyRecord& record, std::size_t row, Report& r06,
                 const calendar::Clock& clock);

// The approval page: the reason broken into lines that fit the page, and its contact. A page
// is printed only when the reason holds more than blanks.
bool hasApprovalReason(const application::ApplyRecord& record);
void PrepareApproval(const application::ApplyRecord& record, Report& approval);

// The recipient line QRLabel26 of the letters: the Chinese name of the accepting institution
// the record names, empty when it names none (always, in the voluntary scheme).
std::string recipientName(const application::ApplyRecord& record);
void setRecipient(Report& letter, std::string_view name);
// The English addressee line QRLabel29 as it prints under the recipient: the English name of
// the institution whose Chinese name QRLabel26 holds, else the template's own line.
void setAddresseeLine(Report& letter);
std::optional<std::string_view> englishInstitutionName(std::string_view chineseName);

// The sizes of r06's certificate number and applicant name by their length in bytes.
double transferFontSize(std::string_view text);

// Print rules. r03: the product texts longer than 100 bytes print at 12 points.
void internalControlFontRule(PlacedItem& label);
// r04 and rV4: a type over 45 bytes and series models over 40 bytes print at 11 points.
void conformityFontRule(PlacedItem& label);

}  // namespace zuli::printing
