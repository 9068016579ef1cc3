#pragma once
// The texts the logon and the password change show.

namespace zuli::data {

inline constexpr const char* kLogonRefused = "使用者名稱或密碼錯誤！";
inline constexpr const char* kLogonFailed = "無法登入：";  // followed by the database's reason
inline constexpr const char* kPasswordEmpty = "新密碼不可空白！";
inline constexpr const char* kPasswordMismatch = "新密碼與確認密碼不一致！";
inline constexpr const char* kPasswordChanged = "密碼已變更。";
inline constexpr const char* kPasswordNotChanged = "密碼無法變更：";  // followed by the reason

}  // namespace zuli::data
