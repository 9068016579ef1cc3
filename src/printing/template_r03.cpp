// Internal-control declaration (mode 1 of the commodity scheme).

#include "printing/letter_templates.h"
#include "printing/letters.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lines stand at their millimetres from the paper's top edge (row); where two lines would touch,
// they sit up to half a millimetre apart from the whole millimetre.
constexpr ItemDef kTitle[] = {
    centred(0, row(12), 718, "自行管制聲明書", kaiBold(20)),
    centred(0, row(21), 718, "Declaration of Internal-Control Module", times(12)),
    text(83, row(32), "本申請人切結保證經貴局審查核可之驗證登錄自行管制模式", kai(16)),
    text(40, row(38), "(模式一)商品，必採各項品質管理措施，並確保所同意登錄之產品", kai(16)),
    text(40, row(44), "於生產時符合貴局公告指定標準及相關技術規範，絕無不符本保證", kai(16)),
    text(40, row(50), "事項。商品資料如下：", kai(16)),
    fitted(40, row(57), 672,
           "We hereby certify that if our application for Internal-Control Module of Registration "
           "of Product",
           times(10)),
    fitted(40, row(61), 672,
           "Certification is approved, we will adopt any quality control measure to assure the "
           "above product to fulfill designated",
           times(10)),
    fitted(
        40, row(65), 672,
        "standards and relevant technical requirements. The details of commodities are as follows:",
        times(10)),
    text(40, row(76), "一、商品分類號列：", kai(16)),
    labelLine("QRLabel17", 240, row(76), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(76) + 23, 474),
    text(40, row(82), "C.C.C. Code", times(10)),
    labelLine("QRLabel46", 240, row(82), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(82) + 23, 474),
    labelLine("QRLabel49", 240, row(89), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(89) + 23, 474),
    text(40, row(99), "二、中文名稱：", kai(16)),
    labelLine("QRLabel27", 195, row(99), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(99) + 23, 519),
    text(83, row(106), "Chinese name", times(10)),
    text(40, row(112), "三、英文名稱：", kai(16)),
    labelLine("QRLabel28", 195, row(112), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(112) + 23, 519),
    text(83, row(118), "English name", times(10)),
    text(40, row(125), "四、型式：", kai(16)),
    labelLine("QRLabel32", 195, row(125), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(125) + 23, 519),
    text(83, row(131), "Type", times(10)),
    text(40, row(138), "五、系列型號：", kai(16)),
    labelLine("QRLabel34", 195, row(138), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(138) + 23, 519),
    text(83, row(144), "Series Type", times(10)),
    text(83, row(152.555), "倘因違反本聲明書所保證之內容，本申請人願意擔負起所有相", kai(16)),
    text(40, row(158.5), "關法律責任，並負責對不符聲明之商品，於貴局通知期限內回收，", kai(16)),
    text(40, row(164.445), "逾期未能回收者，同意依商品檢驗法第六十條第一項第一款規定核", kai(16)),
    text(40, row(170.39), "處。", kai(16)),
    fitted(40, row(177), 672,
           "If we violate this declaration, we agree to take the legal responsibilities and will "
           "recall the said",
           times(10)),
    fitted(40, row(181), 672,
           "non-conformity commodity within a givin time limit. If we further failed this recall, "
           "we also agree to accept the",
           times(10)),
    fitted(40, row(185), 672,
           "penalties in accordance with the provisions of Article 60, Paragraph 1, Item 1 under "
           "The Commodity Inspection Act.",
           times(10)),
    text(83, row(195), "此致", kai(16)),
    labelLine("QRLabel26", 40, row(203), 670, 22, kai(16), Align::Left, "佐立署"),
    labelLine("QRLabel29", 40, row(212), 670, 14, times(10), Align::Left, "To:ZULI"),
    text(250, row(224.555), "申 請 人：", kai(16)),
    labelLine("QRLabel38", 360, row(224.555), 352, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(224.555) + 23, 356),
    text(250, row(230.5), "Applicant:", times(10)),
    text(250, row(236.555), "負 責 人：", kai(16)),
    labelLine("QRLabel39", 360, row(236.555), 250, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(236.555) + 23, 254),
    text(630, row(236.555), "(簽章)", kai(14)),
    text(250, row(242.5), "Person in charge", times(10)),
    fitted(630, row(242.5), 82, "(signature)", times(10)),
    text(100, row(261), "中 華 民 國 　　　　　 年 　 　 月 　 　 　 日", kai(16)),
    labelLine("lbl_y", 228, row(261), 117, 22, kai(16), Align::Centre, "一百一十一"),
    labelLine("lbl_m", 367, row(261), 74, 22, kai(16), Align::Centre, "十 二"),
    labelLine("lbl_d", 463, row(261), 106, 22, kai(16), Align::Centre, "三 十 一"),
    text(100, row(268), "DATE", times(10)),
    text(258, row(268), "(year)", times(10)),
    text(377, row(268), "(month)", times(10)),
    text(488, row(268), "(day)", times(10)),
};

// A value with a line under it is two separate items, a labelLine and an hrule, tied only by their
// numbers. The rule starts 2 to the left of the box, is 4 wider, and lies 23 below the box's top,
// one past its height of 22. QRLabel17 runs from 240 for 470, to 710, so its rule runs from 238
// for 474, to 712. Move or widen one and the other must follow. QRLabel39 stops at 610 and its
// rule at 612, which keeps them clear of the signature mark at 630.
constexpr BandDef kBands[] = {{BandKind::Title, 1044, kTitle}};

}  // namespace

// The first string repeats the variable's name and the second repeats the heading printed by
// kTitle, so a change of wording has to be made in both places. The last initialiser is this
// letter's own font rule; the authorisation and transfer letters put nullptr there. A const at
// namespace scope stays private to its translation unit unless an extern declaration came before
// it, so such a declaration must be in view here for other units to link to this template. kTitle
// and kBands sit in the unnamed namespace, which lets the sibling templates reuse those names
// without a clash.
const TemplateDef Tqmr1121_r03{
    "Tqmr1121_r03", "自行管制聲明書", kBands, {}, internalControlFontRule};

}  // namespace zuli::printing
