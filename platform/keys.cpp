/*
 * Translates Qt key codes and modifiers to and from the classic virtual-key numbers and shift
 * mask. Letters, digits and function keys map by offset from the start of each range, and all
 * other keys through one table searched in order. Keypad keys get their own numbers only when the
 * caller says the key came from the keypad.
 */
#include "platform/keys.h"

#include <array>
#include <utility>

namespace quilm {
namespace {

// Pairs of (Qt key, virtual key); Backtab and Enter share the virtual key of Tab and Return, so
// the reverse lookup, which takes the first match, gives back Tab and Return.
constexpr std::array<std::pair<int, int>, 28> kSpecial = {{
    {Qt::Key_Backspace, vbKeyBack},
    {Qt::Key_Tab, vbKeyTab},
    {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Return, vbKeyReturn},
    {Qt::Key_Enter, vbKeyReturn},
    {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl},
    {Qt::Key_Alt, vbKeyMenu},
    {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital},
    {Qt::Key_Escape, vbKeyEscape},
    {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},
    {Qt::Key_PageDown, vbKeyPageDown},
    {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},
    {Qt::Key_Left, vbKeyLeft},
    {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},
    {Qt::Key_Down, vbKeyDown},
    {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
    {Qt::Key_Asterisk, vbKeyMultiply},
    {Qt::Key_Plus, 187},
    {Qt::Key_Minus, 189},
    {Qt::Key_Comma, 188},
    {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
}};

}  // namespace

int VirtualKeyFromQt(int key, bool keypad) {
  if (keypad) {
    // For example, keypad 7 gives vbKeyNumpad0 + 7 = 103.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vbKeyNumpad0 + (key - Qt::Key_0);
    if (key == Qt::Key_Asterisk) return vbKeyMultiply;
    if (key == Qt::Key_Plus) return vbKeyAdd;
    if (key == Qt::Key_Minus) return vbKeySubtract;
    if (key == Qt::Key_Period) return vbKeyDecimal;
    if (key == Qt::Key_Slash) return vbKeyDivide;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return vbKeyA + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return vbKey0 + (key - Qt::Key_0);
  // Example: F9 is eight past F1, so 112 + 8 = 120.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vbKeyF1 + (key - Qt::Key_F1);
  for (const auto& [qt, vk] : kSpecial) {
    if (qt == key) return vk;
  }
  return 0;
}

int QtKeyFromVirtualKey(int vk) {
  if (vk >= vbKeyA && vk < vbKeyA + 26) return Qt::Key_A + (vk - vbKeyA);
  if (vk >= vbKey0 && vk < vbKey0 + 10) return Qt::Key_0 + (vk - vbKey0);
  // Keypad digits come back as plain digit keys: 103 gives Qt::Key_7, so the keypad origin is
  // lost.
  if (vk >= vbKeyNumpad0 && vk < vbKeyNumpad0 + 10) return Qt::Key_0 + (vk - vbKeyNumpad0);
  if (vk >= vbKeyF1 && vk < vbKeyF1 + 24) return Qt::Key_F1 + (vk - vbKeyF1);
  for (const auto& [qt, v] : kSpecial) {
    if (v == vk) return qt;
  }
  return 0;
}

int ShiftMaskFromQt(Qt::KeyboardModifiers m) {
  int shift = 0;
  // Ctrl+Shift gives 1 | 2 = 3; other modifiers, such as Meta, are dropped.
  if (m & Qt::ShiftModifier) shift |= 1;
  if (m & Qt::ControlModifier) shift |= 2;
  if (m & Qt::AltModifier) shift |= 4;
  return shift;
}

Qt::KeyboardModifiers QtModifiersFromShiftMask(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & 1) m |= Qt::ShiftModifier;
  if (shift & 2) m |= Qt::ControlModifier;
  if (shift & 4) m |= Qt::AltModifier;
  return m;
}

}  // namespace quilm
