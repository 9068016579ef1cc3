// Application form of the commodity scheme: one title band, headed by the accepting institution.

#include "components/text.h"
#include "printing/template_def.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// These sizes set geometry as well as type. text() and label() take their height from the font
// through lineHeight, and box() picks its sides from it: k12 gives 19 by 17 grid points, k11 gives
// 17 by 16, and k9 falls to the smallest, 14 by 13. Changing a constant therefore resizes the tick
// boxes drawn with it, while the captions beside them keep their own left edges. In the mode
// column a k12 box at 550 ends at 569, just 3 points before its caption at 572.
constexpr FontSpec k8 = kai(8), k9 = kai(9), k10 = kai(10), k11 = kai(11), k12 = kai(12);
// Used for the small English lines under the Chinese captions. Most go through text(), which gives
// them no width and Fit::Free, so nothing narrows a longer caption before it reaches its
// neighbour. Where room is tight, fitted() is used instead: "ModuleⅡ+Ⅲ:" starts at 572 with 44
// points of room, so it ends by 616, clear of the Chinese text at 618, and "ModuleⅡ+Ⅵ:" from 641
// ends by 685, inside the frame whose right edge is 537 + 152 = 689.
constexpr FontSpec e8 = times(8);

// 176 hyphens, printed across the page between the applicant's part and the authority's part.
constexpr std::string_view kSeparator =
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------"
    "----------------";

