#pragma once
// The data layer's texts, as the user sees them.

#include <string>

#include "data/errors.h"

namespace zuli::data::texts {

inline constexpr const char* kNoDeleteRight = "你沒有刪除資料集權限，請洽系統管理員！";
inline constexpr const char* kNoModifyRight = "你沒有修改資料集權限，請洽系統管理員！";
inline constexpr const char* kNoAddRight = "你沒有新增資料集權限，請洽系統管理員！";

inline constexpr const char* kChangedByOther = "資料已被其他使用者異動,資料無法更新,";
inline constexpr const char* kDuplicateOnInsert = "鍵值重覆,資料無法新增！";
inline constexpr const char* kDuplicateOnUpdate = "鍵值重覆,資料無法更新！";
// A database that takes no changes now: a hot standby server, a read-only session or file.
inline constexpr const char* kReadOnlyData = "資料庫目前唯讀,資料無法異動！";

// "資料異動失敗!!! (" + core name + ")"
std::string applyFailed(const std::string& coreName);

}  // namespace zuli::data::texts
