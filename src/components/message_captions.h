#pragma once
// Kinds, buttons and results of the Chinese message box, with its titles and button captions.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace zuli::components {

enum class MessageType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order the buttons stand in the box.
enum class MessageButton {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};

enum class ModalResult {
    mrNone,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo,
    mrAll,
    mrNoToAll,
    mrYesToAll
};

class MessageButtons {
  public:
    constexpr MessageButtons() = default;
    constexpr MessageButtons(std::initializer_list<MessageButton> buttons) {
        for (MessageButton b : buttons) bits_ |= bit(b);
    }
    constexpr bool contains(MessageButton b) const { return (bits_ & bit(b)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    // The buttons in box order.
    std::vector<MessageButton> ordered() const;

  private:
    static constexpr std::uint16_t bit(MessageButton b) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(b));
    }
    std::uint16_t bits_ = 0;
};

inline constexpr MessageButtons mbYesNo{MessageButton::mbYes, MessageButton::mbNo};
inline constexpr MessageButtons mbYesNoCancel{MessageButton::mbYes, MessageButton::mbNo,
                                              MessageButton::mbCancel};
inline constexpr MessageButtons mbOKCancel{MessageButton::mbOK, MessageButton::mbCancel};
inline constexpr MessageButtons mbAbortRetryIgnore{MessageButton::mbAbort, MessageButton::mbRetry,
                                                   MessageButton::mbIgnore};

// Title by kind; empty for a custom box, which takes the application's title.
std::string_view MessageTitle(MessageType kind);
std::string_view ButtonCaption(MessageButton button);
// Help answers no result.
ModalResult ButtonResult(MessageButton button);

// The button that Enter presses: OK, else Yes, else Retry, else the first one.
std::optional<MessageButton> DefaultButton(MessageButtons buttons);
// The button that Escape presses: Cancel, else No, else OK; none otherwise.
std::optional<MessageButton> EscapeButton(MessageButtons buttons);

}  // namespace zuli::components
