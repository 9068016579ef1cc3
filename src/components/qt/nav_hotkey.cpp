/*
 * Converts between Qt key presses and 16-bit shortcut values whose low byte is a virtual-key code
 * and whose upper bits are modifier flags. A press goes through virtualKey, which resolves ranges
 * by arithmetic and the rest through two tables, and is then packed with its modifiers. The way
 * back reads the main table in the other direction, so one row serves both conversions. The
 * display text is made from the resulting key sequence.
 */
#include "components/qt/nav_hotkey.h"

#include "components/navigator_types.h"

namespace zuli::components {

namespace {

// The keypad flag separates keys that share a Qt code: Key_Minus is 0x6D on the numeric pad and
// 0xBD on the main block.
struct KeyRow {
    std::uint8_t vk;
    int qt;
    bool keypad = false;
};

// Keys whose virtual-key code is not their Qt code; letters and digits share theirs.
constexpr KeyRow kKeys[] = {
    {0x08, Qt::Key_Backspace},    {0x09, Qt::Key_Tab},         {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},        {0x14, Qt::Key_CapsLock},    {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},        {0x21, Qt::Key_PageUp},      {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},          {0x24, Qt::Key_Home},        {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},           {0x27, Qt::Key_Right},       {0x28, Qt::Key_Down},
    {0x2C, Qt::Key_Print},        {0x2D, Qt::Key_Insert},      {0x2E, Qt::Key_Delete},
    {0x2F, Qt::Key_Help},         {0x60, Qt::Key_0, true},     {0x61, Qt::Key_1, true},
    {0x62, Qt::Key_2, true},      {0x63, Qt::Key_3, true},     {0x64, Qt::Key_4, true},
    {0x65, Qt::Key_5, true},      {0x66, Qt::Key_6, true},     {0x67, Qt::Key_7, true},
    {0x68, Qt::Key_8, true},      {0x69, Qt::Key_9, true},     {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},   {0x6D, Qt::Key_Minus, true}, {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},  {0x90, Qt::Key_NumLock},     {0x91, Qt::Key_ScrollLock},
    {0xBA, Qt::Key_Semicolon},    {0xBB, Qt::Key_Equal},       {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},        {0xBE, Qt::Key_Period},      {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_QuoteLeft},    {0xDB, Qt::Key_BracketLeft}, {0xDC, Qt::Key_Backslash},
    {0xDD, Qt::Key_BracketRight}, {0xDE, Qt::Key_Apostrophe},  {0x5D, Qt::Key_Menu},
    {0x5B, Qt::Key_Meta},         {0x0C, Qt::Key_Clear},       {0x29, Qt::Key_Select},
};

// With Shift held Qt reports the shifted character; the virtual key is the unshifted one.
struct ShiftedRow {
    int shifted;
    int base;
};
// The pairs follow the US keyboard layout. Key_Exclam leads to Key_1 and so to code 0x31.
constexpr ShiftedRow kShifted[] = {
    {Qt::Key_Exclam, Qt::Key_1},
    {Qt::Key_At, Qt::Key_2},
    {Qt::Key_NumberSign, Qt::Key_3},
    {Qt::Key_Dollar, Qt::Key_4},
    {Qt::Key_Percent, Qt::Key_5},
    {Qt::Key_AsciiCircum, Qt::Key_6},
    {Qt::Key_Ampersand, Qt::Key_7},
    {Qt::Key_Asterisk, Qt::Key_8},
    {Qt::Key_ParenLeft, Qt::Key_9},
    {Qt::Key_ParenRight, Qt::Key_0},
    {Qt::Key_Colon, Qt::Key_Semicolon},
    {Qt::Key_Plus, Qt::Key_Equal},
    {Qt::Key_Less, Qt::Key_Comma},
    {Qt::Key_Underscore, Qt::Key_Minus},
    {Qt::Key_Greater, Qt::Key_Period},
    {Qt::Key_Question, Qt::Key_Slash},
    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    {Qt::Key_Bar, Qt::Key_Backslash},
    {Qt::Key_BraceRight, Qt::Key_BracketRight},
    {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
};

// F1 to F24 have consecutive codes in both systems, so an offset is enough: 0x70 + 23 = 0x87.
constexpr int kF1 = 0x70;
constexpr int kF24 = 0x87;

std::optional<std::uint8_t> virtualKey(int key, bool keypad) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::uint8_t>(kF1 + (key - Qt::Key_F1));
    }
    // Key_Enter is the numeric pad's Enter. It is answered before the table because its keypad
    // flag would not match the row of Key_Return.
    if (key == Qt::Key_Enter) return 0x0D;
    if (key == Qt::Key_Backtab) return 0x09;
    // Pad digits must not take this way: Key_5 from the pad needs 0x65 from the table, not 0x35.
    if (!keypad &&
        ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))) {
        return static_cast<std::uint8_t>(key);
    }
    // The flag has to match as well. Key_Asterisk from the pad gives 0x6A; without the flag it
    // falls through to the shifted characters and ends as Key_8.
    for (const KeyRow& row : kKeys) {
        if (row.qt == key && row.keypad == keypad) return row.vk;
    }
    if (!keypad) {
        for (const ShiftedRow& row : kShifted) {
            // The recursion is one step deep, since every base is a digit or has a row without the
            // keypad flag: Key_Plus becomes Key_Equal and returns 0xBB.
            if (row.shifted == key) return virtualKey(row.base, false);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const auto vk = virtualKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (!vk) return std::nullopt;
    // Qt reports Shift+Tab as Key_Backtab, so Shift is implied even if the modifiers lack it; the
    // value is 0x2009.
    return MakeShortcut(*vk, modifiers.testFlag(Qt::ShiftModifier) || qtKey == Qt::Key_Backtab,
                        modifiers.testFlag(Qt::ControlModifier),
                        modifiers.testFlag(Qt::AltModifier));
}

// For 0x2076 the low byte 0x76 lies 6 above F1, which gives F7, and the 0x2000 bit adds Shift.
QKeySequence ShortcutToKeySequence(std::uint16_t shortcut) {
    const int vk = shortcut & 0xFF;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    if (vk >= kF1 && vk <= kF24) {
        key = Qt::Key_F1 + (vk - kF1);
    } else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        key = vk;
    } else {
        for (const KeyRow& row : kKeys) {
            if (row.vk == vk) {
                key = row.qt;
                if (row.keypad) modifiers |= Qt::KeypadModifier;
                break;
            }
        }
    }
    // A value of 0 or an unlisted code ends here, before modifiers are added, so ShortcutText
    // gives an empty string.
    if (key == 0) return {};
    if (shortcut & kShortcutShift) modifiers |= Qt::ShiftModifier;
    if (shortcut & kShortcutCtrl) modifiers |= Qt::ControlModifier;
    if (shortcut & kShortcutAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

QString ShortcutText(std::uint16_t shortcut) {
    return ShortcutToKeySequence(shortcut).toString(QKeySequence::NativeText);
}

}  // namespace zuli::components
