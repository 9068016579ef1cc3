/*
 * Checks the rules that decide which navigator buttons are enabled, which are visible, which mode
 * the navigator is in and which button a shortcut presses. The rules work on plain values: a
 * NavDataView describes the data set, and a ButtonUpdate returns separate sets to enable and to
 * disable. DataChangedRule covers moving and deleting, EditingChangedRule the buttons for editing,
 * querying and closing, so a caller needs both for the whole picture. Most tests are tables of
 * cases, each compared with an exact set of buttons.
 */
#include "components/navigator_rules.h"

#include <gtest/gtest.h>

namespace zuli::components {
namespace {

// Describes an enabled navigator on an open data set. Both bof and eof true stands for an empty
// set, while one alone means the first or last record.
NavDataView openAt(bool bof, bool eof, DataSetState state = DataSetState::Browse,
                   bool canModify = true) {
    NavDataView v;
    v.navigatorEnabled = true;
    v.linkActive = true;
    v.state = state;
    v.bof = bof;
    v.eof = eof;
    v.canModify = canModify;
    return v;
}

// Starting from an empty set leaves just the buttons the rule enables. A button it fails to
// disable would not show up here, so the tests also look at the update's own masks.
ButtonSet enabledAfter(const ButtonUpdate& u) { return u.appliedTo(ButtonSet{}); }

TEST(NavigatorRules, HotKeyDefaultsAreTheStoredValues) {
    const THNavHotKey keys;
    EXPECT_EQ(keys.Prior(), 118);   // F7
    // 8310 is 0x2076: the key code 0x76 of F7 plus 0x2000 for Shift. With all three modifiers the
    // high part becomes 0xE000, as in 0xE041 below.
    EXPECT_EQ(keys.First(), 8310);  // Shift+F7
    EXPECT_EQ(keys.Help(), 0x70);
    EXPECT_EQ(keys.Add(), 0x78);
    EXPECT_EQ(keys.Last(), 0x2077);
    EXPECT_EQ(keys.Close(), 0x7B);
    EXPECT_EQ(MakeShortcut(0x41, true, true, true), 0xE041);
    EXPECT_EQ(navButtonInfo(tbbExecQuery).caption, "執行查詢");
    // 0x3F2E has ten bits set, one for each button shown by default.
    EXPECT_EQ(kDefaultVisibleButtons.mask(), 0x3F2E);
}

struct DataCase {
    const char* name;
    NavDataView view;
    ButtonSet enabled;  // among first, prior, next, last, delete
};

TEST(NavigatorRules, DataChanged) {
    // Each of these two views differs from the "middle" case in a single flag, so that flag alone
    // must empty the enabled set.
    NavDataView disabled = openAt(false, false);
    disabled.navigatorEnabled = false;
    NavDataView closed = openAt(false, false);
    closed.linkActive = false;
    const DataCase cases[] = {
        {"middle", openAt(false, false), {tbbFirst, tbbPrior, tbbNext, tbbLast, tbbDelete}},
        {"first record", openAt(true, false), {tbbNext, tbbLast, tbbDelete}},
        {"last record", openAt(false, true), {tbbFirst, tbbPrior, tbbDelete}},
        {"empty", openAt(true, true), {}},
        {"read only",
         openAt(false, false, DataSetState::Browse, false),
         {tbbFirst, tbbPrior, tbbNext, tbbLast}},
        {"editing", openAt(false, false, DataSetState::Edit), {}},
        {"inserting", openAt(false, false, DataSetState::Insert), {}},
        {"navigator disabled", disabled, {}},
        {"no open data set", closed, {}},
    };
    for (const DataCase& c : cases) {
        const ButtonUpdate u = DataChangedRule(c.view);
        EXPECT_EQ(enabledAfter(u), c.enabled) << c.name;
        // The rule touches exactly these five buttons.
        EXPECT_EQ(ButtonSet(u.enable.mask() | u.disable.mask()),
                  (ButtonSet{tbbFirst, tbbPrior, tbbNext, tbbLast, tbbDelete}))
            << c.name;
    }
}

// The flag pending counts only together with hasCore: without a core, browsing gives the same
// buttons whether or not it is set.
struct EditingCase {
    const char* name;
    NavDataView view;
    bool hasCore;
    bool pending;
    ButtonSet enabled;
};

TEST(NavigatorRules, EditingChanged) {
    NavDataView closed;
    closed.navigatorEnabled = true;
    NavDataView disabled = openAt(false, false);
    disabled.navigatorEnabled = false;
    const auto edit = DataSetState::Edit;
    // While browsing, pending work adds OK and Cancel to the usual buttons. While editing with a
    // core, EnterQuery stays available until something is pending; without a core it is off during
    // editing. An empty set loses Modify and CopyRecord, which need a record.
    const EditingCase cases[] = {
        {"browsing",
         openAt(false, false),
         true,
         false,
         {tbbAdd, tbbModify, tbbEnterQuery, tbbClose, tbbCopyRecord}},
        {"browsing, empty", openAt(true, true), true, false, {tbbAdd, tbbEnterQuery, tbbClose}},
        {"browsing, pending",
         openAt(false, false),
         true,
         true,
         {tbbAdd, tbbModify, tbbOK, tbbCancel, tbbEnterQuery, tbbClose, tbbCopyRecord}},
        {"editing", openAt(false, false, edit), true, false, {tbbOK, tbbCancel, tbbEnterQuery}},
        {"editing, pending", openAt(false, false, edit), true, true, {tbbOK, tbbCancel}},
        {"no core, browsing, pending ignored",
         openAt(false, false),
         false,
         true,
         {tbbAdd, tbbModify, tbbEnterQuery, tbbClose, tbbCopyRecord}},
        {"no core, editing", openAt(false, false, edit), false, false, {tbbOK, tbbCancel}},
        // A query changes nothing: a read-only data set still takes one.
        {"read only",
         openAt(false, false, DataSetState::Browse, false),
         true,
         false,
         {tbbEnterQuery, tbbClose}},
        {"no data source", closed, false, false, {tbbClose}},
        {"navigator disabled", disabled, true, false, {}},
    };
    for (const EditingCase& c : cases) {
        const ButtonUpdate u = EditingChangedRule(c.view, c.hasCore, c.pending);
        EXPECT_EQ(enabledAfter(u).mask(), c.enabled.mask()) << c.name;
        // Help and the moving buttons are left alone.
        for (TButtonID id : {tbbHelp, tbbPrior, tbbNext, tbbFirst, tbbLast, tbbDelete}) {
            // The five buttons of DataChangedRule are all in this list, so in these cases the two
            // rules never touch the same button and can be applied in either order. The unary plus
            // prints the id as a number.
            EXPECT_FALSE(u.enable.contains(id) || u.disable.contains(id)) << c.name << " " << +id;
        }
    }
}

TEST(NavigatorRules, ModeFollowsDataSet) {
    using S = DataSetState;
    // An edit or insert moves the mode only out of dmBrowse; a mode such as dmAdd or dmQuery is
    // kept. A return to Browse ends any other mode tested here, and nullopt means no change.
    struct Case {
        S state;
        TDBMode current;
        std::optional<TDBMode> next;
    } const cases[] = {
        {S::Edit, dmBrowse, dmModify},       {S::Insert, dmBrowse, dmAdd},
        {S::Edit, dmAdd, std::nullopt},      {S::Insert, dmQuery, std::nullopt},
        {S::Browse, dmQuery, dmBrowse},      {S::Browse, dmDelete, dmBrowse},
        {S::Browse, dmBrowse, std::nullopt}, {S::Inactive, dmModify, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModeFollowingDataSet(openAt(false, false, c.state), c.current), c.next)
            << int(c.state) << " " << int(c.current);
    }
    // Both views would change the mode if the navigator were enabled and the link active: Edit
    // would give dmModify, Browse would end dmQuery.
    NavDataView off = openAt(false, false, S::Edit);
    off.navigatorEnabled = false;
    EXPECT_EQ(ModeFollowingDataSet(off, dmBrowse), std::nullopt);
    off = openAt(false, false, S::Browse);
    off.linkActive = false;
    EXPECT_EQ(ModeFollowingDataSet(off, dmQuery), std::nullopt);
}

TEST(NavigatorRules, RightsOnlyRemoveButtons) {
    constexpr TVisibleButtons all{ButtonSet::kAll};
    const auto without = [&](std::initializer_list<TButtonID> ids) {
        TVisibleButtons v = all;
        for (TButtonID id : ids) v.erase(id);
        return v;
    };
    // Some buttons depend on several rights. OK goes only when both add and modify are missing,
    // and Cancel only when query is missing as well: with kRightQuery alone OK is removed but
    // Cancel stays.
    struct Case {
        std::uint8_t rights;
        TVisibleButtons visible;
    } const cases[] = {
        {0x0F, all},
        {kRightModify | kRightDelete | kRightQuery, without({tbbAdd, tbbCopyRecord})},
        {kRightDelete | kRightQuery, without({tbbAdd, tbbCopyRecord, tbbModify, tbbOK})},
        {kRightDelete, without({tbbAdd, tbbCopyRecord, tbbModify, tbbOK, tbbEnterQuery,
                                tbbExecQuery, tbbCancel})},
        {kRightAdd | kRightModify | kRightDelete, without({tbbEnterQuery, tbbExecQuery})},
        {kRightQuery, without({tbbAdd, tbbCopyRecord, tbbModify, tbbDelete, tbbOK})},
    };
    for (const Case& c : cases) {
        // The unary plus makes the byte print as a number instead of a character.
        EXPECT_EQ(ApplyRightsRule(all, c.rights).mask(), c.visible.mask()) << +c.rights;
    }
    // Full rights never bring back a removed button; no user manager removes nothing.
    EXPECT_EQ(ApplyRightsRule(TVisibleButtons{tbbClose}, 0x0F), TVisibleButtons{tbbClose});
    EXPECT_EQ(ApplyRightsRule(kDefaultVisibleButtons, std::nullopt), kDefaultVisibleButtons);
}

TEST(NavigatorRules, HotKeyFindsLowestVisibleEnabledButton) {
    THNavHotKey keys;
    const ButtonSet everything{ButtonSet::kAll};
    EXPECT_EQ(FindHotKeyButton(keys, 118, everything, everything), tbbPrior);
    EXPECT_EQ(FindHotKeyButton(keys, 8310, everything, everything), tbbFirst);
    // Modifiers must match exactly: adding Ctrl to the shortcut of tbbFirst finds nothing.
    EXPECT_EQ(FindHotKeyButton(keys, 0x2076 | kShortcutCtrl, everything, everything), std::nullopt);

    // The same reduced set is passed once in each position, since a button must be in both sets to
    // be found.
    ButtonSet noPrior = everything;
    noPrior.erase(tbbPrior);
    EXPECT_EQ(FindHotKeyButton(keys, 118, noPrior, everything), std::nullopt);
    EXPECT_EQ(FindHotKeyButton(keys, 118, everything, noPrior), std::nullopt);

    // With a shared key the lower id wins, but a button missing from either set does not end the
    // search, so tbbNext is found in its place.
    keys.setNext(118);  // prior and next now share F7
    EXPECT_EQ(FindHotKeyButton(keys, 118, everything, everything), tbbPrior);
    EXPECT_EQ(FindHotKeyButton(keys, 118, noPrior, everything), tbbNext);
    EXPECT_EQ(FindHotKeyButton(keys, 118, everything, noPrior), tbbNext);
}

}  // namespace
}  // namespace zuli::components
