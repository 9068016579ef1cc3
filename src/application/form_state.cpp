/*
 * Carries a change of a control's text along one path: edit cleans what the user typed and passes
 * it to setText, which stores it and, when it differs, lets afterTextChange run the code box's
 * rule or the change hook. A Flow::Stop from there travels back to the caller, so clearing ends at
 * the first refusal. Clicks on the selections likewise run their handler only after a real change.
 * Page turns go from the outer page inwards and find the show handlers to run by comparing the
 * page set before and after. The constructor and clearCommand combine these steps, and their order
 * matters.
 */
#include "application/form_state.h"

#include <algorithm>
#include <initializer_list>

#include "application/codelists.h"
#include "application/form_text.h"
#include "application/messages.h"
#include "components/code_matching.h"
#include "components/text.h"

namespace zuli::application {

FormState::FormState(Scheme scheme, FormUi& ui) : scheme_(scheme), ui_(&ui), record_(scheme) {
    for (const auto& f : fields()) {
        required_[controlIndex(f.control)] = f.required;
        enabled_[controlIndex(f.control)] = true;
        readOnly_[controlIndex(f.control)] = f.readOnly;
    }
    // Set after the loop, which has just copied the field table's own marking for this control.
    required_[controlIndex(Control::HiComboBox1)] = scheme == Scheme::QMR1121;
    label15_ = schemeTexts(scheme).label15;
    label16_ = schemeTexts(scheme).label16;

    // Start-up: the scheme's product sub-page only, the empty institution, page "一", clear,
    // then mode and kind.
    pages_.setShown(scheme == Scheme::QMR1121 ? Page::TabSheet4 : Page::TabSheet7, false);
    // Goes straight into the record, so no change handling runs.
    record_.setText(Control::HiComboBox1, {});
    showPage(Page::TabSheet1);
    (void)ClearScreen();
    RadioGroup2Click();
    radBtn();
}

// ---- Values ---------------------------------------------------------------------------

const std::string& FormState::text(Control control) const {
    return isRecordField(control) ? record_.text(control) : entries_[controlIndex(control)];
}

Flow FormState::setText(Control control, std::string_view value) {
    // An equal text ends the chain of rules. When HCodeBox2 goes from "TW01" to "TW02", its rule
    // writes "TW" over "TW", so the country rules do not run again.
    if (text(control) == value) return Flow::Go;
    if (isRecordField(control))
        record_.setText(control, std::string(value));
    else
        entries_[controlIndex(control)] = std::string(value);
    // The new text is already stored when the rules run, and a Stop does not take it back.
    return afterTextChange(control);
}

Flow FormState::edit(Control control, std::string_view value) {
    if (!enabled(control) || readOnly(control)) return Flow::Go;
    const FieldInfo& f = fieldInfo(control);
    // What cannot be seen does not go in, so that the field holds what it shows; the user is
    // told, since a pasted text may have carried it unnoticed.
    std::vector<char32_t> invisible;
    // Invisible characters go first, so they use up none of the limit. A limit of 0 means the text
    // is not cut.
    std::string v = text::withoutInvisible(value, &invisible);
    if (!invisible.empty()) showStatus(messages::invisibleRemoved(invisible), control);
    if (f.upperCase) v = text::upperAscii(v);
    if (const std::size_t limit = fieldLimit(control, scheme_); limit > 0)
        v = text::cutBig5(v, limit);
    return setText(control, v);
}

Flow FormState::afterTextChange(Control control) {
    // An emptied field takes its typing message with it.
    if (statusCause_ == control && text::trim(text(control)).empty()) showStatus({});
    switch (control) {
        case Control::HCodeBox2:
            return HCodeBox2Change();
        case Control::HCodeBox_Orgcountry:
            return HCodeBox_OrgcountryChange();
        case Control::HCodeBox3:
            return HCodeBox3Change();
        case Control::HCodeBox4:
            HCodeBox4Change();
            return Flow::Go;
        case Control::HCodeBox6:
            HCodeBox6Change();
            return Flow::Go;
        default:
            break;
    }
    // Code boxes without a rule above end here; the hook sees other controls only. Calling an
    // empty std::function would throw, hence the second test.
    if (fieldInfo(control).kind == ControlKind::CodeBox || !changeHook_) return Flow::Go;
    return changeHook_(*this, control);
}

std::optional<std::size_t> FormState::selectedItem(Control codeBox) const {
    const auto& list = fieldInfo(codeBox).codeList;
    if (!list) return std::nullopt;
    const std::string& code = text(codeBox);
    const auto items = codeList(*list).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (components::sameTextIgnoringCase(items[i].code, code)) return i;
    return std::nullopt;
}

std::string_view FormState::shownName(Control codeBox) const {
    const auto i = selectedItem(codeBox);
    if (!i) return {};
    // selectedItem finds an item only when the field has a code list, so the list can be
    // dereferenced here.
    return codeList(*fieldInfo(codeBox).codeList).items[*i].name;
}

Flow FormState::selectItem(Control codeBox, int index) {
    const auto& list = fieldInfo(codeBox).codeList;
    std::string_view code;
    // Only the code is stored, not the index: when two items share a code, selectedItem afterwards
    // reports the first of them.
    if (list && index >= 0) {
        const auto items = codeList(*list).items;
        if (static_cast<std::size_t>(index) < items.size())
            code = items[static_cast<std::size_t>(index)].code;
    }
    return setText(codeBox, code);
}

bool FormState::visible(Control control) const {
    if (control == Control::HiComboBox1) return scheme_ == Scheme::QMR1121;
    if (control == Control::HCodeBox6) return subModeShown_;
    return true;
}

// ---- Selections -----------------------------------------------------------------------

void FormState::clickKindButton(KindButton button) {
    if (record_.selection.button == button) return;
    record_.selection.button = button;
    RadioButton1Click();
}

void FormState::clickSubKind(int item) {
    if (item < -1 || item >= static_cast<int>(schemeTexts(scheme_).subKindItems.size())) return;
    if (record_.selection.subKind == item) return;
    record_.selection.subKind = item;
    RadioGroup1Click();
}

void FormState::clickMode(int item) {
    if (item < -1 || item >= static_cast<int>(schemeTexts(scheme_).modeItems.size())) return;
    if (record_.selection.modeIndex == item) return;
    record_.selection.modeIndex = item;
    RadioGroup2Click();
}

void FormState::selectApplyKind(int applyKind) {
    const auto choice = choiceOfKind(applyKind);
    if (!choice) return;
    clickKindButton(choice->button);
    // A choice without a sub-kind leaves the sub-kind as the button's handling left it.
    if (choice->subKind) clickSubKind(*choice->subKind);
}

void FormState::selectModule(int module) {
    const int last = static_cast<int>(schemeTexts(scheme_).modeItems.size()) - 1;
    // With three modes last is 2: module 0 gives -1, 1 gives 0 and 9 gives 2. Unlike clickMode,
    // this runs the handler even when the mode stays the same.
    record_.selection.modeIndex = std::clamp(module - 1, -1, last);
    RadioGroup2Click();
}

// ---- Pages ----------------------------------------------------------------------------

void FormState::showPage(Page page) {
    // Outer pages first: each one coming on screen runs its show handler before the inner
    // page is chosen, as the page controls do.
    std::array<Page, 3> chain{};
    // The chain is filled from the inner page outwards and walked backwards. It has room for three
    // nested levels; deeper nesting would need a larger array.
    std::size_t n = 0;
    for (std::optional<Page> p = page; p; p = pageInfo(*p).parent) chain[n++] = *p;
    while (n > 0) {
        // Copied anew for each level, so a show handler runs at the step in which its page
        // appears.
        const PageSet before = pages_;
        pages_.activate(chain[--n]);
        applyShownPages(before);
    }
}

void FormState::turnTo(Page page) {
    showPage(page);
    ui_->turnTo(page);
}

void FormState::focus(Control control) {
    const Page page = fieldInfo(control).page;
    // A page that cannot be reached is not turned to, yet the window is still asked to set the
    // focus.
    if (!pages_.onScreen(page) && pages_.reachable(page)) turnTo(page);
    ui_->focus(control);
}

void FormState::applyShownPages(const PageSet& before) {
    if (!before.onScreen(Page::TabSheet1) && pages_.onScreen(Page::TabSheet1)) TabSheet1Show();
    if (!before.onScreen(Page::TabSheet6) && pages_.onScreen(Page::TabSheet6)) TabSheet6Show();
}

void FormState::showStatus(std::string_view text, std::optional<Control> cause) {
    // Set before the comparison, so the same message raised by another field is tied to that field
    // although the window is not told again.
    statusCause_ = text.empty() ? std::nullopt : cause;
    if (status_ == text) return;
    status_ = std::string(text);
    ui_->showStatus(text);
}

// ---- Clearing -------------------------------------------------------------------------

Flow FormState::ClearScreen() {
    const auto clearAll = [this](std::span<const Control> controls) {
        for (Control c : controls)
            if (setText(c, {}) == Flow::Stop) return Flow::Stop;
        return Flow::Go;
    };
    const auto clearLists = [this](std::initializer_list<ListId> ids) {
        for (ListId id : ids)
            if (ClearGrid(id) == Flow::Stop) return Flow::Stop;
        return Flow::Go;
    };

    if (setText(Control::MaskEdit1, {}) == Flow::Stop) return Flow::Stop;
    if (setText(Control::MaskEdit2, emptyApplyNo(scheme_)) == Flow::Stop) return Flow::Stop;
    if (clearAll(sectionFields("APPLY_DATA")) == Flow::Stop) return Flow::Stop;
    // Sections of pages that are not shown keep their values. A Stop part of the way leaves the
    // earlier sections cleared and the later ones untouched.
    if (pageShown(Page::TabSheet2)) {
        if (clearAll(sectionFields("PRODUCET_DATA")) == Flow::Stop) return Flow::Stop;
        if (clearLists({ListId::AdvSG1, ListId::AdvSG2, ListId::AdvSG2_1, ListId::AdvSG3,
                        ListId::AdvSG4, ListId::AdvSG5}) == Flow::Stop)
            return Flow::Stop;
    }
    if (pageShown(Page::TabSheet3)) {
        if (clearLists({ListId::AdvSG6}) == Flow::Stop) return Flow::Stop;
        if (clearAll(sectionFields("CASECHANGE")) == Flow::Stop) return Flow::Stop;
    }
    if (pageShown(Page::TabSheet11) && clearAll(sectionFields("APPROVE_CASE")) == Flow::Stop)
        return Flow::Stop;
    if (pageShown(Page::TabSheet12) && clearAll(sectionFields("DESIGNED_DATA")) == Flow::Stop)
        return Flow::Stop;
    if (pageShown(Page::TabSheet13)) {
        if (clearAll(sectionFields("TRANS_DATA_M")) == Flow::Stop) return Flow::Stop;
        if (clearLists({ListId::AdvSG7}) == Flow::Stop) return Flow::Stop;
    }
    return Flow::Go;
}

Flow FormState::clearCommand() {
    // Clearing goes by the pages shown at this moment, before radBtn applies the kind again. After
    // a Stop the status line and the institution also stay as they are.
    if (ClearScreen() == Flow::Stop) return Flow::Stop;
    radBtn();
    RadioGroup2Click();
    showStatus({});
    return setText(Control::HiComboBox1, institutions()[messages::ClearedInstitution].name);
}

}  // namespace zuli::application
