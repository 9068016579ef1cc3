#pragma once
// The base window's own texts: data modes, status lines and the close question.

#include <string>
#include <string_view>

#include "components/navigator_types.h"

namespace zuli::frame::texts {

// The mode panel; empty for a mode it does not name.
constexpr std::string_view ModeName(components::TDBMode mode) {
    switch (mode) {
        case components::dmBrowse:
            return "瀏覽";
        case components::dmAdd:
            return "新增";
        case components::dmModify:
            return "修改";
        case components::dmQuery:
            return "查詢";
        case components::dmDelete:
            break;
    }
    return {};
}

inline constexpr std::string_view kEnterNew = "請輸入新增的資料";
inline constexpr std::string_view kEnterChanges = "請輸入修改的資料";
inline constexpr std::string_view kSaving = "資料儲存中";
inline constexpr std::string_view kQuerying = "資料查詢中";
inline constexpr std::string_view kSaveFailed = "資料儲存失敗";
inline constexpr std::string_view kSaveDone = "資料儲存完成";
inline constexpr std::string_view kEnterConditions = "請輸入查詢欄位資料";
inline constexpr std::string_view kNoMatch = "查詢無符合條件資料!";
inline constexpr std::string_view kQueryResult = "查詢結果如下";
inline constexpr std::string_view kCloseUnsaved = "資料尚未儲存,確定結束？";
// After the caption and the application's title: the host that answered.
inline constexpr std::string_view kCaptionServer = "　連線AP：";
inline constexpr std::string_view kTitleServer = " AP:";

// Lines of the action log about the launcher's channel.
inline std::string LauncherChannelBusy(const std::string& socket) {
    return "動作: 控制通道 " + socket + " 已由另一個執行中的程式使用,待其結束後接手";
}
inline std::string LauncherChannelTakenOver(const std::string& socket) {
    return "動作: 控制通道 " + socket + " 已接手";
}
inline std::string LauncherChannelFailed(const std::string& windowClassName) {
    return "動作: 無法建立控制通道 " + windowClassName;
}

}  // namespace zuli::frame::texts
