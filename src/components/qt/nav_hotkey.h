#pragma once
// Shortcut values of the navigator's hot keys (virtual-key code plus 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt) and Qt's keys.

#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <optional>

namespace zuli::components {

// The shortcut value of a key press; none for keys without a virtual-key code (a modifier
// alone, keys of other keyboards).
std::optional<std::uint16_t> ShortcutFromKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The key combination of a shortcut value; empty when its key code has no Qt key.
QKeySequence ShortcutToKeySequence(std::uint16_t shortcut);

// The platform's text of a shortcut ("F9", "Shift+F7").
QString ShortcutText(std::uint16_t shortcut);

}  // namespace zuli::components
