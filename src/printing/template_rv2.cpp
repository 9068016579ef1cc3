// Application form of the voluntary scheme: the commodity form's structure with a fixed title,
// factory-inspection wording, three modes and a sixth fee column.

#include "printing/template_def.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lays out one printed form as constant data, with no function of its own. kTitle lists the fixed
// texts, rules, boxes and named labels with their positions, kBands wraps that list in a single
// band, and Tqmr1121_rV2 hands the band to the rest of the program. The wording is written out
// here in Chinese and English, while a label says where and in which font a value goes, not what
// the value is. Positions mix row(n) with plain numbers, so a text and the rule under it move
// together only when both entries are changed.
constexpr FontSpec k8 = kai(8), k10 = kai(10), k11 = kai(11), k12 = kai(12);
// The kai sizes set the Chinese wording, the labels and the boxes; this one sets the small English
// captions. A new size here reaches all texts that use it, but their positions stay as written.
// The mode column has the least room: its captions start at 568 in a frame that ends at 537 + 152
// = 689, which leaves 121 grid points, so larger letters soon run over the frame.
constexpr FontSpec e8 = times(8);

// Adjacent literals join into one string, so this is a single run of 11 x 16 = 176 dashes. It is
// placed with fitted in a box 705 wide. breakBetween in text_fit.cpp lets a line end after a dash
// unless a closing mark, blank or digit follows, so an item that wraps its text could split this
// run over several lines.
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

// Mode texts stand in a narrow column to the right of the boxes.
constexpr int kModeText = 568;

