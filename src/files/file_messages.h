#pragma once
// Texts that the application-file commands and the applicant memory show; each is kept here once.

#include <cstddef>
#include <string>
#include <string_view>

#include "components/text.h"
#include "files/file_encoding.h"

namespace zuli::files::messages {

inline constexpr std::string_view Saved = "儲存完畢!";
inline constexpr std::string_view ReadDone = "讀取完畢!";
inline constexpr std::string_view ReadFailed = "讀取失敗!";
inline constexpr std::string_view VersionMismatch = "無法讀取!資料版本不符.";
// Text that is no application file's: "檔案是 UTF-8 文字,申請檔應為 Big5 (字碼頁 950) 文字", or
// "檔案含有 NUL 位元組,不是申請檔 (第 3 行)".
inline std::string notBig5Text(const ForeignTextFound& found) {
    if (found.kind == ForeignText::NulBytes)
        return "檔案含有 NUL 位元組,不是申請檔 (第 " + std::to_string(found.line) + " 行)";
    return "檔案是 UTF-8 文字,申請檔應為 Big5 (字碼頁 950) 文字";
}
inline constexpr std::string_view SiteValidityMalformed = "生產廠場的「有效期限」日期格式不正確!";

// How the messages below name a place: "「統一編號」", or "「生產廠場」第 3 筆的「廠場名稱」".
inline std::string fieldPlace(std::string_view label) { return "「" + std::string(label) + "」"; }
inline std::string listCellPlace(std::string_view list, std::size_t row, std::string_view column) {
    return "「" + std::string(list) + "」第 " + std::to_string(row) + " 筆的「" +
           std::string(column) + "」";
}

// A file that could not be written, and why.
inline std::string unableToWrite(std::string_view file, std::string_view reason) {
    return "無法寫入 " + std::string(file) + ": " + std::string(reason);
}
inline constexpr std::string_view NoFileName = "沒有檔名";

// A text that code page 950 cannot hold; a character that cannot be seen is named by its code
// point.
inline std::string unstorableCharacter(std::string_view place, std::string_view character) {
    return std::string(place) + "中的" + text::characterShown(character) +
           "無法以 Big5 碼儲存,請修改後再存檔!";
}

// A line break in a one-line field (only a text pasted from outside can carry one).
inline std::string lineBreakInField(std::string_view place) {
    return std::string(place) + "不可含有換行字元,請修改後再存檔!";
}

// Why a read stopped, after "讀取失敗!".
inline std::string notANumber(std::string_view section, std::string_view key,
                              std::string_view value) {
    return "[" + std::string(section) + "] " + std::string(key) + " 的值「" + std::string(value) +
           "」不是數字!";
}
inline std::string countBeyondFile(std::string_view section, std::string_view key,
                                   std::string_view value) {
    return "[" + std::string(section) + "] " + std::string(key) + " 的值「" + std::string(value) +
           "」超過檔案內的資料筆數!";
}
inline std::string notADate(std::string_view section, std::string_view key,
                            std::string_view value) {
    return "[" + std::string(section) + "] " + std::string(key) + " 的值「" + std::string(value) +
           "」不是日期!";
}

// The applicant memory's entry count is no number.
inline std::string memoryTotalNotANumber(std::string_view file, std::string_view value) {
    return "申請人資料記憶檔 " + std::string(file) +
           " 的筆數 [DATA_COUNT] Total=" + std::string(value) + " 不是數字,請修正或移除該檔案!";
}

// Another running copy kept the memory locked for longer than an update waits.
inline std::string memoryBusy(std::string_view file, double seconds) {
    std::string s = std::to_string(seconds);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return "申請人資料記憶檔 " + std::string(file) + " 正由另一個程式使用中,等候 " + s +
           " 秒後仍無法更新!";
}

// The application was saved; its applicant could not be remembered.
inline std::string notRemembered(std::string_view reason) {
    return "申請書已儲存,但申請人資料未能記憶: " + std::string(reason);
}

// A NUL character in a value would end the value for every reader of the file.
inline std::string nulInField(std::string_view place) {
    return std::string(place) + "含有 NUL 字元,無法儲存,請修改後再存檔!";
}

inline std::string memoryUnreadable(std::string_view reason) {
    return "無法讀取申請人資料記憶檔: " + std::string(reason);
}

}  // namespace zuli::files::messages
