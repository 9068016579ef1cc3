#pragma once
// Texts that the kind, page and list rules show; each is kept here once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "components/text.h"

namespace zuli::application::messages {

// Kinds and pages
inline constexpr std::string_view NotRecognised =
    "品管證書核發機構所核發之品管證書非本局認可範圍，請逕與品管證書核發機構聯繫或逕洽本局";
inline constexpr std::string_view CopyApplicant = "是否要在生產廠場新增一筆申請人基本資料(Y/N)?";

// Fields: characters that show nothing were typed or pasted and did not go in.
inline std::string invisibleRemoved(const std::vector<char32_t>& removed) {
    std::string out = "已移除看不見的字元";
    for (std::size_t i = 0; i < removed.size(); ++i)
        out += (i == 0 ? " " : "、") + text::codePointName(removed[i]);
    return out;
}

// Lists
inline constexpr std::string_view NoListInFocus = "無法擷取焦點元件!";
inline constexpr std::string_view Duplicate = "資料重複輸入!!";  // after the list label
inline constexpr std::string_view ChooseRowToDelete = "請選擇欲刪除之資料列!";
inline constexpr std::string_view AtFirst = "已至最首筆!";
inline constexpr std::string_view AtLast = "已至最末筆!";
inline constexpr std::string_view EnterData = "請輸入資料!";
inline constexpr std::string_view SiteCountryRequired = "「國別代碼」為必選擇欄位!";
inline constexpr std::string_view SiteNameRequired = "「廠場名稱」為必輸入欄位!";
inline constexpr std::string_view SiteAddressRequired = "「廠址」為必輸入欄位!";
inline constexpr std::string_view SiteValidityMalformed = "「有效期限」日期格式不正確!";
inline constexpr std::string_view CommodityCodeTooShort = "「商品號列」至少需輸入11碼!";
inline constexpr std::string_view CommodityCodeRequired = "「商品號列」為必輸入欄位!";
inline constexpr std::string_view SerialRequired = "「系列型號」為必輸入欄位!";
inline constexpr std::string_view CertRegistrationMalformed = "「登錄日期」日期格式不正確!";
inline constexpr std::string_view CertExpiryMalformed = "「證書期限」日期格式不正確!";
inline constexpr std::string_view ChangeItemRequired = "「變更項目」為必選擇欄位!";
inline constexpr std::string_view ChangeAfterRequired = "「變更後」為必輸入欄位!";
inline constexpr std::string_view ChangeBeforeRequired = "「變更前」為必輸入欄位!";
inline constexpr std::string_view TransferTooShort = "「原證書號碼」至少輸入13碼!";
inline constexpr std::string_view TransferRequired = "「原證書號碼」為必輸入欄位!";

// Completeness check
inline constexpr std::string_view SitesMissing = "「生產廠場」至少輸入一筆資料";
inline constexpr std::string_view ProductNamesMissing = "「產品名稱」至少輸入一筆資料";
inline constexpr std::string_view CommodityCodesMissing = "「商品號列」至少輸入一筆資料";
inline constexpr std::string_view SerialsMissing = "「系列型號」至少輸入一筆資料";
inline constexpr std::string_view CaseChangesMissing = "「案件資料變更」至少輸入一筆資料";
inline constexpr std::string_view TransfersMissing = "「轉換證書」至少輸入一筆資料";
inline constexpr std::string_view AuthorisationDateMalformed = "「授權範圍」日期格式不正確!";
inline constexpr std::string_view SiteRowPrefix = "「生產廠場」的第";
// The quality columns 5, 6, 7 of a production site, named alike in both schemes.
inline constexpr std::string_view SiteRowIssuer = "筆資料的「品管證書核發機構」為必輸入欄位!";
inline constexpr std::string_view SiteRowNumber = "筆資料的「品管系統驗證證書編號」為必輸入欄位!";
inline constexpr std::string_view SiteRowValidity = "筆資料的「有效日期」為必輸入欄位!";

// Labels of the issuer and number fields that the QMR1122 mode and sub-mode switch between
inline constexpr std::string_view InspectionBody = "工廠檢查機構";
inline constexpr std::string_view InspectionReport = "工廠檢查報告編號";
inline constexpr std::string_view CertificateBody = "品管證書機構";
inline constexpr std::string_view CertificateNumber = "品管證書編號";

// The first institution, which the clear command selects
inline constexpr std::size_t ClearedInstitution = 1;

}  // namespace zuli::application::messages
