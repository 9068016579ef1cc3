// The rules of the code boxes that tie fields together: the issuer's country follows the
// issuer, decides which English names are required and may refuse the site's country; the
// change item presets the before and after texts.

#include <initializer_list>

#include "application/form_state.h"
#include "application/form_text.h"
#include "application/messages.h"

namespace zuli::application {

namespace {

constexpr Control kEnglishNames[] = {Control::Edit_companyeng, Control::EDIT12,
                                     Control::Edit_factoryename, Control::Edit_facaddename};

bool isOneOf(std::string_view s, std::initializer_list<std::string_view> set) {
    for (auto v : set)
        if (s == v) return true;
    return false;
}

}  // namespace

Flow FormState::HCodeBox2Change() {
    // The issuer's country is the code's first two characters, listed country or not ("UK").
    return setText(Control::HCodeBox_Orgcountry, detail::firstChars(text(Control::HCodeBox2), 2));
}

Flow FormState::HCodeBox_OrgcountryChange() {
    check_verorgnotTW();
    if (detail::charCount(text(Control::HCodeBox_Orgcountry)) == 2 && checkOrgCountry())
        return Flow::Stop;
    return Flow::Go;
}

void FormState::check_verorgnotTW() {
    const bool taiwanese = detail::firstChars(text(Control::HCodeBox_Orgcountry), 2) == "TW";
    for (Control c : kEnglishNames) setRequired(c, !taiwanese);
}

bool FormState::orgCountryRefused() const {
    const int mode = modeIndex();
    const std::string& issuerCountry = text(Control::HCodeBox_Orgcountry);
    const std::string& siteCountry = text(Control::HCodeBox3);
    return (mode == 2 || mode == 3) && issuerCountry != "TW" && siteCountry != issuerCountry &&
           detail::charCount(siteCountry) == 2 && detail::charCount(issuerCountry) == 2;
}

bool FormState::checkOrgCountry() {
    const bool refused = orgCountryRefused();
    if (refused) errorBox(messages::NotRecognised);
    return refused;
}

Flow FormState::HCodeBox3Change() { return checkOrgCountry() ? Flow::Stop : Flow::Go; }

void FormState::HCodeBox4Change() {
    const std::string item(shownName(Control::HCodeBox4));
    const auto set = [this](Control c, bool readOnly, std::string_view value) {
        readOnly_[controlIndex(c)] = readOnly;
        (void)setText(c, value);
    };
    if (isOneOf(item, {"刪除系列型號", "註銷系列型號", "減列生產廠場"})) {
        set(Control::Edit19, false, {});
        set(Control::Edit20, true, item);
    } else if (item == "增列系列型號") {
        set(Control::Edit19, true, item);
        set(Control::Edit20, false, {});
    } else if (isOneOf(item, {"申請人中文名稱", "申請人中文地址"})) {
        set(Control::Edit19, false, {});
        set(Control::Edit20, false, {});
    }
}

}  // namespace zuli::application
