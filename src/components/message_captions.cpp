/*
 * Keeps one constant table with the caption and modal result of each message box button, and
 * answers lookups from it. Caption and result queries index the table directly by enum value,
 * while listing a button set walks it from top to bottom. The Enter and Escape choices try a fixed
 * preference list against the set first.
 */
#include "components/message_captions.h"

#include <array>

namespace zuli::components {

namespace {

struct ButtonRow {
    MessageButton button;
    std::string_view caption;
    ModalResult result;
};

// Rows must stay in the enum's order, since row() uses the enum value as the index: mbRetry is 5,
// so its row must be the sixth.
constexpr std::array<ButtonRow, 11> kButtons{{
    {MessageButton::mbYes, "是", ModalResult::mrYes},
    {MessageButton::mbNo, "否", ModalResult::mrNo},
    {MessageButton::mbOK, "確定", ModalResult::mrOk},
    {MessageButton::mbCancel, "取消", ModalResult::mrCancel},
    {MessageButton::mbAbort, "放棄", ModalResult::mrAbort},
    {MessageButton::mbRetry, "重試", ModalResult::mrRetry},
    {MessageButton::mbIgnore, "忽略", ModalResult::mrIgnore},
    {MessageButton::mbAll, "全部", ModalResult::mrAll},
    {MessageButton::mbNoToAll, "全否", ModalResult::mrNoToAll},
    {MessageButton::mbYesToAll, "全是", ModalResult::mrYesToAll},
    {MessageButton::mbHelp, "輔助", ModalResult::mrNone},
}};

const ButtonRow& row(MessageButton b) { return kButtons[static_cast<std::size_t>(b)]; }

}  // namespace

std::vector<MessageButton> MessageButtons::ordered() const {
    std::vector<MessageButton> out;
    for (const auto& r : kButtons) {
        if (contains(r.button)) out.push_back(r.button);
    }
    return out;
}

std::string_view MessageTitle(MessageType kind) {
    switch (kind) {
        case MessageType::mtWarning:
            return "警告";
        case MessageType::mtError:
            return "錯誤";
        case MessageType::mtInformation:
            return "資訊";
        case MessageType::mtConfirmation:
            return "確認";
        case MessageType::mtCustom:
            // A custom kind leaves the switch and gets the empty title below.
            break;
    }
    return {};
}

std::string_view ButtonCaption(MessageButton button) { return row(button).caption; }

ModalResult ButtonResult(MessageButton button) { return row(button).result; }

std::optional<MessageButton> DefaultButton(MessageButtons buttons) {
    for (MessageButton b : {MessageButton::mbOK, MessageButton::mbYes, MessageButton::mbRetry}) {
        if (buttons.contains(b)) return b;
    }
    // Reached by sets such as All with NoToAll, where All wins as the earlier row.
    const auto all = buttons.ordered();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<MessageButton> EscapeButton(MessageButtons buttons) {
    for (MessageButton b : {MessageButton::mbCancel, MessageButton::mbNo, MessageButton::mbOK}) {
        if (buttons.contains(b)) return b;
    }
    // Abort, Retry and Ignore together end here, so callers must handle an absent button.
    return std::nullopt;
}

}  // namespace zuli::components
