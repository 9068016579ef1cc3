/*
 * Looks up captions and results of message box buttons in one constant table and picks the buttons
 * for Enter and Escape. A button's enum value is its row index, while a button set is a bit mask
 * that ordered() turns into a list by walking the table. DefaultButton falls back on that list
 * when none of its preferred buttons is present.
 */
#include "components/message_captions.h"

#include <array>

namespace zuli::components {

namespace {

struct ButtonRow {
    TMsgDlgBtn button;
    std::string_view caption;
    TModalResult result;
};

// Rows must stay in TMsgDlgBtn order and cover every value, since row() indexes by the enum value
// without a search; a swapped pair would exchange captions and results.
constexpr std::array<ButtonRow, 11> kButtons{{
    {TMsgDlgBtn::mbYes, "是", TModalResult::mrYes},
    {TMsgDlgBtn::mbNo, "否", TModalResult::mrNo},
    {TMsgDlgBtn::mbOK, "確定", TModalResult::mrOk},
    {TMsgDlgBtn::mbCancel, "取消", TModalResult::mrCancel},
    {TMsgDlgBtn::mbAbort, "放棄", TModalResult::mrAbort},
    {TMsgDlgBtn::mbRetry, "重試", TModalResult::mrRetry},
    {TMsgDlgBtn::mbIgnore, "忽略", TModalResult::mrIgnore},
    {TMsgDlgBtn::mbAll, "全部", TModalResult::mrAll},
    {TMsgDlgBtn::mbNoToAll, "全否", TModalResult::mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, "全是", TModalResult::mrYesToAll},
    {TMsgDlgBtn::mbHelp, "輔助", TModalResult::mrNone},
}};

const ButtonRow& row(TMsgDlgBtn b) { return kButtons[static_cast<std::size_t>(b)]; }

}  // namespace

std::vector<TMsgDlgBtn> TMsgDlgButtons::ordered() const {
    std::vector<TMsgDlgBtn> out;
    for (const auto& r : kButtons) {
        if (contains(r.button)) out.push_back(r.button);
    }
    return out;
}

std::string_view MessageTitle(TMsgDlgType kind) {
    switch (kind) {
        case TMsgDlgType::mtWarning:
            return "警告";
        case TMsgDlgType::mtError:
            return "錯誤";
        case TMsgDlgType::mtInformation:
            return "資訊";
        case TMsgDlgType::mtConfirmation:
            return "確認";
        case TMsgDlgType::mtCustom:
            break;
    }
    return {};
}

std::string_view ButtonCaption(TMsgDlgBtn button) { return row(button).caption; }

TModalResult ButtonResult(TMsgDlgBtn button) { return row(button).result; }

std::optional<TMsgDlgBtn> DefaultButton(TMsgDlgButtons buttons) {
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry}) {
        if (buttons.contains(b)) return b;
    }
    // Reached by a set such as Abort with Ignore, which gives Abort.
    const auto all = buttons.ordered();
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Abort, Retry and Ignore together give nullopt here, although DefaultButton finds Retry for them.
std::optional<TMsgDlgBtn> EscapeButton(TMsgDlgButtons buttons) {
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK}) {
        if (buttons.contains(b)) return b;
    }
    return std::nullopt;
}

}  // namespace zuli::components
