// Document checklist of the voluntary scheme: fixed text only.

#include "printing/letter_templates.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

// Lines stand at their millimetres from the paper's top edge (row); where two lines would touch,
// they sit up to half a millimetre apart from the whole millimetre.
constexpr ItemDef kTitle[] = {
    centred(0, row(11), 718, "申請自願性產品驗證應檢附文件", kaiBold(20)),
    centred(0, row(19), 718,
            "List of Attachments to the Application for Voluntary Product Certification",
            times(12)),
    text(20, row(28), "一、基本文件：", kai(14)),
    text(20, row(33.2392), "Basic documents", times(8)),
    text(40, row(39), "□自願性產品驗證申請書", kai(12)),
    text(56, row(45), "Application form", times(8)),
    text(40, row(51), "□申請人：", kai(12)),
    text(130, row(51), "□公司登記證明      或", kai(12)),
    text(316, row(51), "□商業登記證明", kai(12)),
    text(56, row(57), "Applicant", times(8)),
    text(146, row(57), "Certificate of the Company", times(8)),
    text(332, row(57), "Certificate of the Registered Business", times(8)),
    text(114, row(63), "或□其他相當之證明", kai(12)),
    text(316, row(63), "(皆為影本)", kai(12)),
    text(146, row(70), "other information", times(8)),
    text(20, row(81), "二、符合性評鑑文件", kai(14)),
    text(200, row(81), "Conformity assessment documents", times(8)),
    text(40, row(92), "□（一）產品試驗加符合型式聲明模式：", kai(12)),
    text(56, row(99), "Product-test and Declaration of conformity-to-type Module\t", times(8)),
    text(70, row(107), "□1.產品試驗報告", kai(11)),
    text(85, row(113), "Product-test report ", times(8)),
    text(70, row(121), "□2.符合型式聲明書", kai(11)),
    text(85, row(126), "Declaration of conformity-to-type", times(8)),
    text(40, row(136), "□（二）產品試驗加工廠檢查模式：", kai(12)),
    text(56, row(143), "Product-test and Factory inspection Module\t", times(8)),
    text(70, row(151), "□1.產品試驗報告", kai(11)),
    text(85, row(157), "Product-test report ", times(8)),
    text(70, row(165), "□2.工廠檢查報告", kai(11)),
    text(85, row(170), "\tFactory inspection report", times(8)),
    text(70, row(178), "□3.符合型式聲明書", kai(11)),
    text(85, row(183), "Declaration of conformity-to-type", times(8)),
    text(20, row(192), "三、產品使用說明書", kai(14)),
    text(20, row(199), "An instruction manual of product ", times(8)),
    text(20, row(209), "四、經指定之技術文件及相關資料", kai(14)),
    text(20, row(216), "Designated related information and technical documents", times(8)),
    text(20, row(226), "五、其他文件", kai(14)),
    text(140, row(226), "Other documents", times(8)),
    text(40, row(235), "經佐立署指定之", kai(11)),
    text(153, row(235), "□原登錄證書、", kai(11)),
    text(266, row(235), "□樣品或", kai(11)),
    text(335, row(235), "□其他相關資料。", kai(11)),
    text(40, row(241), "Designated by ZULI:", times(8)),
    fitted(168, row(241), 107, "Original Certificate", times(8)),
    text(281, row(241), "Sample or", times(8)),
    text(350, row(241), "other information", times(8)),
    text(20, row(253), "六、備註", kai(14)),
    text(110, row(253), "Remarks", times(8)),
    text(40, row(261), "1.應繳證件必須齊備，否則恕難受理。", kai(10)),
    text(53, row(266),
         "All necessary documents shall be presented; otherwise the application will not be "
         "accepted.",
         times(8)),
    text(40, row(272), "2.無論通過與否，繳驗之文件概不退還。", kai(10)),
    text(53, row(277),
         "Whether the application is approved or not, the documents will not be returned.",
         times(8)),
};

// One title band carries the entire sheet. Each item states its own x and y, so moving a line
// means editing that entry alone, and its neighbours stay where they are. An English caption under
// a line that opens with □ starts 15 or 16 units further right, for example 56 under 40 and 85
// under 70, which puts it past the box character. "Original Certificate" is the one fitted item:
// its box ends at 168 + 107 = 275, 6 units before the next caption at 281, so a longer wording
// must still keep to those 107 units.
constexpr BandDef kBands[] = {{BandKind::Title, 1043, kTitle}};

}  // namespace

// The second string repeats the first item of kTitle, and nothing ties the two together, so a
// change of title has to be made in both places. The object is const rather than constexpr, so
// nothing here guarantees that it is built at compile time, and a global in another unit should
// not read it in its own initialiser. The null at the end means that no font rule is attached.
const TemplateDef Tqmr1121_rV1{"Tqmr1121_rV1", "申請自願性產品驗證應檢附文件", kBands, {}, nullptr};

}  // namespace zuli::printing
