// Kind, mode and page rules of the main window: which pages, lists and markings each kind and
// mode puts in use.

#include "application/form_state.h"
#include "application/form_text.h"
#include "application/messages.h"
#include "components/text.h"

namespace zuli::application {

// MaskEdit2 and the sub-kind group belong to RadioButton2, MaskEdit1 to RadioButton1; under
// RadioButton3 all three are disabled.
void FormState::radBtn() {
    const KindButton button = record_.selection.button;
    enabled_[controlIndex(Control::MaskEdit2)] = button == KindButton::RadioButton2;
    radioGroup1Enabled_ = button == KindButton::RadioButton2;
    enabled_[controlIndex(Control::MaskEdit1)] = button == KindButton::RadioButton1;

    switch (ApplyKind()) {
        case 1:
        case 2:
        case 3:
            TabShow(true, false, false, false, false);
            break;
        case 6:
            TabShow(true, true, false, false, false);
            break;
        case 7:
            TabShow(true, false, true, false, false);
            break;
        case 4:
            // "重新申請" keeps the pages of the previous choice.
            if (scheme_ == Scheme::QMR1122) return;
            TabShow(true, false, false, true, false);
            break;
        case 5:
            TabShow(false, false, false, false, true);
            break;
        default:
            return;  // RadioButton2 without an item
    }
    // Only a kind that set its pages gets here; the two early returns leave the button as it was.
    printAttachEnabled_ = true;
}

void FormState::TabShow(bool data, bool change, bool filing, bool authorisation, bool conversion) {
    // applyShownPages needs the state from before the five changes to tell which pages they
    // brought on screen.
    const PageSet before = pages_;
    pages_.setShown(Page::TabSheet2, data);
    pages_.setShown(Page::TabSheet3, change);
    pages_.setShown(Page::TabSheet11, filing);
    pages_.setShown(Page::TabSheet12, authorisation);
    pages_.setShown(Page::TabSheet13, conversion);
    applyShownPages(before);
}

void FormState::RadioButton1Click() {
    // This has to run first: radBtn ends by enabling the attachment print, which would overwrite
    // the false set below for items 1 to 3.
    radBtn();
    if (record_.selection.button == KindButton::RadioButton1) {
        modeGroupShown_ = true;
        printAttachEnabled_ = true;
        return;
    }
    // RadioButton2, and equally RadioButton3, whose disabled group still holds an item.
    switch (record_.selection.subKind) {
        case 0:
            modeGroupShown_ = true;
            printAttachEnabled_ = true;
            break;
        case 1:
        case 2:
        case 3:
            modeGroupShown_ = false;
            printAttachEnabled_ = false;
            break;
        case 4:
            modeGroupShown_ = false;
            printAttachEnabled_ = true;
            break;
        default:
            break;
    }
}

void FormState::RadioGroup1Click() {
    const int item = record_.selection.subKind;
    // Item -1, nothing chosen, leaves these flags alone, yet radBtn below still runs.
    if (item >= 0 && item <= 4) {
        printFormEnabled_ = true;
        printAttachEnabled_ = true;
        modeGroupShown_ = item == 0 || item == 4;
    }
    radBtn();
}

namespace {
void setIssuerTexts(std::string& label15, std::string& label16, DetailList& sites,
                    bool certificate) {
    label15 = certificate ? messages::CertificateBody : messages::InspectionBody;
    label16 = certificate ? messages::CertificateNumber : messages::InspectionReport;
    sites.setHeading(5, label15);
    sites.setHeading(6, label16);
}
}  // namespace

void FormState::RadioGroup2Click() {
    const int mode = modeIndex();
    // Modes count from 0, so 2 to 4 are MODULE 3 to 5. Any other mode, -1 included, takes the
    // marking off again.
    const bool qualityRequired = mode >= 2 && mode <= 4;
    for (Control c : {Control::HCodeBox2, Control::Edit10, Control::MaskEdit5})
        setRequired(c, qualityRequired);
    if (scheme_ != Scheme::QMR1122) return;
    setIssuerTexts(label15_, label16_, list(ListId::AdvSG1), mode == 2);
    subModeShown_ = mode == 3;  // hiding keeps HCodeBox6's code
}

void FormState::HCodeBox6Change() {
    if (scheme_ != Scheme::QMR1122) return;
    // The choice hangs on the item's name, not its code, so this text must match the code list
    // exactly. The mode is not looked at: of this handler and RadioGroup2Click, the last to run
    // decides the texts.
    setIssuerTexts(
        label15_, label16_, list(ListId::AdvSG1),
        shownName(Control::HCodeBox6) == "產品試驗加完全品質管理制度或製程品質管理制度模式");
}

Flow FormState::TabSheet14Exit() {
    if (!pageShown(Page::TabSheet2)) return Flow::Go;
    const std::string taxNo = text::trim(text(Control::Edit41));
    if (taxNo.empty()) return Flow::Go;
    DetailList& sites = list(ListId::AdvSG1);
    // A site that already has the applicant's number ends the matter, so leaving the page again
    // does not repeat the question.
    for (std::size_t r = 1; r <= sites.dataRowCount(); ++r)
        if (text::trim(sites.cell(1, r)) == taxNo) return Flow::Go;
    if (!askYesNo(messages::CopyApplicant)) return Flow::Go;
    const std::size_t row = sites.entryRow();
    // Only columns 1, 3 and 4 are filled here. A change made on the entry row can have left cells
    // in it, and without this they would be committed too.
    sites.clearEntryRow();
    sites.setCell(1, row, taxNo);
    sites.setCell(3, row, text::trim(text(Control::Edit1)));
    sites.setCell(4, row, text::trim(text(Control::Edit2)));
    sites.commitEntryRow();
    return ClearFac(ListId::AdvSG1);
}

void FormState::TabSheet1Show() {
    // A number that goes beyond the bare prefix is left untouched.
    if (text::trim(text(Control::MaskEdit2)) == CertPrefix(scheme_))
        (void)setText(Control::MaskEdit2, prefixFilledCertNumber(scheme_));
}

void FormState::TabSheet6Show() {
    // Picks the product sub-page that the constructor left shown for the scheme. showPage
    // activates a page further inside only after this, so an explicitly requested page wins.
    pages_.activate(scheme_ == Scheme::QMR1121 ? Page::TabSheet7 : Page::TabSheet4);
}

}  // namespace zuli::application
