// Transfer agreement, one page per converted certificate.

#include "printing/letter_templates.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lines stand at their millimetres from the paper's top edge (row); where two lines would touch,
// they sit up to half a millimetre apart from the whole millimetre.
constexpr ItemDef kTitle[] = {
    centred(0, row(12), 718, "商品驗證登錄移轉登錄同意書", kaiBold(20)),
    centred(0, row(21), 718, "Transfer Agreement for the Registration of Product Certification",
            times(12)),
    text(83, row(36), "本驗證登錄名義人同意將取得之商品驗證登錄證書", kai(16)),
    text(40, row(43), "(證書號碼：                     )，於證書有效期間", kai(16)),
    labelLine("QRLabel39", 157, row(43), 224, 22, kai(16), Align::Centre, "空白"),
    text(40, row(49), "內移轉於申請人(即受讓人)。", kai(16)),
    fitted(40, row(59), 672,
           "I (or the Transferrer), a registrant under the Registration of Product Certification "
           "Scheme, ",
           times(10)),
    fitted(40, row(63), 672,
           "hereby agree to transfer the Certificate of the Registration of Product Certification "
           "( Certificate number",
           times(10)),
    fitted(40, row(67), 672,
           ":                                     ) to the applicant ( or the Transferee) "
           "specified below in the validity period of the",
           times(10)),
    labelLine("QRLabel56", 46, row(67), 118, 14, times(10)),
    text(40, row(73), "Certificate.", times(10)),
    text(83, row(89), "若申請人(即受讓人)依本同意書取得新商品驗證登錄", kai(16)),
    text(40, row(95), "證書並進口該驗證登錄商品，有違反商品檢驗法情事時，", kai(16)),
    text(40, row(101), "本申請人願承擔法律上一切責任。", kai(16)),
    fitted(40, row(114), 672,
           "If the applicant ( or the Transferee ) importing the certified and registered products "
           "specified in ",
           times(10)),
    fitted(40, row(118), 672,
           "the Certificate of the Registration of Product Certification based on this Transfer "
           "Agreement violates",
           times(10)),
    fitted(40, row(123), 672,
           "the provisions of Commodity Inspection Act, this applicant agrees to take the legal "
           "responsibilities.",
           times(10)),
    text(83, row(138), "此致", kai(16)),
    labelLine("QRLabel26", 40, row(146), 670, 22, kai(16), Align::Left, "佐立署"),
    labelLine("QRLabel29", 40, row(155), 670, 14, times(10), Align::Left, "To:ZULI"),
    text(40, row(170), "原驗證登錄人(讓與人)：", kai(14)),
    labelLine("QRLabel50", 250, row(170), 462, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(170) + 20, 466),
    text(40, row(175.239), "The Registrant ( or the Transferrer ):", times(10)),
    text(40, row(180), "負 責 人：", kai(14)),
    labelLine("QRLabel51", 250, row(180), 360, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(180) + 20, 364),
    text(630, row(180), "(簽章)", kai(14)),
    text(40, row(185.239), "Person in charge", times(10)),
    fitted(630, row(185.239), 82, "(Signature)", times(10)),
    text(40, row(191), "地    址：", kai(14)),
    labelLine("QRLabel12", 250, row(191), 462, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(191) + 20, 466),
    text(40, row(196.239), "Address", times(10)),
    text(40, row(208), "申請人(受讓人)：", kai(14)),
    labelLine("QRLabel52", 250, row(208), 462, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(208) + 20, 466),
    text(40, row(214), "The Applicant( or the Transferee)", times(10)),
    text(40, row(218), "負 責 人：", kai(14)),
    labelLine("QRLabel53", 250, row(218), 360, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(218) + 20, 364),
    text(630, row(218), "(簽章)", kai(14)),
    text(40, row(222.5), "Person in charge", times(10)),
    fitted(630, row(225.5), 82, "(Signature)", times(10)),
    text(40, row(229.261), "地    址：", kai(14)),
    labelLine("QRLabel54", 250, row(229.261), 462, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(229.261) + 20, 466),
    text(40, row(234.5), "Address:", times(10)),
    text(40, row(239), "電    話：", kai(14)),
    labelLine("QRLabel32", 250, row(239), 200, 19, kai(14), Align::Left, "空白"),
    hrule(248, row(239) + 20, 204),
    text(470, row(239), "統一編號：", kai(14)),
    labelLine("QRLabel45", 565, row(239), 147, 19, kai(14), Align::Left, "空白"),
    hrule(563, row(239) + 20, 151),
    text(40, row(245), "Telephone No.:", times(10)),
    text(470, row(245), "Uniform No.:", times(10)),
    text(100, row(261), "中 華 民 國 　　　　　 年 　 　 月 　 　 　 日", kai(16)),
    labelLine("lbl_y", 228, row(261), 117, 22, kai(16), Align::Centre, "一百一十一"),
    labelLine("lbl_m", 367, row(261), 74, 22, kai(16), Align::Centre, "十 二"),
    labelLine("lbl_d", 463, row(261), 106, 22, kai(16), Align::Centre, "三 十 一"),
    text(100, row(268), "DATE", times(10)),
    text(258, row(268), "(year)", times(10)),
    text(377, row(268), "(month)", times(10)),
    text(488, row(268), "(day)", times(10)),
};

// Both certificate numbers sit in gaps made of spaces inside a longer text: QRLabel39 runs from
// 157 to 381 on row(43), and QRLabel56 from 46 to 164 on row(67). Rewording those lines or
// changing their font moves the parentheses but not the boxes. Where two values share a row, the
// first must end before the second caption: QRLabel32 ends at 450 and its rule at 452, ahead of
// the caption at 470, and QRLabel45 then runs from 565 to 712, the same right edge as the
// full-width values.
constexpr BandDef kBands[] = {{BandKind::Title, 1044, kTitle}};

}  // namespace

// The nullptr stands where the application form passes addressRule, so this letter has no rule of
// its own to change a font according to the text. A long name or address in QRLabel50 or QRLabel54
// has to be considered against its fixed width of 462. Names shared with the authorisation letter
// do not always mean the same field: QRLabel52 is the applicant here and an address there, and
// QRLabel54 is an address here and the uniform number there. QRLabel50 and QRLabel51 do agree,
// naming the party giving up or lending the right and its person in charge.
const TemplateDef Tqmr1121_r06{"Tqmr1121_r06", "商品驗證登錄移轉登錄同意書", kBands, {}, nullptr};

}  // namespace zuli::printing
