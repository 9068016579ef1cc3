// The approval page: the reason of an approval case line by line, its contact, telephone and
// fax, under a title set as the forms set theirs. The title repeats on every page of a long
// reason; the contact closes the last page.

#include "printing/letter_templates.h"
#include "printing/template_items.h"

namespace zuli::printing {
namespace {

using namespace items;

constexpr FontSpec k12 = kai(12), e8 = times(8);

constexpr ItemDef kHeader[] = {
    centred(0, 8, 718, "核備申請資料", kaiBold(18)),
    centred(0, 36, 718, "Particulars of the Approval Application", times(10)),
};

constexpr ItemDef kDetail[] = {
    text(10, 6, "核備原因：", k12),
    text(10, 24, "Reason for approval", e8),
};

// One reason line per entry, as the fill breaks them.
constexpr ItemDef kReasonLine[] = {label("lbl_reason", 30, 2, 680, k12, "")};

constexpr ItemDef kContact[] = {
    text(10, 20, "聯絡人：", k12),
    label("lbl_contact", 76, 20, 200, k12),
    hrule(74, 38, 204),
    text(300, 20, "聯絡電話：", k12),
    label("lbl_tel", 382, 20, 150, k12),
    hrule(380, 38, 154),
    text(550, 20, "傳真：", k12),
    label("lbl_fax", 600, 20, 112, k12),
    hrule(598, 38, 116),
    text(10, 40, "Contact person", e8),
    text(300, 40, "Telephone No.", e8),
    text(550, 40, "Fax No.", e8),
};

constexpr BandDef kBands[] = {{BandKind::PageHeader, 64, kHeader},
                              {BandKind::Detail, 40, kDetail},
                              {BandKind::List, 20, kReasonLine},
                              {BandKind::Summary, 56, kContact}};

}  // namespace

const TemplateDef approvalTemplate{"approval", "核備申請資料", kBands, "lbl_reason", nullptr};

std::span<const TemplateDef* const> letterTemplates() {
    static const TemplateDef* const all[] = {&Tqmr1121_r01, &Tqmr1121_r03,    &Tqmr1121_r04,
                                             &Tqmr1121_r05, &Tqmr1121_r06,    &Tqmr1121_rV1,
                                             &Tqmr1121_rV4, &approvalTemplate};
    return all;
}

}  // namespace zuli::printing
