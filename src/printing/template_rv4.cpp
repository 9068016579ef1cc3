// Declaration of conformity to type, voluntary scheme: no commodity codes, and a fixed
// addressee, as the scheme has no accepting institution.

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
    text(83, row(32), "本申請人切結保證經貴機關（構）審查核可符合登錄模式之自願", kai(16)),
    text(40, row(38), "性驗證產品，必採各項品質管理措施，並確保所同意登錄之商品，於", kai(16)),
    text(40, row(44), "生產時與型式試驗報告之原型式一致。商品資料如下：", kai(16)),
    fitted(40, row(52), 672,
           "I hereby declares that the products described below registered under the ZULI's "
           "Voluntary Product ",
           times(10)),
    fitted(40, row(56), 672,
           "Certification Scheme by following the appropriate modules are subject to the necessary "
           "quality management measures ",
           times(10)),
    fitted(40, row(60), 672,
           "and assure that they are identical to the prototype which is the subject of the test "
           "report. ",
           times(10)),
    text(40, row(72), "一、中文名稱：", kai(16)),
    labelLine("QRLabel27", 195, row(72), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(72) + 23, 519),
    text(83, row(78), "Chinese name", times(10)),
    text(40, row(87), "二、英文名稱：", kai(16)),
    labelLine("QRLabel28", 195, row(87), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(87) + 23, 519),
    text(83, row(93), "English name", times(10)),
    text(40, row(102), "三、型式：", kai(16)),
    labelLine("QRLabel32", 195, row(102), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(102) + 23, 519),
    text(83, row(108), "Type", times(10)),
    text(40, row(116), "四、系列型號：", kai(16)),
    labelLine("QRLabel34", 195, row(116), 515, 22, kai(16), Align::Left, "空白"),
    hrule(193, row(116) + 23, 519),
    text(83, row(123), "Series of the type", times(10)),
    text(83, row(140), "倘因違反本聲明書所保證之內容，經貴機關（構）通知限期改正", kai(16)),
    text(40, row(145.555), "，逾期未能改正者，或違規使用自願性產品驗證標誌者，除同意依自", kai(16)),
    text(40, row(151.5), "願性產品驗證實施辦法核處外；本申請人願意擔負起所有相關法律責", kai(16)),
    text(40, row(157.445), "任。", kai(16)),
    fitted(40, row(164.672), 672,
           "Where violations of this declaration occur, I agree to correct non-conformity products "
           "within a given time ",
           times(10)),
    fitted(40, row(168.5), 672,
           "limit. If I further failed to correct the products in question or contrary use the "
           "Certification Mark of WLD, I do not have ",
           times(10)),
    fitted(40, row(172.328), 672,
           "the objection to take the legal responsibilities and agree to accept the penalties "
           "imposed in accordance with the ",
           times(10)),
    text(40, row(176.156), "Voluntary Product Certification.", times(10)),
    text(83, row(189), "此致", kai(16)),
    text(40, row(201), "驗證機關（構）：", kai(16)),
    text(40, row(210), "To: Certification Body:", times(10)),
    text(250, row(220), "申 請 人：", kai(16)),
    labelLine("QRLabel38", 360, row(220), 352, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(220) + 23, 356),
    text(250, row(226), "Applicant:", times(10)),
    text(250, row(232.555), "負 責 人：", kai(16)),
    labelLine("QRLabel39", 360, row(232.555), 250, 22, kai(16), Align::Left, "空白"),
    hrule(358, row(232.555) + 23, 254),
    text(630, row(232.555), "(簽章)", kai(14)),
    text(250, row(238.5), "Person in charge", times(10)),
    fitted(630, row(238.5), 82, "(signature)", times(10)),
    text(100, row(259), "中 華 民 國 　　　　　 年 　 　 月 　 　 　 日", kai(16)),
    labelLine("lbl_y", 228, row(259), 117, 22, kai(16), Align::Centre, "一百一十一"),
    labelLine("lbl_m", 367, row(259), 74, 22, kai(16), Align::Centre, "十 二"),
    labelLine("lbl_d", 463, row(259), 106, 22, kai(16), Align::Centre, "三 十 一"),
    text(100, row(266), "DATE", times(10)),
    text(258, row(266), "(year)", times(10)),
    text(377, row(266), "(month)", times(10)),
    text(488, row(266), "(day)", times(10)),
};

// Each value line is a label 22 units high with its rule 23 units below the label's top, so the
// rule clears the box by one unit. The rule also reaches two units past the label on both sides:
// label 195 to 710, rule 193 to 712. Keep these offsets when a row moves, because label and rule
// repeat the row separately. The paragraphs are broken into lines by hand, one item for each line,
// so a changed wording must be spread over the lines again; the fitted English ones share a box
// from 40 to 712.
constexpr BandDef kBands[] = {{BandKind::Title, 1044, kTitle}};

}  // namespace

// The last member passes conformityFontRule, where the checklist and the application form pass
// null, so the fonts given in kTitle are not the only thing that bears on this letter's type.
// Check that rule before changing the size of a label or renaming one. The title is written here
// and again as the first item of kTitle, and both must agree. The three date labels lie in the
// gaps of one fixed line of text, at 228 to 345, 367 to 441 and 463 to 569, so the spaces in that
// line and the labels' boxes have to be adjusted together.
const TemplateDef Tqmr1121_rV4{"Tqmr1121_rV4", "符合型式聲明書", kBands, {}, conformityFontRule};

}  // namespace zuli::printing
