// Declaration of conformity to type, commodity scheme; its date is left for the applicant to
// write in.

#include "printing/letter_templates.h"
#include "printing/letters.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lines stand at their millimetres from the paper's top edge (row); where two lines would touch,
// they sit up to half a millimetre apart from the whole millimetre.
constexpr ItemDef kTitle[] = {
    centred(0, row(12), 718, "符合型式聲明書", kaiBold(20)),
    centred(0, row(21), 718, "Declaration of Conformity to Type", times(12)),
    text(83, row(32), "本申請人切結保證經貴局審查核可符合登錄模式之驗證登錄商", kai(16)),
    text(40, row(38), "品，必採各項品質管理措施，並確保所同意登錄之產品，於生產時", kai(16)),
    text(40, row(44), "與型式試驗報告之原型式一致。", kai(16)),
    text(349, row(44), "商品資料如下：", kai(16)),
    fitted(40, row(52), 672,
           "I hereby declare that the products described below registered under the ZULI's "
           "Registration of Product Certification Scheme",
           times(10)),
    fitted(40, row(56), 672,
           "by following the appropriate modules are subject to the necessary quality management "
           "measures and assure that they are ",
           times(10)),
    text(40, row(60), "identical to the prototype which is the subject of the test report.",
         times(10)),
    text(40, row(72), "一、商品分類號列：", kai(16)),
    labelLine("QRLabel17", 240, row(72), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(72) + 23, 474),
    text(40, row(78), "C.C.C. Code", times(10)),
    labelLine("QRLabel46", 240, row(78), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(78) + 23, 474),
    labelLine("QRLabel49", 240, row(85), 470, 22, kai(16), Align::Left, "空白"),
    hrule(238, row(85) + 23, 474),
    text(40, row(95), "二、中文名稱：", kai(16)),
    labelLine("QRLabel27", 195, row(95), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(95) + 23, 519),
    text(83, row(102), "Chinese name", times(10)),
    text(40, row(108), "三、英文名稱：", kai(16)),
    labelLine("QRLabel28", 195, row(108), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(108) + 23, 519),
    text(83, row(114), "English name", times(10)),
    text(40, row(121), "四、型式：", kai(16)),
    labelLine("QRLabel32", 195, row(121), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(121) + 23, 519),
    text(83, row(127), "Type", times(10)),
    text(40, row(133), "五、系列型號：", kai(16)),
    labelLine("QRLabel34", 195, row(133), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(133) + 23, 519),
    text(83, row(140), "Series of the Type", times(10)),
    text(83, row(148.555), "倘因違反本聲明書所保證之內容，本申請人願意擔負起所有相", kai(16)),
    text(40, row(154.5), "關法律責任。", kai(16)),
    text(40, row(165),
         "Where violations of this declaration occur, I agree to take the legal responsibilities",
         times(10)),
    text(83, row(193), "此致", kai(16)),
    labelLine("QRLabel26", 40, row(201), 670, 22, kai(16), Align::Left, "佐立署"),
    labelLine("QRLabel29", 40, row(210), 670, 14, times(10), Align::Left, "To:ZULI"),
    text(250, row(222), "申 請 人：", kai(16)),
    labelLine("QRLabel38", 360, row(222), 352, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(222) + 23, 356),
    text(250, row(228), "Applicant:", times(10)),
    text(250, row(234.555), "負 責 人：", kai(16)),
    labelLine("QRLabel39", 360, row(234.555), 250, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(234.555) + 23, 254),
    text(630, row(234.555), "(簽章)", kai(14)),
    text(250, row(240.5), "Person in charge", times(10)),
    fitted(630, row(240.5), 82, "(signature)", times(10)),
    text(100, row(259), "中 華 民 國 　　　　　 年 　 　   月 　 　 　日", kai(16)),
    labelLine("lbl_y", 228, row(259), 117, 22, kai(16), Align::Centre, " "),
    labelLine("lbl_m", 367, row(259), 96, 22, kai(16), Align::Centre, " "),
    labelLine("lbl_d", 484, row(259), 96, 22, kai(16), Align::Centre, " "),
    text(100, row(266), "DATE", times(10)),
    text(258, row(266), "(year)", times(10)),
    text(377, row(266), "(month)", times(10)),
    text(509, row(266), "(day)", times(10)),
};

// The date boxes hold a single space, where the internal-control declaration has words, and they
// are spaced differently. The month box runs from 367 for 96, to 463, and the day box begins at
// 484 instead of 463. The "(day)" caption moves by the same 21, from 488 to 509, so box and
// caption must be shifted together. On row(44) two texts share one line, the second starting at a
// fixed 349; lengthening the first sentence would run it into "商品資料如下：", because nothing pushes
// the second one along.
constexpr BandDef kBands[] = {{BandKind::Title, 1044, kTitle}};

}  // namespace

// This letter uses the same set of label names as the internal-control declaration, QRLabel17
// through lbl_d, with the same meaning for each, but it passes a different font rule. The two
// rules are therefore chosen by template and not by label name. A rule that picks its item by
// name, as addressRule does for the application form, silently stops matching when the label is
// renamed, so a rename here has to be checked against conformityFontRule too. The title string
// repeats the first item of kTitle and should change with it.
const TemplateDef Tqmr1121_r04{"Tqmr1121_r04", "符合型式聲明書", kBands, {}, conformityFontRule};

}  // namespace zuli::printing
