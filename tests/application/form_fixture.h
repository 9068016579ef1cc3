#pragma once
// A form in a scheme with a recording message interface, and small helpers the form tests share.

#include <set>

#include "application/codelists.h"
#include "application/form_state.h"
#include "recording_ui.h"

namespace zuli::application::testing {

struct Form {
    explicit Form(Scheme scheme) : form(scheme, ui) { ui.clear(); }
    RecordingUi ui;
    FormState form;

    FormState* operator->() { return &form; }

    std::set<Page> shownTopPages() const {
        std::set<Page> out;
        for (const auto& p : pages())
            if (p.control == PageControl::PageControl1 && form.pageShown(p.page))
                out.insert(p.page);
        return out;
    }
};

inline const char* schemeName(Scheme s) { return s == Scheme::QMR1121 ? "QMR1121" : "QMR1122"; }

// Fills every page of a kind-and-mode-chosen form so that it passes the completeness check;
// the pages the kind does not use are filled too, so that a case changes one thing only. The
// approval reason is the one text that changes what prints, so it is asked for.
inline void fillCompleteApplication(FormState& s, bool approvalReason = true) {
    const bool commodity = s.scheme() == Scheme::QMR1121;
    if (s.selection().button == KindButton::RadioButton2)
        (void)s.setText(Control::MaskEdit2, commodity ? "CI123456789012" : "V123456789012");
    (void)s.setText(Control::HiComboBox1, institutions()[1].name);
    const std::pair<Control, const char*> texts[] = {
        {Control::Edit41, "12345675"},
        {Control::Edit1, "佐立電機股份有限公司"},
        {Control::Edit2, "台北市中正區"},
        {Control::Edit3, "王大明"},
        {Control::Edit4, "李小華"},
        {Control::Edit5, "(02)2345-6789"},
        {Control::Edit_companyeng, "Zuli Electric"},
        {Control::Edit11, "電容器"},
        {Control::EDIT12, "Capacitor"},
        {Control::Edit13, "ZL-100"},
        {Control::Edit21, "陳先生"},
        {Control::Edit22, "(02)1234-5678"},
        {Control::Edit23, "被授權公司"},
        {Control::Edit24, "新北市"},
        {Control::Edit25, "林董事"},
        {Control::Edit26, "(02)8888-1234"},
        {Control::Edit27, "(02)8888-1235"},
        {Control::Edit28, "林小姐"},
        {Control::Edit29, "lin@example.tw"},
        {Control::Edit43, "10000009"},
        {Control::MaskEdit8, "1131231"},
        {Control::Edit45, "電容器"},
        {Control::Edit32, "存續公司"},
        {Control::Edit33, "台中市"},
        {Control::Edit34, "張董事"},
        {Control::Edit35, "(04)2222-3333"},
        {Control::Edit36, "(04)2222-3334"},
        {Control::Edit37, "張小姐"},
        {Control::Edit38, "chang@example.tw"},
        {Control::Edit44, "00000000"},
    };
    for (const auto& [c, v] : texts) (void)s.setText(c, v);
    if (approvalReason) (void)s.setText(Control::Memo1, "變更製程");
    s.list(ListId::AdvSG1)
        .appendRow(
            {"12345675", "TW", "一廠", "桃園市", "TW-SGS", "QA-1", "1141231", "Plant", "Taoyuan"});
    s.list(ListId::AdvSG2).appendRow({"12345678901A"});
    s.list(ListId::AdvSG2_1).appendRow({"1.交流馬達電容器"});
    s.list(ListId::AdvSG3).appendRow({"ZL-101"});
    s.list(ListId::AdvSG6).appendRow({"01", "舊名", "新名"});
    s.list(ListId::AdvSG7).appendRow({commodity ? "CI123456789012" : "V123456789012"});
}

}  // namespace zuli::application::testing
