#pragma once
// The record navigator's buttons, modes, button table and hot-key table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zuli::components {

// The value is the index used everywhere: tables, masks, image lists.
enum TButtonID : std::uint8_t {
    tbbHelp = 0,
    tbbAdd = 1,
    tbbModify = 2,
    tbbDelete = 3,
    tbbCopyRecord = 4,
    tbbOK = 5,
    tbbEnterQuery = 6,
    tbbExecQuery = 7,
    tbbPrior = 8,
    tbbNext = 9,
    tbbFirst = 10,
    tbbLast = 11,
    tbbCancel = 12,
    tbbClose = 13,
};

inline constexpr std::size_t kButtonCount = 14;

// A set of buttons as a 16-bit mask, bit n = button n.
class ButtonSet {
  public:
    constexpr ButtonSet() = default;
    constexpr explicit ButtonSet(std::uint16_t mask) : mask_(mask & kAll) {}
    constexpr ButtonSet(std::initializer_list<TButtonID> ids) {
        for (TButtonID id : ids) insert(id);
    }

    constexpr bool contains(TButtonID id) const { return (mask_ >> id) & 1u; }
    constexpr void insert(TButtonID id) { mask_ = static_cast<std::uint16_t>(mask_ | bit(id)); }
    constexpr void erase(TButtonID id) { mask_ = static_cast<std::uint16_t>(mask_ & ~bit(id)); }
    constexpr void set(TButtonID id, bool on) { on ? insert(id) : erase(id); }
    constexpr std::uint16_t mask() const { return mask_; }
    constexpr bool empty() const { return mask_ == 0; }
    friend constexpr bool operator==(ButtonSet, ButtonSet) = default;

    static constexpr std::uint16_t kAll = (1u << kButtonCount) - 1;

  private:
    static constexpr std::uint16_t bit(TButtonID id) {
        return static_cast<std::uint16_t>(1u << id);
    }
    std::uint16_t mask_ = 0;
};

using TVisibleButtons = ButtonSet;

// Add, modify, delete, OK, prior, next, first, last, cancel, close.
inline constexpr TVisibleButtons kDefaultVisibleButtons{0x3F2E};

enum TDBMode : std::uint8_t { dmBrowse = 0, dmAdd = 1, dmModify = 2, dmDelete = 3, dmQuery = 4 };

// States of the data set behind a data source, as far as the navigator cares.
enum class DataSetState : std::uint8_t { Inactive, Browse, Edit, Insert, Other };

// A shortcut value: the virtual-key code in the low byte plus these flags.
inline constexpr std::uint16_t kShortcutShift = 0x2000;
inline constexpr std::uint16_t kShortcutCtrl = 0x4000;
inline constexpr std::uint16_t kShortcutAlt = 0x8000;

constexpr std::uint16_t MakeShortcut(std::uint8_t virtualKey, bool shift = false, bool ctrl = false,
                                     bool alt = false) {
    return static_cast<std::uint16_t>(virtualKey | (shift ? kShortcutShift : 0) |
                                      (ctrl ? kShortcutCtrl : 0) | (alt ? kShortcutAlt : 0));
}

struct NavButtonInfo {
    std::string_view caption;  // UTF-8
    std::uint16_t hotKey;      // default shortcut value
    std::string_view glyph;    // glyph resource name
};

const NavButtonInfo& navButtonInfo(TButtonID id);

// The fourteen hot keys, indexed by button.
class THNavHotKey {
  public:
    THNavHotKey();  // the defaults of the button table

    std::uint16_t Key(TButtonID id) const { return keys_[id]; }
    void setKey(TButtonID id, std::uint16_t value) { keys_[id] = value; }

    std::uint16_t First() const { return Key(tbbFirst); }
    std::uint16_t Prior() const { return Key(tbbPrior); }
    std::uint16_t Next() const { return Key(tbbNext); }
    std::uint16_t Last() const { return Key(tbbLast); }
    std::uint16_t Add() const { return Key(tbbAdd); }
    std::uint16_t Modify() const { return Key(tbbModify); }
    std::uint16_t Delete() const { return Key(tbbDelete); }
    std::uint16_t OK() const { return Key(tbbOK); }
    std::uint16_t Cancel() const { return Key(tbbCancel); }
    std::uint16_t EnterQuery() const { return Key(tbbEnterQuery); }
    std::uint16_t ExecQuery() const { return Key(tbbExecQuery); }
    std::uint16_t CopyRecord() const { return Key(tbbCopyRecord); }
    std::uint16_t Help() const { return Key(tbbHelp); }
    std::uint16_t Close() const { return Key(tbbClose); }
    void setFirst(std::uint16_t v) { setKey(tbbFirst, v); }
    void setPrior(std::uint16_t v) { setKey(tbbPrior, v); }
    void setNext(std::uint16_t v) { setKey(tbbNext, v); }
    void setLast(std::uint16_t v) { setKey(tbbLast, v); }
    void setAdd(std::uint16_t v) { setKey(tbbAdd, v); }
    void setModify(std::uint16_t v) { setKey(tbbModify, v); }
    void setDelete(std::uint16_t v) { setKey(tbbDelete, v); }
    void setOK(std::uint16_t v) { setKey(tbbOK, v); }
    void setCancel(std::uint16_t v) { setKey(tbbCancel, v); }
    void setEnterQuery(std::uint16_t v) { setKey(tbbEnterQuery, v); }
    void setExecQuery(std::uint16_t v) { setKey(tbbExecQuery, v); }
    void setCopyRecord(std::uint16_t v) { setKey(tbbCopyRecord, v); }
    void setHelp(std::uint16_t v) { setKey(tbbHelp, v); }
    void setClose(std::uint16_t v) { setKey(tbbClose, v); }

  private:
    std::array<std::uint16_t, kButtonCount> keys_{};
};

// Rights of a user role (one byte).
inline constexpr std::uint8_t kRightAdd = 1;
inline constexpr std::uint8_t kRightModify = 2;
inline constexpr std::uint8_t kRightDelete = 4;
inline constexpr std::uint8_t kRightQuery = 8;

// The navigator's confirmation questions.
enum class NavQuestion : std::uint8_t {
    ConfirmDelete,  // OK / Cancel
    DiscardEdits,   // Yes / No
};
std::string_view NavQuestionText(NavQuestion question);

}  // namespace zuli::components
