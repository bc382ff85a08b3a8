#pragma once
// Keyboard and mouse arguments of events in the form the program's handlers
// take them: Windows virtual-key codes and key-flag bits.

#include <Qt>
#include <cstdint>

namespace keyflag {
inline constexpr int kCtrl = 0x2000;
inline constexpr int kAlt = 0x4000;
inline constexpr int kShift = 0x8000;
}  // namespace keyflag

// The virtual-key code of a Qt key; digits of the numeric pad come out as the
// digit keys. 0 for keys without a code.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// Key flags of the modifiers that are down; a modifier key being pressed does
// not report itself.
int KeyFlagsFromQt(Qt::KeyboardModifiers modifiers, int virtualKey = 0);
