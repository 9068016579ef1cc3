#pragma once
// Filling the application form of each scheme from the record: `PrepareAP12_1` fills
// Tqmr1121_r12 (commodity scheme), `PrepareAPV2` fills Tqmr1121_rV2 (voluntary scheme). Every
// data label of the form is set on every fill, so the result depends on the record alone.

#include <string_view>

#include "application/apply_record.h"
#include "printing/report.h"

namespace zuli::printing {

// Texts the fills write into labels.
namespace form_texts {
inline constexpr std::string_view Blank = "空白";
inline constexpr std::string_view SeeAttached = "如附表";
inline constexpr std::string_view Tick = "ｖ";
inline constexpr std::string_view EmptyBox = "　";
inline constexpr std::string_view ApprovalPrefix = "核備案";
inline constexpr std::string_view ReapplicationPrefix = "重新申請";
}  // namespace form_texts

void PrepareAP12_1(const application::ApplyRecord& record, Report& r12);
void PrepareAPV2(const application::ApplyRecord& record, Report& rV2);

// The header of Tqmr1121_r12 (QRLabel138, QRLabel139): the Chinese and English names of the
// accepting institution whose item text equals `toOrg`. False, and the labels untouched, when
// `toOrg` names no institution.
bool setInstitutionHeader(Report& r12, std::string_view toOrg);

}  // namespace zuli::printing