// Entries run roughly from top to bottom, so the left column and the mode frame are interleaved:
// the third mode's wording starts at 591 and ends at 703, among the entries of section four. Its
// English is cut by hand, even within a word, so new wording must be cut again. The fee table's
// numbers depend on one another: column edges 35, 145, 254, 363, 473, 582 and 691 give widths of
// 110, 109, 109, 110, 109 and 109, which add up to the frame's 656, and four rows of 24 give its
// height of 96.
constexpr ItemDef kTitle[] = {
    centred(0, 7, 718, "自　願　性　產　品　驗　證　申　請　書", kaiBold(18)),
    centred(0, row(20), 718, "Application Form for the Voluntary Product Certification", times(10)),
    text(35, row(30), "申請日期：", k8),
    text(400, row(30), "受理編號：", k8),
    // The register prints its receipt number here; the applicant's print leaves it empty.
    label("lblReceiptNo", 456, row(30), 180, k8, ""),
    text(35, row(33), "Date of Application", e8),
    text(400, row(33), "Application No.", e8),

    // 一、申請人
    text(10, row(37), "一、申請人", k12),
    text(10, row(42), "Applicant", e8),
    text(35, row(46), "公司或營業所名稱：", k11),
    label("QRLabel108", 170, row(46), 460, k11),
    text(640, row(46), "(簽章)", k11),
    hrule(167, 152, 469),
    text(35, row(50), "Name of Company/Business", e8),
    text(640, row(50), "(Signature)", e8),

    text(35, row(53), "地址：", k11),
    label("QRLabel109", 81, row(53), 434, k11),
    text(525, row(53), "統一編號：", k11),
    label("QRLabel111", 600, row(53), 112, k11),
    hrule(79, 179, 441),
    hrule(598, 179, 114),
    text(35, row(58), "Address", e8),
    text(525, row(58), "Uniform No.", e8),

    text(35, row(62), "負責人：", k11),
    label("QRLabel110", 96, row(62), 150, k11),
    text(265, row(62), "電子郵件：", k11),
    label("QRLabel115", 340, row(62), 372, k11),
    hrule(94, 213, 158),
    hrule(338, 213, 374),
    text(35, row(66), "Person in charge", e8),
    text(265, row(66), "E-mail address", e8),

    text(35, row(70), "聯絡人：", k11),
    label("QRLabel112", 96, row(70), 150, k11),
    text(265, row(70), "電話號碼：", k11),
    label("QRLabel113", 340, row(70), 140, k11),
    text(490, row(70), "傳真號碼：", k11),
    label("QRLabel114", 565, row(70), 147, k11),
    hrule(94, 243, 158),
    hrule(338, 243, 144),
    hrule(563, 243, 149),
    text(35, row(75), "Contact person", e8),
    text(265, row(75), "Telephone No.", e8),
    text(490, row(75), "Fax No.", e8),

    // 二、生產廠場
    text(10, row(79), "二、生產廠場", k12),
    text(110, row(79), "(生產廠場若超過一家，請另外以附表WLD-02-1敘述)", k12),
    text(10, row(84),
         "Factory (Where there are more than one factories, please specify by using the "
         "attached WLD-02-1 form.)",
         e8),
    text(35, row(88), "廠場名稱：", k11),
    label("QRLabel116", 110, row(88), 602, k11),
    hrule(108, 311, 604),
    text(35, 309, "Factory name", e8),
    text(35, row(96), "廠    址：", k11),
    labelBox("QRLabel117", 110, row(96), 600, 30, k11),
    hrule(108, 341, 604),
    text(35, row(100), "Factory address", e8),
    // A second address line that no field fills: it prints nothing.
    disabled(label("QRLabel132", 110, row(100) + 1, 600, k11)),
    text(35, row(104), "工廠檢查機構：", k11),
    label("QRLabel118", 146, row(104), 194, k11),
    text(350, row(104), "工廠檢查報告編號：", k11),
    label("QRLabel119", 484, row(104), 228, k11),
    hrule(138, 371, 208),
    hrule(482, 371, 230),
    text(35, row(108), "Factory-inspection body:", e8),
    text(350, row(108), "Factory-inspection report No. ", e8),

    // 三、產品名稱, with the verification modes framed on the right
    text(10, row(112), "三、產品名稱", k12),
    rect(537, 397, 152, 321),
    text(10, row(116), "Name of Products", e8),
    centred(537, row(116), 152, "產品驗證申請模式", k10),
    text(35, row(121), "(一)中文名稱：", k11),
    label("QRLabel121", 140, row(121), 390, k11),
    centred(537, row(121), 152, "Modules selected for ", e8),
    hrule(138, 435, 394),
    text(35, row(125), "Chinese Name", e8),
    centred(537, row(125), 152, "certification", e8),

    text(35, 447, "(二)英文名稱：", k11),
    label("QRLabel122", 140, 447, 390, k11),
    box(547, row(129), k12, "QRLabel82"),
    text(kModeText, row(129) + 1, "產品試驗加符合型式聲明", k8),
    hrule(138, 463, 394),
    text(35, 464, "English Name", e8),
    labelBox("QRLabel123", 140, 468, 390, 28, k11, VAlign::Bottom),
    text(kModeText, row(132) + 1, "模式", k8),
    text(35, row(137), "(三)型    式：", k11),
    text(kModeText, row(137), "Product-test and Declarati", e8),
    hrule(138, 497, 394),
    text(35, row(141), "Type", e8),
    text(kModeText, row(141), "on of conformity-to-type ", e8),

    text(35, row(146), "(四)系列產品：", k11),
    labelLine("QRLabel124", 140, row(146), 390, 16, k11, Align::Left),
    text(kModeText, row(146), "Module", e8),
    hrule(138, 530, 394),
    text(35, row(150), "Series of the type", e8),

    text(35, 547, "(五)認可試驗室編號：", k11),
    label("QRLabel125", 184, 547, 346, k11),
    box(547, 546, k12, "QRLabel83"),
    text(kModeText, 547, "產品試驗加工廠檢查模式", k8),
    hrule(182, 563, 350),
    text(kModeText, 559, "Product-test and Factory i", e8),
    text(35, 564, "Designated Laboratory No", e8),
    text(kModeText, 571, "nspection Module", e8),
    text(35, row(163), "(六)試驗報告編號：", k11),
    label("QRLabel126", 170, row(163), 360, k11),
    hrule(167, 594, 365),
    text(35, 595, "Test Report No.", e8),
    box(547, 590, k12, "QRLabel75"),
    text(kModeText, 591, "產品試驗加完全品質管理", k8),

    // 四、申請類別
    text(10, 610, "四、申請類別", k12),
    text(kModeText, 610, "制度或製程品質管理制度", k8),
    text(10, 628, "Types of Application", e8),
    text(kModeText, 627, "模式", k10),

    box(35, row(181), k12, "QRLabel89"),
    text(56, row(181), " (一)新申請案：(申請人代碼：                          )", k12),
    labelLine("QRLabel127", 290, row(181), 188, 17, k12),
    hrule(280, 663, 208),
    text(kModeText, row(181), "Product-test and the ", e8),
    text(56, 664, "New application  (code of the applicant)", e8),
    text(kModeText, row(185), "Full Quality Management ", e8),
    box(35, row(189), k12, "QRLabel102"),
    text(56, row(189), " (二)變更申請案：(原證書號碼：                        )", k12),
    labelLine("QRLabel128", 298, row(189), 188, 17, k12),
    hrule(296, 693, 192),
    text(kModeText, row(189), "System or the", e8),
    text(kModeText, 688, "Production Quality Mana", e8),
    text(56, 695, "Application for changes (Original Certificate No.)", e8),
    text(kModeText, 703, "gement Module", e8),

    box(70, row(198), k11, "QRLabel103"),
    text(92, row(198), "1.增列系列產品", k11),
    box(230, row(198), k11, "QRLabel104"),
    text(252, row(198), "2.補換或加發證書", k11),
    text(92, row(202), "Addition of series of the type", e8),
    text(252, row(202), "Reissue of the certificate", e8),
    box(70, row(206), k11, "QRLabel105"),
    text(92, row(206), "3.無需換發證書(原因：", k11),
    text(600, row(206), ")", k11),
    hrule(262, 756, 336),
    text(92, 759, "Application for authorization(Address of Designated representative)", e8),
    box(70, row(215), k11, "QRLabel107"),
    text(92, row(215), "4.其他", k11),
    labelLine("QRLabel129", 150, row(215), 351, 17, k12),
    hrule(150, 792, 351),
    text(92, row(219), "Others", e8),

    // 五、
    text(10, row(222), "五、申請人願遵守商品驗證相關規範並配合提供驗證評估所需之任何資訊", k11),
    fitted(10, 816, 705,
           "The applicant agrees to comply with the requirements for certification and supply "
           "information needed for evaluation of products to be certified.",
           e8),
    fitted(7, 829, 705, kSeparator, arial(10)),

    // 六、應繳費用: four rows by six columns
    text(10, row(236), "六、應繳費用", k12),
    text(115, row(236) + 4, "The following table will be filled by the authority", e8),
    text(335, row(236) + 2, "以下各欄位由受理單位填寫", k10),
    rect(35, 875, 656, 96),
    hrule(35, 899, 656),
    hrule(35, 923, 656),
    hrule(35, 947, 656),
    vrule(145, 875, 96),
    vrule(254, 875, 96),
    vrule(363, 875, 96),
    vrule(473, 875, 96),
    vrule(582, 875, 96),
    centred(35, 878, 110, "收費類別", k11),
    centred(145, 878, 109, "審查費", k11),
    centred(254, 878, 109, "補換發證書費", k11),
    centred(363, 878, 110, "年費", k11),
    centred(473, 878, 109, "工廠檢查評鑑費", k11),
    centred(582, 878, 109, "其它", k11),
    centred(35, 902, 110, "金  額", k11),
    centred(35, 926, 110, "收款單號碼", k11),
    centred(35, 950, 110, "收 費 章", k11),
    text(35, row(270), "經辦人:", k11),
    text(380, row(270), "科(課)長:", k11),
};

// All entries belong to one band and have fixed places, so a long value does not push later
// entries down; it has to fit the box of its own label. The band's 1045 must also cover what comes
// after the fee table, which ends at 875 + 96 = 971.
constexpr BandDef kBands[] = {{BandKind::Title, 1045, kTitle}};

}  // namespace

// Stands outside the unnamed namespace so that other sources can refer to it; a const object at
// namespace scope needs an earlier extern declaration for that. The arrays it refers to are
// constexpr and live as long as the program, so views of them stay valid. The form's title is
// written here and again as the first entry of kTitle, and a new title has to go into both.
const TemplateDef Tqmr1121_rV2{
    "Tqmr1121_rV2", "自　願　性　產　品　驗　證　申　請　書", kBands, {}, nullptr};

}  // namespace zuli::printing