// Text tops mostly come from row(), which converts millimetres from the paper's top edge, while
// the rules stand at plain grid numbers, so changing a row() argument leaves the rule under that
// line where it was. Items with a name can be filled through a Report; unnamed texts and boxes
// print as written here. The fee table shows the arithmetic: its frame starts at 928 and is 96
// high, four rows of 24 with rules at 952, 976 and 1000. Its width of 656 is 120 for the captions
// plus four columns of 134, and captions sit 3 below their row's top.
constexpr ItemDef kTitle[] = {
    // Header: the accepting institution, then the form's title.
    heading("QRLabel138", 215, 7, 289, 28, kai(18), "財團法人台灣電子檢驗中心"),
    labelLine("QRLabel139", 0, row(19) + 1, 718, 14, times(10), Align::Centre,
              "ELECTRONICS TESTING CENTER, TAIWAN"),
    centred(0, row(23), 718, "商品驗證登錄申請書", kaiBold(18)),
    centred(0, row(30), 718, "Application for the Registration of Product Certification",
            times(10)),
    text(35, row(35), "申請日期：", k8),
    text(400, row(35), "受理編號：", k8),
    // The register prints its receipt number here; the applicant's print leaves it empty.
    label("lblReceiptNo", 456, row(35), 180, k8, ""),
    text(35, row(38), "Date of Application", e8),
    text(400, row(38), "Application No.", e8),

    // 一、申請人
    text(10, row(42), "一、申請人", k12),
    disabled(text(480, row(42), "電子郵件：", k11)),
    disabled(label("QRLabel115", 555, row(42), 157, k11)),
    disabled(text(480, 137, "E-mail address", e8)),
    disabled(hrule(553, 137, 159)),
    text(10, row(47), "Applicant", e8),
    labelBox("QRLabel108", 212, 134, 207, 35, k11),
    text(35, row(51), "公司或營業所名稱：", k11),
    text(640, row(51), "(簽章)", k11),
    hrule(167, 170, 469),
    text(35, row(55), "Name of Company/Business", e8),
    text(640, row(55), "(Signature)", e8),

    text(35, row(58), "地址：", k11),
    label("QRLabel109", 81, row(58), 434, k11),
    text(525, row(58), "統一編號：", k11),
    label("QRLabel111", 600, row(58), 112, k11),
    hrule(79, 197, 441),
    hrule(598, 197, 114),
    text(35, row(63), "Address", e8),
    text(525, row(63), "Uniform No.", e8),

    text(35, row(67), "負責人：", k11),
    label("QRLabel110", 96, row(67), 150, k11),
    text(265, row(67), "電子郵件：", k11),
    box(400, row(67) + 2, k9),
    text(416, row(67) + 1, "是", k9),
    box(436, row(67) + 2, k9),
    text(452, row(67) + 1, "否", k9),
    text(472, row(67) + 1, "願意收到本局相關檢驗資訊", k9),
    hrule(94, 231, 158),
    text(35, row(71), "Person in charge", e8),
    text(265, row(71), "E-mail address", e8),
    text(402, row(71), "yes", e8),
    text(439, row(71), "no", e8),
    text(472, row(71), "Receipt of related inspection information", e8),

    text(35, row(75), "聯絡人：", k11),
    label("QRLabel112", 96, row(75), 60, k11),
    text(160, row(75), "電子郵件：", k11),
    label("QRLabel_c_email", 235, row(75), 145, k11),
    text(384, row(75), "電話號碼：", k11),
    label("QRLabel113", 459, row(75), 90, k11),
    text(552, row(75), "傳真號碼：", k11),
    label("QRLabel114", 627, row(75), 90, k11),
    hrule(94, 262, 64),
    hrule(233, 262, 149),
    hrule(457, 262, 93),
    hrule(625, 262, 91),
    text(35, row(80), "Contact person", e8),
    text(160, row(80), "E-mail address", e8),
    text(384, row(80), "Telephone No.", e8),
    text(552, row(80), "Fax No.", e8),

    // 二、生產廠場
    text(10, row(84), "二、生產廠場", k12),
    text(110, row(84), "（生產廠場若超過一家，請另外以附表AP-02-2敘述）", k12),
    text(10, row(89),
         "Factory (Where there are more than one factories, please specify by using the "
         "attached AP-02-2 form.)",
         e8),
    text(35, row(93), "廠場名稱：", k11),
    label("QRLabel116", 110, row(93), 602, k11),
    hrule(108, 330, 604),
    text(35, row(97), "Factory name", e8),
    labelBox("QRLabel117", 110, 336, 534, 30, k11, VAlign::Centre),
    text(35, row(101), "廠    址：", k11),
    hrule(108, 367, 538),
    text(35, row(105), "Factory address", e8),
    text(35, row(109), "品管證書核發驗證機構：", k11),
    label("QRLabel118", 198, row(109), 160, k11),
    text(365, row(109), "品管證書/工廠檢查報告編號：", k11),
    label("QRLabel119", 565, row(109), 147, k11),
    hrule(196, 390, 165),
    hrule(563, 390, 149),
    text(35, row(114), "Quality management system certificate/ Factory inspection report issued by",
         e8),
    text(365, row(114), "Certificate No./Factory inspection report No.", e8),

    // 三、產品名稱, with the verification modes framed on the right
    text(10, row(117), "三、產品名稱", k12),
    text(10, row(121), "Name of Products", e8),
    text(35, 432, "(一)商品分類號列：", k11),
    label("QRLabel120", 170, 432, 170, k11),
    label("QRLabel130", 350, 432, 170, k11),
    label("QRLabel131", 530, 432, 180, k11),
    hrule(167, 448, 175),
    hrule(348, 448, 174),
    hrule(528, 448, 184),
    text(35, 449, "C.C.C. Code", e8),

    rect(537, 460, 152, 222),
    text(35, row(132), "(二)中文名稱：", k11),
    label("QRLabel121", 140, row(132), 390, k11),
    centred(537, 463, 152, "驗證登錄申請模式", k10),
    hrule(138, 477, 394),
    text(35, row(136), "Chinese Name", e8),

    text(35, row(140), "(三)英文名稱：", k11),
    label("QRLabel122", 140, row(140), 390, k11),
    box(550, 488, k12, "QRLabel82"),
    text(572, 489, "模式一", k10),
    hrule(138, 507, 394),
    text(35, row(144), "English Name", e8),
    text(572, 505, "ModuleⅠ:", e8),

    text(35, row(148), "(四)型    式：", k11),
    labelBox("QRLabel123", 140, row(148), 337, 24, k10),
    box(550, 521, k12, "QRLabel83"),
    fitted(572, 524, 44, "ModuleⅡ+Ⅲ:", e8),
    text(618, 522, "模式二加三", k10),
    hrule(138, 546, 342),
    text(35, row(152), "Type", e8),
    box(550, 540, k12, "QRLabel84"),
    text(572, 541, "模式二加四", k10),

    text(35, row(157), "(五)系列型式：", k11),
    labelLine("QRLabel124", 140, row(157), 300, 16, k11, Align::Left),
    text(572, 557, "ModuleⅡ+Ⅳ:", e8),
    hrule(138, 573, 304),
    text(35, row(161), "Series of the type", e8),
    box(550, 570, k12, "QRLabel85"),
    text(572, 571, "模式二加五", k10),

    text(35, row(165), "(六)認可試驗室編號：", k11),
    label("QRLabel125", 184, row(165), 346, k11),
    text(572, 586, "ModuleⅡ+Ⅴ:", e8),
    hrule(182, 602, 350),
    text(35, row(169), "Designated Laboratory No", e8),
    box(550, 598, k12, "QRLabel86"),
    text(572, 599, "模式二加六", k10),
    fitted(641, 608, 44, "ModuleⅡ+Ⅵ:", e8),

    text(35, row(173), "(七)試驗報告編號：", k11),
    label("QRLabel126", 170, row(173), 360, k11),
    box(550, 616, k12, "QRLabel87"),
    text(572, 617, "模式二加七", k10),
    hrule(167, 632, 365),
    text(35, row(177), "Test Report No.", e8),
    text(572, 632, "ModuleⅡ+Ⅶ:", e8),

    // 四、申請類別
    text(10, row(181), "四、申請類別", k12),
    box(550, 646, k12, "QRLabel132"),
    text(572, 647, "模式二加四五七", k10),
    text(10, row(185), "Types of Application", e8),
    text(572, 662, "ModuleⅡ+Ⅳ+Ⅴ+Ⅶ:", e8),

    box(35, row(189), k12, "QRLabel89"),
    text(56, row(189), " (一)新申請案：(申請人代碼：                          )", k12),
    labelLine("QRLabel127", 290, row(189), 188, 17, k12),
    hrule(280, 693, 208),
    text(56, row(193), "New application  (code of the applicant)", e8),
    box(70, row(197), k12),
    text(92, row(197), "1.一般申請案", k11),
    box(220, row(197), k12),
    text(242, row(197), "2.相互承認申請案  (證書有效期依原證明登錄)", k11),
    text(92, row(201), "General application", e8),
    text(242, row(201),
         "Application for Mutual Recognition  (The validate of Certificate as original "
         "Cerificate)",
         e8),

    box(35, row(206), k12, "QRLabel102"),
    text(56, row(206), " (二)變更申請案：(原證書號碼：                        )", k12),
    labelLine("QRLabel128", 298, row(206), 188, 17, k12),
    hrule(296, 758, 192),
    text(56, row(211), "Application for changes (Original Certificate No.)", e8),
    box(70, row(215), k11, "QRLabel103"),
    text(92, row(215), "1.增列系列型式", k11),
    box(230, row(215), k11, "QRLabel104"),
    text(252, row(215), "2.延展申請案", k11),
    box(392, row(215), k11, "QRLabel105"),
    text(414, row(215), "3.補換或加發證書", k11),
    text(92, row(219), "Addition of series of the type", e8),
    text(252, row(219), "Extension of the validity period", e8),
    text(414, row(219), "Reissue of the certificate", e8),
    box(70, row(223), k11, "QRLabel106"),
    text(92, row(223), "4.授權申請案(被授權人地址:                                           )",
         k11),
    // The authorised party's address fills the blanks between the parentheses of its line.
    // It ends a little short of the rule, clear of the line's closing parenthesis.
    labelLine("representative", 284, row(223) + 2, 306, 14, k9, Align::Centre, "  "),
    hrule(284, 817, 314),
    text(92, row(228), "Application for authorization(Address of Designated representative)", e8),
    box(70, row(231), k11, "QRLabel107"),
    text(92, row(231), "5.其他", k11),
    labelLine("QRLabel129", 150, row(231), 351, 17, k12),
    hrule(150, 849, 351),
    text(92, row(235), "Others", e8),

    // 五、
    text(10, row(238), "五、申請人願遵守商品驗證相關規範並配合提供驗證評估所需之任何資訊", k11),
    fitted(10, row(242), 705,
           "The applicant agrees to comply with the requirements for certification and supply "
           "information needed for evaluation of products to be certified.",
           e8),
    fitted(7, 889, 705, kSeparator, arial(10)),

    // 六、應繳費用: four rows by five columns
    text(10, row(250), "六、應繳費用", k12),
    text(120, row(250) + 2, "以下各欄位由受理單位填寫", k10),
    text(290, row(252), "The following table will be filled by the authority", e8),
    rect(35, 928, 656, 96),
    hrule(35, 952, 656),
    hrule(35, 976, 656),
    hrule(35, 1000, 656),
    vrule(155, 928, 96),
    vrule(289, 928, 96),
    vrule(423, 928, 96),
    vrule(557, 928, 96),
    centred(35, 931, 120, "收費類別", k11),
    centred(155, 931, 134, "審查費", k11),
    centred(289, 931, 134, "補換發證書費", k11),
    centred(423, 931, 134, "年費", k11),
    centred(557, 931, 134, "其它", k11),
    centred(35, 955, 120, "金  額", k11),
    centred(35, 979, 120, "收款單號碼", k11),
    centred(35, 1003, 120, "收 費 章", k11),
    text(35, row(282), "經辦人：", k11),
    text(380, row(282), "科（課）長：", k11),
};

