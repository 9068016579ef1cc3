/*
 * Holds the user-facing wording of the register as string constants that have a single definition
 * across the program. Two ways of filling them in are mixed: some texts are fragments that end or
 * begin with a separator, so the caller joins a value before or after them, and others carry
 * numbered places such as %1 and %2 that are replaced by values. Changing a separator or a place
 * number therefore changes what the callers must supply, even though the code still compiles. The
 * pointers refer to static text and are never freed.
 */
#pragma once
// The register's texts, as the user sees them: its messages and the captions of its window.

namespace zuli::reg::texts {

// --- messages of the register
inline constexpr const char* kNoQueryRight = "你沒有查詢資料集權限，請洽系統管理員！";
// The trailing colon and space belong to the text: the receipt number is joined straight on.
inline constexpr const char* kNoReceipt = "查無此收件編號: ";
inline constexpr const char* kUnknownState = "沒有這個狀態: ";
inline constexpr const char* kSameState = "收件已是這個狀態: ";
// Leaves its bracket open, so whoever appends the receipt number must also append the closing ")".
inline constexpr const char* kAlreadyReceived = "此檔案已收件 (收件編號 ";
// The first half of a sentence: what is missing follows the full-width colon, and
// kAskAdministrator, which starts with its own comma, can close it.
inline constexpr const char* kMissingGrants = "缺少收件登錄資料表的權限：";
inline constexpr const char* kAskAdministrator = "，請洽系統管理員！";
// No full stop here or in kRegisterOutdated, because kInitByAdministrator continues the sentence
// with a comma.
inline constexpr const char* kNoRegisterYet = "這個資料庫還沒有收件登錄的資料表";
inline constexpr const char* kRegisterOutdated = "收件登錄的資料表需要升級";
// After either of the two: who may not, and what the administrator does.
inline constexpr const char* kInitByAdministrator =
    "，請系統管理員執行 qmrtool register init --db 資料庫";
inline constexpr const char* kStoredFileDamaged = "儲存的檔案與其 SHA-256 不符,無法匯出: ";
// "備註超過 2000 字 (目前 N 字)"
inline constexpr const char* kTextTooLong = "%1超過 %2 字 (目前 %3 字)";
inline constexpr const char* kImportNote = "收件";
inline constexpr const char* kFileMissing = "找不到檔案: ";
inline constexpr const char* kFileUnreadable = "無法讀取檔案: ";
inline constexpr const char* kFileIsFolder = "這是資料夾,不是申請檔: ";

// A database without users yet, "%1" its file.
inline constexpr const char* kNoUsersYet =
    "這個資料庫還沒有使用者。請先以系統管理指令建立主管:\n"
    "qmrtool user add NAME --role supervisor --db %1";

// --- the window's captions
inline constexpr const char* kProgram = "收件登錄";
inline constexpr const char* kQueryBox = "查詢條件";
inline constexpr const char* kUntil = "至";
inline constexpr const char* kContains = "(含)";
inline constexpr const char* kRunQuery = "查詢";
inline constexpr const char* kClearQuery = "全部";
inline constexpr const char* kImport = "匯入";
inline constexpr const char* kChangeState = "變更狀態";
inline constexpr const char* kRemarks = "備註";
inline constexpr const char* kDelete = "刪除";
inline constexpr const char* kPrintForm = "列印申請書";
inline constexpr const char* kPrintAttachments = "列印相關附件";
inline constexpr const char* kExportFile = "匯出檔案";
inline constexpr const char* kRefresh = "重新整理";
inline constexpr const char* kDayList = "收件清冊";
inline constexpr const char* kExportCsv = "匯出 CSV";
inline constexpr const char* kNewState = "新狀態";
inline constexpr const char* kNote = "說明";
inline constexpr const char* kOk = "確定";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kPrint = "列印";
inline constexpr const char* kPrintTo = "輸出到";
inline constexpr const char* kPreview = "預覽";
inline constexpr const char* kPrinter = "印表機";
inline constexpr const char* kPdfFile = "PDF 檔";
inline constexpr const char* kSave = "存檔";
inline constexpr const char* kImportDialog = "匯入申請檔";
// The file dialog's filter syntax: ";;" separates the choices and the patterns stand in brackets,
// parted by spaces. Both letter cases are listed so that the files are also found where names are
// case-sensitive.
inline constexpr const char* kImportFilter = "申請檔 (*.QMR *.qmr *.WLD *.wld);;所有檔案 (*)";
// "已輸入 N / 2000 字"
inline constexpr const char* kCharacterCount = "已輸入 %1 / %2 字";
// With kRunQuery and kQueryKeys filled in, this reads "查詢 (Enter, Alt+Q)".
inline constexpr const char* kKeyTip = "%1 (%2)";
// Display text only; it binds no key, so it has to be kept in step with the shortcuts themselves.
inline constexpr const char* kQueryKeys = "Enter, Alt+Q";
inline constexpr const char* kSelectedCount = "(已選 %1 件)";

// --- the window's messages
// "查詢完畢，共 N 筆"
inline constexpr const char* kQueryDone = "查詢完畢，共 %1 筆";
inline constexpr const char* kStateCount = "%1 %2";
// A full-width space (U+3000), not an ASCII one. With kQueryDone and kStateCount, 5 receipts split
// 3 and 2 read as "共 5 筆", then the two state counts, each after this gap.
inline constexpr const char* kCountGap = "　";  // between the total and each state's count
inline constexpr const char* kImported = "匯入 %1 個檔案，收件 %2 件";
// Starts with a colon because the name of what was refused goes before it, and ends with one
// because the reason goes after it.
inline constexpr const char* kRefused = ": 拒收: ";
inline constexpr const char* kIncompleteNote = " (待補件: %1)";
inline constexpr const char* kStateChanged = "%1 狀態改為 %2";
inline constexpr const char* kStatesChanged = "%1 件收件狀態改為 %2";
inline constexpr const char* kRemarksSaved = "%1 備註已儲存";
inline constexpr const char* kConfirmDelete = "確定刪除收件 %1？";
inline constexpr const char* kDeleted = "%1 已刪除";
inline constexpr const char* kNoPages = "沒有可列印的頁";
inline constexpr const char* kCannotPrint = "無法列印";
inline constexpr const char* kSavedAs = "已存成 ";
inline constexpr const char* kExported = "已匯出 ";
inline constexpr const char* kCannotWrite = "無法寫入 %1: %2";
// Starts with a blank line so that it can be appended to another message as a paragraph of its
// own; kKeptForRetry starts on the next line only.
inline constexpr const char* kShownAgain = "\n\n已重新讀取這筆收件,畫面顯示的是目前的資料。";
inline constexpr const char* kKeptForRetry = "\n你輸入的內容仍保留在對話框中,可以再試一次。";
// "無法連線到伺服器 HOST:PORT" and the technical reason on the next line
inline constexpr const char* kCannotConnect = "無法連線到伺服器 %1";
inline constexpr const char* kReconnected = "已重新連線到伺服器 %1";
// Names the F5 key in its wording, so a different refresh key needs a change here too.
inline constexpr const char* kChangedElsewhere = "%1 件收件已被其他使用者異動,按 F5 重新整理";
inline constexpr const char* kChangedMark = "＊";
inline constexpr const char* kChangedTip = "這筆收件在顯示後已被其他使用者異動";
inline constexpr const char* kUserTitle = "　使用者：";
inline constexpr const char* kListEmpty = "這段期間沒有收件";
inline constexpr const char* kListDates = "收件日期 %1 至 %2";
inline constexpr const char* kListTotal = "共 %1 件";
inline constexpr const char* kListPage = "第 %1 頁";

// --- online submission
inline constexpr const char* kApplicantVisibleMark = "是";  // a note the applicant sees
// Register::setApplicantLocked asks for every right, which this text puts to the user as being a
// supervisor.
inline constexpr const char* kNoAccountRight = "只有主管可以停用或啟用申請人帳號";
inline constexpr const char* kNoteVisible = "申請人可見";
inline constexpr const char* kNoNoteLine = "請先在狀態紀錄選擇一筆有說明的紀錄";
inline constexpr const char* kApplicantAccounts = "申請人帳號";
inline constexpr const char* kLockAccount = "停用";
inline constexpr const char* kUnlockAccount = "啟用";
// Column headings in display order: account, enabled, locked, time created. The array takes its
// size from the list, so adding or moving a heading must go with the same change to the columns
// filled beneath it.
inline constexpr const char* kAccountHeadings[] = {"帳號", "已啟用", "已停用", "建立時間"};
inline constexpr const char* kYes = "是";
inline constexpr const char* kClose = "關閉";

}  // namespace zuli::reg::texts
