#pragma once
// Kinds, buttons and results of the Chinese message box, with its titles and button captions.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace zuli::components {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order the buttons stand in the box.
enum class TMsgDlgBtn {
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

enum class TModalResult {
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

class TMsgDlgButtons {
  public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn b : buttons) bits_ |= bit(b);
    }
    constexpr bool contains(TMsgDlgBtn b) const { return (bits_ & bit(b)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    // The buttons in box order.
    std::vector<TMsgDlgBtn> ordered() const;

  private:
    static constexpr std::uint16_t bit(TMsgDlgBtn b) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(b));
    }
    std::uint16_t bits_ = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo,
                                              TMsgDlgBtn::mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry,
                                                   TMsgDlgBtn::mbIgnore};

// Title by kind; empty for a custom box, which takes the application's title.
std::string_view MessageTitle(TMsgDlgType kind);
std::string_view ButtonCaption(TMsgDlgBtn button);
// Help answers no result.
TModalResult ButtonResult(TMsgDlgBtn button);

// The button that Enter presses: OK, else Yes, else Retry, else the first one.
std::optional<TMsgDlgBtn> DefaultButton(TMsgDlgButtons buttons);
// The button that Escape presses: Cancel, else No, else OK; none otherwise.
std::optional<TMsgDlgBtn> EscapeButton(TMsgDlgButtons buttons);

}  // namespace zuli::components
