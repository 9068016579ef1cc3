/*
 * Constant Chinese texts for what the service refuses or cannot do. kUnauthorized and kBadCode
 * each name several causes at once, so the applicant is not told which of them applied.
 */
#pragma once
// The service's answers as the applicant reads them.

namespace zuli::intake::texts {

inline constexpr const char* kBadRequest = "要求的格式不正確";
inline constexpr const char* kBadScheme = "scheme 必須是 QMR1121 或 QMR1122";
inline constexpr const char* kUnauthorized = "帳號或密碼錯誤";
inline constexpr const char* kNotLoggedOn = "尚未登入或登入已逾時，請重新登入";
inline constexpr const char* kLocked = "登入失敗次數過多，帳號暫時鎖定，請稍後再試";
inline constexpr const char* kTooFast = "嘗試次數過於頻繁，請稍後再試";
inline constexpr const char* kDisabled = "此帳號已停用，請洽受理機構";
inline constexpr const char* kBadCode = "帳號或啟用碼錯誤，或啟用碼已失效";
inline constexpr const char* kCsrf = "頁面已逾時，請重新整理後再試";
inline constexpr const char* kNotFound = "查無此資料";
inline constexpr const char* kMethod = "不支援此操作";
// Ends in a space, as kBytes begins with one, so a number fits between the two: "檔案太大，超過上限 1048576
// 位元組".
inline constexpr const char* kTooLarge = "檔案太大，超過上限 ";
inline constexpr const char* kBytes = " 位元組";
inline constexpr const char* kHeaderTooLarge = "要求的標頭太大";
inline constexpr const char* kNotIncomplete = "此收件不是待補件狀態，無法補件";
inline constexpr const char* kEmptyFile = "檔案是空的";
inline constexpr const char* kUnavailable = "服務暫時無法使用，請稍後再試";
inline constexpr const char* kFailed = "服務發生錯誤，請稍後再試";

}  // namespace zuli::intake::texts