// The whole form is a single Title band, so band() returns null for the other kinds, List
// included. The height is written by hand and not worked out from the items: the fee table ends at
// 928 + 96 = 1024, which leaves 43 grid points for what stands below it. Moving items further down
// means checking this number too. The item count, by contrast, comes from the array itself, so
// adding an entry to kTitle needs no change here.
constexpr BandDef kBands[] = {{BandKind::Title, 1067, kTitle}};

// The site address prints smaller once it no longer fits one line.
void addressRule(PlacedItem& label) {
    // Both outcomes assign the size, so a size set earlier for this label is replaced, and a short
    // address prints at 11 again after a long one. A length of 67 gives 11 points and 68 gives 8.
    // Only the font changes; the box in kTitle keeps its 534 by 30 points, so a new box width
    // calls for a new limit. The label is matched by name, and renaming it in the table alone
    // would silently switch the rule off.
    if (label.name == "QRLabel117")
        label.font.points = zuli::text::big5Length(label.text) < 68 ? 11 : 8;
}

}  // namespace

// The values follow the member order of TemplateDef: name, title, bands, list label, print rule.
// The empty list label fits a form without a list band. A const at namespace scope is normally
// private to its source file; the extern declaration in template_def.h is what lets allTemplates()
// take this object's address, so that header must stay included. The bands are held as a span,
// which points at kBands without copying it, and the tables must therefore keep static storage.
const TemplateDef Tqmr1121_r12{"Tqmr1121_r12", "商品驗證登錄申請書", kBands, {}, addressRule};

}  // namespace zuli::printing
