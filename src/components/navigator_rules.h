#pragma once
// Which navigator buttons are enabled or shown, and which mode follows the data set. The widget
// feeds these rules what its data link sees and applies their answers.

#include <cstdint>
#include <optional>

#include "components/navigator_types.h"

namespace zuli::components {

// What the navigator sees of itself and of the data set it follows.
struct NavDataView {
    bool navigatorEnabled = false;
    bool linkActive = false;  // a data source with an open data set
    DataSetState state = DataSetState::Inactive;
    bool bof = true;
    bool eof = true;
    bool canModify = false;

    bool editing() const {
        return linkActive && (state == DataSetState::Edit || state == DataSetState::Insert);
    }
    bool empty() const { return bof && eof; }
};

// Buttons to enable and to disable; buttons in neither keep their state.
struct ButtonUpdate {
    ButtonSet enable;
    ButtonSet disable;

    void set(TButtonID id, bool on) {
        enable.set(id, on);
        disable.set(id, !on);
    }
    ButtonSet appliedTo(ButtonSet enabled) const {
        return ButtonSet(
            static_cast<std::uint16_t>((enabled.mask() | enable.mask()) & ~disable.mask()));
    }
};

// After a data change: the moving buttons and delete.
ButtonUpdate DataChangedRule(const NavDataView& view);

// After a change of editing state; pending = the core's unsaved updates (with a core only).
ButtonUpdate EditingChangedRule(const NavDataView& view, bool hasCore, bool pending);

// The mode the navigator takes because the data set changed state, if any.
std::optional<TDBMode> ModeFollowingDataSet(const NavDataView& view, TDBMode current);

// Entering modify mode disables moving and deleting.
ButtonUpdate ModifyModeRule();

// The visible buttons left by a role's rights; no rights (no user manager) removes nothing.
TVisibleButtons ApplyRightsRule(TVisibleButtons visible, std::optional<std::uint8_t> rights);

// The button a shortcut clicks: the lowest ID with that hot key that is visible and enabled.
std::optional<TButtonID> FindHotKeyButton(const THNavHotKey& keys, std::uint16_t shortcut,
                                          TVisibleButtons visible, ButtonSet enabled);

}  // namespace zuli::components
