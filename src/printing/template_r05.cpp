// Customs-clearance authorisation letter. The validity date sits in the blanks of the scope
// line, year, month and day each before its own character.

#include "printing/letter_templates.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lines stand at their millimetres from the paper's top edge (row); where two lines would touch,
// they sit up to half a millimetre apart from the whole millimetre.
constexpr ItemDef kTitle[] = {
    centred(0, row(12), 718, "商品驗證登錄進口通關授權書", kaiBold(20)),
    textItem({},
             "Letter of Authorization related customs clearance procedures for the Registration of "
             "Product Certification",
             0, row(21), 718, lineHeight(times(12)), times(12), Align::Centre, VAlign::Top,
             Fit::Shrink),
    text(83, row(32), "本授權人同意將取得驗證登錄之商品", kai(16)),
    labelLine("QRLabel38", 426, row(32), 285, 22, kai(16), Align::Left, "空白"),
    hrule(424, row(32) + 23, 289),
    text(40, row(39), "(證書號碼：                )，依下列授權範圍，授權予被授權", kai(16)),
    labelLine("QRLabel39", 157, row(39), 170, 22, kai(16), Align::Centre, "空白"),
    text(40, row(45), "人辦理通關。", kai(16)),
    fitted(40, row(52), 672,
           "I (or the Applicant) hereby authorize the designated representative described below to "
           "handle related customs ",
           times(10)),
    fitted(40, row(56), 672,
           "clearance procedures for registered products under the Registration of  Product "
           "Certification Scheme (Certificate No.                  ",
           times(10)),
    labelLine("QRLabel56", 40, row(62), 130, 14, times(10), Align::Left),
    text(174, row(62), ") subject to the following authorized scope", times(10)),
    text(40, row(72), "授權範圍：1.授權有效期限至 　　　　        　　 　", kai(16)),
    labelLine("QRLabel63", 320, row(72), 90, 18, kai(13), Align::Centre, "一百一十一"),
    text(412, row(72), "年", kai(16)),
    labelLine("QRLabel46", 435, row(72), 40, 18, kai(13), Align::Centre, "十二"),
    text(477, row(72), "月", kai(16)),
    labelLine("QRLabel49", 500, row(72), 55, 18, kai(13), Align::Centre, "三十一"),
    text(557, row(72), "日止", kai(16)),
    text(40, row(79),
         "Authorized Scope      The validity of authorization shall be determined to date",
         times(10)),
    text(147, row(84), "2.授權及證書全部型號商品", kai(16)),
    fitted(147, row(90), 565,
           "The authorized scope includes the type and all series of the type of the commodity ",
           times(10)),
    text(83, row(100), "若被授權人依本授權書進口之商品，有違反商品檢驗法情事時，", kai(16)),
    text(40, row(108), "本授權人願承擔法律上一切責任，倘被授權人超越本授權書授權範圍", kai(16)),
    text(40, row(116), "進口商品時，則由被授權人自負一切法律上責任，為確保雙方責任分", kai(16)),
    text(40, row(124), "際，共同簽署本授權書。", kai(16)),
    fitted(40, row(131), 672,
           "If the designated representative violates the provisions of Commodity Inspection Act "
           "for behavios  specified in",
           times(10)),
    fitted(40, row(135), 672,
           "this letter of authorization, I agree to take the legal responsibilities. But if the "
           "designated representative's behavior  goes",
           times(10)),
    fitted(40, row(139), 672,
           "beyond the scope specified in this letter of authoization, the designated "
           "representative will take the legal responsibilities",
           times(10)),
    fitted(40, row(143), 672,
           "thereof.  This letter of authorization is signed by the designated representative and "
           "me to disinguish the responsibilities",
           times(10)),
    text(40, row(147.672), "between us.", times(10)),
    text(83, row(151.5), "此致", kai(16)),
    labelLine("QRLabel26", 40, row(157.445), 670, 22, kai(16), Align::Left, "佐立署"),
    labelLine("QRLabel29", 40, row(164), 670, 14, times(10), Align::Left, "To:ZULI"),
    text(40, row(185), "授 權 人：", kai(14)),
    labelLine("QRLabel50", 133, row(185), 579, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(185) + 20, 583),
    text(40, row(190.239), "Applicant", times(10)),
    text(40, row(195), "負 責 人：", kai(14)),
    labelLine("QRLabel51", 133, row(195), 480, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(195) + 20, 484),
    text(630, row(195), "(簽章)", kai(14)),
    text(40, row(200.239), "Person in charge", times(10)),
    fitted(630, row(200.239), 82, "(Signature)", times(10)),
    text(40, row(210), "被授權人：", kai(14)),
    labelLine("QRLabel19", 133, row(210), 579, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(210) + 20, 583),
    text(40, row(215.239), "Designated Attorney", times(10)),
    text(40, row(220), "地 址：", kai(14)),
    labelLine("QRLabel52", 133, row(220), 579, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(220) + 20, 583),
    text(40, row(226), "Address", times(10)),
    text(40, row(231), "負 責 人：", kai(14)),
    labelLine("QRLabel53", 133, row(231), 480, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(231) + 20, 484),
    text(630, row(231), "(簽章)", kai(14)),
    text(40, row(236.239), "Person in charge", times(10)),
    fitted(630, row(236.239), 82, "(Signature)", times(10)),
    text(40, row(242), "統一編號：", kai(14)),
    labelLine("QRLabel54", 133, row(242), 579, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(242) + 20, 583),
    text(40, row(247.239), "Uniform No.", times(10)),
    text(40, row(252), "聯 絡 人：", kai(14)),
    labelLine("QRLabel59", 133, row(252), 230, 19, kai(14), Align::Left, "空白"),
    hrule(131, row(252) + 20, 234),
    text(390, row(252), "電話號碼：", kai(14)),
    labelLine("QRLabel61", 485, row(252), 227, 19, kai(14), Align::Left, "空白"),
    hrule(483, row(252) + 20, 231),
    text(40, row(257.239), "Contact person", times(10)),
    text(390, row(257.239), "Telephone No.", times(10)),
    text(100, row(270), "中 華 民 國 　　　　　 年 　 　 月 　 　 　 日", kai(16)),
    labelLine("lbl_y", 228, row(270), 117, 22, kai(16), Align::Centre, "一百一十一"),
    labelLine("lbl_m", 367, row(270), 74, 22, kai(16), Align::Centre, "十 二"),
    labelLine("lbl_d", 463, row(270), 106, 22, kai(16), Align::Centre, "三 十 一"),
    text(100, row(277), "DATE", times(10)),
    text(258, row(277), "(year)", times(10)),
    text(377, row(277), "(month)", times(10)),
    text(488, row(277), "(day)", times(10)),
};

// The validity date is printed inside one sentence, so its boxes are cut to the gaps between the
// fixed characters. The year box runs from 320 for 90, to 410, and 年 starts at 412; the month box
// ends at 475 before 月 at 477; the day box ends at 555 before 日止 at 557. A wider box would print
// over the character after it. The certificate number has two places as well: QRLabel39 between
// the Chinese parentheses, and QRLabel56, which ends at 170, just before the English closing
// parenthesis at 174. Both need the same number.
constexpr BandDef kBands[] = {{BandKind::Title, 1044, kTitle}};

}  // namespace

// Label names have meaning only within their own template. QRLabel38 is the commodity and
// QRLabel39 the certificate number here, while in the two declarations they are the applicant and
// the person in charge. QRLabel46 and QRLabel49 are the month and day of validity here, but
// further lines for the classification number there. Filling code written for one letter therefore
// puts values in the wrong places on another. The validity date in QRLabel63, QRLabel46 and
// QRLabel49 is also distinct from the date at the foot, which is lbl_y, lbl_m and lbl_d.
const TemplateDef Tqmr1121_r05{"Tqmr1121_r05", "商品驗證登錄進口通關授權書", kBands, {}, nullptr};

}  // namespace zuli::printing
