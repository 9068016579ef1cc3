/*
 * Turns a snapshot of the data set into button states, a mode and a button choice. The functions
 * keep no state: the caller passes in a NavDataView and applies the ButtonUpdate that comes back.
 * DataChangedRule and EditingChangedRule cover separate buttons, so applying one never undoes the
 * other; help is in neither. ModifyModeRule switches off the same five buttons that
 * DataChangedRule computes.
 */
#include "components/navigator_rules.h"

namespace zuli::components {

ButtonUpdate DataChangedRule(const NavDataView& v) {
    const bool live = v.navigatorEnabled && v.linkActive && !v.editing();
    ButtonUpdate u;
    u.set(tbbFirst, live && !v.bof);
    u.set(tbbPrior, live && !v.bof);
    u.set(tbbNext, live && !v.eof);
    u.set(tbbLast, live && !v.eof);
    u.set(tbbDelete, live && v.canModify && !v.empty());
    return u;
}

ButtonUpdate EditingChangedRule(const NavDataView& v, bool hasCore, bool pending) {
    const bool can = v.navigatorEnabled && v.linkActive && v.canModify;
    // A query changes nothing: a data set opened read-only still takes one.
    const bool query = v.navigatorEnabled && v.linkActive;
    const bool editing = v.editing();
    const bool empty = v.empty();
    ButtonUpdate u;
    u.set(tbbAdd, can && !editing);
    u.set(tbbModify, can && !editing && !empty);
    if (hasCore) {
        // Updates still pending in the core keep cancel and OK enabled after editing has ended.
        u.set(tbbCancel, can && (editing || pending));
        u.set(tbbOK, can && (editing || pending));
        u.set(tbbEnterQuery, query && !(editing && pending));
    } else {
        u.set(tbbCancel, can && editing);
        u.set(tbbOK, can && editing);
        u.set(tbbEnterQuery, query && !editing);
    }
    u.set(tbbClose, v.navigatorEnabled && !editing);
    u.set(tbbCopyRecord, can && !editing && !empty);
    u.set(tbbExecQuery, false);
    return u;
}

// Only browse mode follows the data set into edit or insert, so dmQuery survives the insertion of
// a blank record. Any other mode falls back to dmBrowse once the data set browses again.
std::optional<TDBMode> ModeFollowingDataSet(const NavDataView& v, TDBMode current) {
    if (!v.navigatorEnabled || !v.linkActive) return std::nullopt;
    if (v.state == DataSetState::Edit && current == dmBrowse) return dmModify;
    if (v.state == DataSetState::Insert && current == dmBrowse) return dmAdd;
    if (v.state == DataSetState::Browse && current != dmBrowse) return dmBrowse;
    return std::nullopt;
}

ButtonUpdate ModifyModeRule() {
    ButtonUpdate u;
    for (TButtonID id : {tbbFirst, tbbPrior, tbbNext, tbbLast, tbbDelete}) u.set(id, false);
    return u;
}

// Rights only remove buttons. Rights 8 (query only) turn the default mask 0x3F2E into 0x3F00: add,
// modify, delete and OK go, while cancel stays because a query needs it.
TVisibleButtons ApplyRightsRule(TVisibleButtons visible, std::optional<std::uint8_t> rights) {
    if (!rights) return visible;
    const bool add = *rights & kRightAdd;
    const bool modify = *rights & kRightModify;
    const bool del = *rights & kRightDelete;
    const bool query = *rights & kRightQuery;
    if (!add) {
        visible.erase(tbbAdd);
        visible.erase(tbbCopyRecord);
    }
    if (!modify) visible.erase(tbbModify);
    if (!del) visible.erase(tbbDelete);
    if (!query) {
        visible.erase(tbbEnterQuery);
        visible.erase(tbbExecQuery);
    }
    if (!add && !modify) visible.erase(tbbOK);
    if (!add && !modify && !query) visible.erase(tbbCancel);
    return visible;
}

std::optional<TButtonID> FindHotKeyButton(const THNavHotKey& keys, std::uint16_t shortcut,
                                          TVisibleButtons visible, ButtonSet enabled) {
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        const auto id = static_cast<TButtonID>(i);
        // A hidden or disabled match is passed over, so a higher button sharing the hot key can
        // still take it.
        if (keys.Key(id) == shortcut && visible.contains(id) && enabled.contains(id)) return id;
    }
    return std::nullopt;
}

}  // namespace zuli::components
