#pragma once
// The register's texts, as the user sees them.

namespace zuli::reg::texts {

inline constexpr const char* kNoQueryRight = "你沒有查詢資料集權限，請洽系統管理員！";
inline constexpr const char* kNoReceipt = "查無此收件編號: ";
inline constexpr const char* kUnknownState = "沒有這個狀態: ";
inline constexpr const char* kSameState = "收件已是這個狀態: ";
inline constexpr const char* kAlreadyReceived = "此檔案已收件 (收件編號 ";
inline constexpr const char* kMissingGrants = "缺少收件登錄資料表的權限：";
inline constexpr const char* kAskAdministrator = "，請洽系統管理員！";
inline constexpr const char* kNoRegisterYet = "這個資料庫還沒有收件登錄的資料表";
inline constexpr const char* kRegisterOutdated = "收件登錄的資料表需要升級";
// After either of the two: who may not, and what the administrator does.
inline constexpr const char* kInitByAdministrator =
    "，請系統管理員執行 qmrtool register init --db 資料庫";
inline constexpr const char* kStoredFileDamaged = "儲存的檔案與其 SHA-256 不符,無法匯出: ";

}  // namespace zuli::reg::texts
