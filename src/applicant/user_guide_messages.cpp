// The guide's page of messages, made from the tables the program shows its messages from, so
// that the guide quotes each one exactly and a new field or message appears here by itself.

#include <string>
#include <string_view>
#include <vector>

#include "applicant/user_guide.h"
#include "application/fields.h"
#include "application/mask_fit.h"
#include "application/messages.h"
#include "application/pages.h"
#include "application/rules.h"
#include "files/file_messages.h"
#include "files/recovery.h"
#include "window/form_history.h"

namespace zuli::applicant {

namespace {

using application::Page;
using application::Scheme;
namespace msg = application::messages;
namespace rule = application::rule_messages;

// One line of a table, as plain text: the cells are escaped when the table is written, so markup
// put in here would show as text.
struct Row {
    std::string message;
    std::string where;
    std::string meaning;
};

// Goes through the text once, so the ampersand of an entity just written is not escaped again.
// Working byte by byte is enough for UTF-8, where the bytes of a Chinese character never equal one
// of these three signs. Quotes stay as they are, so the result suits cells but not attribute
// values.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// "三、申請資料 › 生產廠場" for a page inside another.
std::string pagePath(Page page, Scheme scheme) {
    // Starts with the page's own caption and puts each parent's in front, so the outermost page
    // ends up first. A page without a parent gives its caption alone.
    std::string path(application::pageCaption(page, scheme));
    for (auto parent = application::pageInfo(page).parent; parent;
         parent = application::pageInfo(*parent).parent)
        path = std::string(application::pageCaption(*parent, scheme)) + " › " + path;
    return path;
}

// The id, title and intro go into the HTML unescaped, so they may hold markup but must not carry
// text from the message tables. Only the cells of the rows are escaped.
std::string table(const char* id, const char* title, const char* intro,
                  const std::vector<Row>& rows) {
    std::string html =
        "<h2><a name=\"" + std::string(id) + "\"></a>" + title + "</h2>\n<p>" + intro + "</p>\n";
    html +=
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">\n"
        "<tr><th>訊息</th><th>出現的位置</th><th>意思與處理方式</th></tr>\n";
    for (const Row& r : rows)
        html += "<tr><td>" + escaped(r.message) + "</td><td>" + escaped(r.where) + "</td><td>" +
                escaped(r.meaning) + "</td></tr>\n";
    return html + "</table>\n";
}

// A string_view neither converts to std::string by itself nor joins with one by +, so the tables
// wrap their message constants in this.
std::string s(std::string_view v) { return std::string(v); }

// Fields come first, in the order of fields(), then the checks on whole lists as written here. The
// introduction above this table speaks of an order of checks, so where a new row is put is visible
// to the reader.
std::vector<Row> completenessRows(Scheme scheme) {
    std::vector<Row> rows;
    for (const application::FieldInfo& f : application::fields()) {
        // A field without a hint has no message to quote.
        if (f.hint.empty() || f.list)
            continue;  // entry fields of a list are checked by its 新增 button
        // Fields with this control get a row in the guide for QMR1121 only.
        if (f.control == application::Control::HiComboBox1 && scheme != Scheme::QMR1121) continue;
        rows.push_back(
            {s(f.hint), pagePath(f.page, scheme) + "：「" + s(f.label) + "」",
             "此欄位未填或長度不足。程式會翻到該頁並將游標移到此欄位，請填妥後再存檔或列印。"});
    }
    const std::string sites = pagePath(Page::TabSheet5, scheme);
    rows.push_back({s(msg::SitesMissing), sites,
                    "新申請案至少要有一筆生產廠場：填好廠場欄位後按「新增」(Alt+A)。"});
    // The program's message about a site row is made of a prefix, the row and a tail. The guide
    // puts the letter N where the row number goes, which gives three messages, one per tail.
    const std::string row = s(msg::SiteRowPrefix) + " N ";
    for (std::string_view tail : {msg::SiteRowIssuer, msg::SiteRowNumber, msg::SiteRowValidity})
        rows.push_back({row + s(tail), sites,
                        "所選的申請模式需要品管證書資料，第 N "
                        "筆廠場缺少這一欄：在清單中點選該筆，補填後按「修改」(Alt+M)。"});
    // The schemes differ in the list that must not be empty: product names on TabSheet4 for
    // QMR1122, commodity codes on TabSheet7 otherwise. The guide names only the one that applies.
    if (scheme == Scheme::QMR1122)
        rows.push_back({s(msg::ProductNamesMissing), pagePath(Page::TabSheet4, scheme),
                        "至少要新增一筆產品名稱。"});
    else
        rows.push_back({s(msg::CommodityCodesMissing), pagePath(Page::TabSheet7, scheme),
                        "至少要新增一筆商品號列。"});
    rows.push_back({s(msg::SerialsMissing), pagePath(Page::TabSheet8, scheme),
                    "「增列系列型號」申請案至少要新增一筆系列型號。"});
    rows.push_back({s(msg::CaseChangesMissing), pagePath(Page::TabSheet3, scheme),
                    "「證書資料變更」申請案至少要新增一筆變更項目。"});
    rows.push_back({s(msg::AuthorisationDateMalformed), pagePath(Page::TabSheet12, scheme),
                    "授權範圍的日期須為民國年月日七碼（例如 1131231）且為有效日期。"});
    rows.push_back({s(msg::TransfersMissing), pagePath(Page::TabSheet13, scheme),
                    "證書轉換申請案至少要新增一筆原證書號碼。"});
    // This message has parts filled in at run time, so the builder is called with a sample: the
    // value A1234 where a digit is wanted. A change of its wording then reaches the guide too.
    rows.push_back(
        {application::maskMisfitMessage("「申請人代碼」", "A1234",
                                        {1, application::MaskMisfit::Want::Digit}),
         pagePath(Page::TabSheet1, scheme) + "等有輸入格式的欄位，或商品號列等清單",
         "檔案中的值不合欄位的輸入格式，畫面照原樣顯示：依訊息修正該碼後再存檔或列印。"});
    rows.push_back({s(msg::NotRecognised), sites,
                    "品管機構國別不是 TW，又與生產廠場的國別代碼不同："
                    "在目前的申請模式下，這樣的品管證書不被認可。"
                    "請確認兩個國別代碼，或與核發機構、本局聯繫。"});
    return rows;
}

// Fixed rows for the rules on single fields, followed by rows taken from the field table for keys
// that a field refuses.
std::vector<Row> fieldRuleRows(Scheme scheme) {
    // Rows whose text depends on a value call the message builder: with the sample number
    // 12345675, with the zero-width space U+200B, and with the certificate prefix of the scheme at
    // hand, which is the real one and not a sample.
    std::vector<Row> rows = {
        {s(rule::TaxNoShort), "統一編號欄位", "統一編號須為八碼數字。"},
        {s(rule::TaxNoInvalid), "統一編號欄位", "統一編號的檢查碼不符，請核對後重新輸入。"},
        {s(rule::CertLength), "原證書號碼欄位", "證書號碼須為 13 碼以上。"},
        {rule::replaceTypedApplicant("12345675"), pagePath(Page::TabSheet14, scheme),
         "輸入的統一編號有記憶的申請人資料，而欄位中已有不同的內容：「是」以記憶的資料取代，"
         "「否」保留已輸入的內容，只填入空白的欄位。"},
        {msg::invisibleRemoved({0x200B}), "狀態列",
         "輸入或貼上的文字中有看不見的字元（例如零寬空格），無法以 Big5 存檔，已自動移除。"},
        {application::certPrefixMessage(application::CertPrefix(scheme)),
         "原證書號碼欄位（狀態列）", "本制度的證書號碼以此開頭。"},
        {s(rule::ValidityMalformed), pagePath(Page::TabSheet5, scheme),
         "有效期限須為民國年月日（例如 113/12/31）。"},
        {s(rule::ValidityExpired), pagePath(Page::TabSheet5, scheme),
         "警告：有效期限早於今天。存檔與列印仍會繼續，但請換成有效的證書。"},
        {s(rule::ValidityShort), pagePath(Page::TabSheet5, scheme),
         "警告：有效期限在 30 天內到期。存檔與列印仍會繼續。"},
        {s(rule::RegistrationDateMalformed), pagePath(Page::TabSheet10, scheme),
         "登錄日期須為有效的民國日期。"},
        {s(rule::CertExpiryMalformed), pagePath(Page::TabSheet10, scheme),
         "證書期限須為有效的民國日期。"},
        {s(rule::AuthorisationDateMalformed), pagePath(Page::TabSheet12, scheme),
         "授權有效日期須為有效的民國日期。"},
        {s(rule::CommodityCodeShort), pagePath(Page::TabSheet7, scheme), "商品號列至少 11 碼。"},
    };
    // A field without such a message is passed over. Fields that share one wording each get a row,
    // told apart by page and label, so a new field with a message needs no change here.
    for (const application::FieldInfo& f : application::fields())
        if (!f.keyFilterMessage.empty())
            rows.push_back({s(f.keyFilterMessage),
                            pagePath(f.page, scheme) + "：「" + s(f.label) + "」",
                            "這個按鍵不能用在此欄位（例如統一編號只收數字），輸入的字元不會被接受，"
                            "顯示在狀態列。"});
    return rows;
}

// Messages of the list buttons. Those that do not belong to one list name the list pages in
// general; the others name the page they come from.
std::vector<Row> listRows(Scheme scheme) {
    const std::string any = "清單頁面（生產廠場、商品號列等）";
    const std::string sites = pagePath(Page::TabSheet5, scheme);
    // The Duplicate text is only the end of a sentence, so a bracketed word for the list's name is
    // put in front of it.
    return {
        {s(msg::EnterData),
         pagePath(Page::TabSheet9, scheme) + "、" + pagePath(Page::TabSheet10, scheme),
         "按「新增」前請先在上方欄位輸入資料。"},
        {"（清單名稱）" + s(msg::Duplicate), any, "清單中已有相同的資料，不會重複加入。"},
        {s(msg::ChooseRowToDelete), any, "按「刪除」前請先在清單中點選要刪除的那一筆。"},
        {s(msg::AtFirst), any, "已在第一筆，無法再往前。"},
        {s(msg::AtLast), any, "已在最後一筆，無法再往後。"},
        {s(msg::NoListInFocus), any,
         "畫面上不是清單頁面時按了清單按鈕：請先翻到要操作的清單頁面。"},
        {s(msg::SiteCountryRequired), sites, "新增廠場前請選擇國別代碼。"},
        {s(msg::SiteNameRequired), sites, "新增廠場前請輸入廠場名稱。"},
        {s(msg::SiteAddressRequired), sites, "新增廠場前請輸入廠址。"},
        {s(msg::SiteValidityMalformed), sites, "有效期限須為有效的民國日期。"},
        {s(msg::CommodityCodeTooShort), pagePath(Page::TabSheet7, scheme), "商品號列至少 11 碼。"},
        {s(msg::CommodityCodeRequired), pagePath(Page::TabSheet7, scheme),
         "新增前請輸入商品號列。"},
        {s(msg::SerialRequired), pagePath(Page::TabSheet8, scheme), "新增前請輸入系列型號。"},
        {s(msg::CertRegistrationMalformed), pagePath(Page::TabSheet10, scheme),
         "登錄日期須為有效的民國日期。"},
        {s(msg::CertExpiryMalformed), pagePath(Page::TabSheet10, scheme),
         "證書期限須為有效的民國日期。"},
        {s(msg::ChangeItemRequired), pagePath(Page::TabSheet3, scheme), "新增前請選擇變更項目。"},
        {s(msg::ChangeAfterRequired), pagePath(Page::TabSheet3, scheme),
         "新增前請輸入變更後的內容。"},
        {s(msg::ChangeBeforeRequired), pagePath(Page::TabSheet3, scheme),
         "新增前請輸入變更前的內容。"},
        {s(msg::TransferTooShort), pagePath(Page::TabSheet13, scheme), "原證書號碼至少 13 碼。"},
        {s(msg::TransferRequired), pagePath(Page::TabSheet13, scheme), "新增前請輸入原證書號碼。"},
        {s(msg::CopyApplicant), pagePath(Page::TabSheet14, scheme),
         "離開申請人頁面時，若生產廠場中沒有申請人的統一編號，回答「是」會以申請人的統一編號、名稱"
         "及地址新增一筆生產廠場。"},
    };
}

// Takes no scheme, as neither the messages nor the places named depend on it.
std::vector<Row> fileRows() {
    namespace fm = files::messages;
    const std::string where = "狀態列或訊息視窗（存檔、讀檔）";
    // The builders get sample words for field, character, file and reason. The one for characters
    // that cannot be stored is called twice, with a visible character and with the zero-width
    // space, because the reader has to look for the two in different ways.
    return {
        {s(fm::Saved), where, "申請資料已寫入檔案，可以送件。"},
        {s(fm::ReadDone), where, "檔案已讀入，畫面顯示檔案的內容。"},
        {s(fm::ReadFailed), where,
         "檔案無法讀取，後面會說明原因（例如某一項的值不是數字或不是日期）；畫面上原有的資料不變"
         "。"},
        {s(fm::VersionMismatch), where,
         "這個檔案不是本程式這個版本存的（或不是申請書檔案），無法讀取。"},
        {s(fm::SiteValidityMalformed), where, "檔案中某筆生產廠場的有效期限不是有效日期。"},
        {fm::unstorableCharacter("「欄位」", "字"), "存檔時",
         "這個字無法以 Big5 碼存檔（例如部分罕用字或表情符號），請改用其他寫法後再存檔。"},
        {fm::unstorableCharacter("「欄位」", "\u200B"), "存檔時",
         "欄位中有看不見的字元（以字碼標示），無法以 Big5 碼存檔，請刪除後再存檔。"},
        {fm::lineBreakInField("「欄位」"), "存檔時", "單行欄位中貼上了換行，請刪除換行後再存檔。"},
        {fm::unableToWrite("檔案", "原因"), "存檔、匯出 PDF 時",
         "檔案無法寫入（例如磁碟已滿、唯讀或資料夾不存在），請改存到其他位置。"},
    };
}

// Also the same for both schemes. The row about undo and redo stands here although its message
// comes from the form's history and not from the recovery texts.
std::vector<Row> recoveryRows() {
    namespace rt = files::recovery_texts;
    const std::string start = "程式啟動時";
    // The ellipsis after two of the texts is added here and is not part of the constants.
    return {
        {s(rt::Offer), start,
         "上次程式沒有正常結束（當機或斷電）。回答「是」取回當時尚未存檔的資料，「否」則捨棄。"},
        {s(rt::Restored), start, "資料已取回，請記得存檔。"},
        {s(rt::Damaged) + "…", start,
         "復原檔已損毀，已改名保留在設定資料夾，程式以空白申請書開始。"},
        {s(rt::DamagedRemoved), start, "復原檔已損毀且無法保留，已刪除。"},
        {s(rt::WriteFailed) + "…", "狀態列", "無法寫入復原檔（例如磁碟已滿），請儘快存檔。"},
        {window::kHistoryLost, "復原（Ctrl+Z）、重做（Ctrl+Y）時",
         "修改步驟與畫面內容對不上，無法再復原；畫面上的資料不受影響，請照常存檔。"},
    };
}

}  // namespace

// Builds the whole page anew at each call, from the five tables in the order of the links at its
// top. Only the first three depend on the scheme.
QString GuideMessagesHtml(Scheme scheme) {
    std::string html =
        "<html><head><meta charset=\"utf-8\"><title>訊息一覽</title></head><body>\n"
        "<p><a href=\"index.html\">回目錄</a></p>\n<h1>訊息一覽（" +
        s(application::ProgID(scheme)) +
        "）</h1>\n<p>以下是程式顯示的訊息原文。"
        "<a href=\"#check\">完整性檢查</a>、<a href=\"#fields\">欄位輸入</a>、<a "
        "href=\"#lists\">清單按鈕</a>、"
        "<a href=\"#files\">存檔與讀檔</a>、<a href=\"#recovery\">當機復原</a>。</p>\n";
    // The first argument becomes the section's anchor and has to equal the name after # in the
    // links above; with a different name the link would lead nowhere. The same holds for the four
    // calls below.
    html += table("check", "存檔與列印前的完整性檢查",
                  "按「存入磁碟片」(F3)、「列印申請書」(F5) 或「列印相關附件」(F6) "
                  "時，程式依下列順序檢查，遇到第一個問題就停下並顯示訊息；"
                  "按 F7「檢查全部」則一次列出所有問題。",
                  completenessRows(scheme));
    html += table("fields", "欄位輸入時的檢查",
                  "離開欄位或按鍵時立即檢查；訊息顯示在狀態列或訊息視窗。", fieldRuleRows(scheme));
    html += table("lists", "清單按鈕（新增、修改、刪除、首筆、上筆、下筆、末筆）",
                  "操作清單頁面時顯示。", listRows(scheme));
    html += table("files", "存檔與讀檔", "「存入磁碟片」與「讀取磁碟片」的結果。", fileRows());
    html += table("recovery", "當機復原", "程式每 30 秒及視窗失去焦點時保存尚未存檔的資料。",
                  recoveryRows());
    html += "<p><a href=\"index.html\">回目錄</a></p>\n</body></html>\n";
    // Decodes the bytes as UTF-8, so the literals here and the message tables must all be in that
    // encoding.
    return QString::fromStdString(html);
}

}  // namespace zuli::applicant
