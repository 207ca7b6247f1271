#pragma once
// Key codes are the classic virtual-key numbers (Enter 13, Up 38, F9 120), the shift mask
// Shift 1, Ctrl 2, Alt 4; one table maps Qt's keys onto them.
#include <Qt>

namespace quilm {

enum VirtualKey {
  vbKeyBack = 8,
  vbKeyTab = 9,
  vbKeyReturn = 13,
  vbKeyShift = 16,
  vbKeyControl = 17,
  vbKeyMenu = 18,
  vbKeyPause = 19,
  vbKeyCapital = 20,
  vbKeyEscape = 27,
  vbKeySpace = 32,
  vbKeyPageUp = 33,
  vbKeyPageDown = 34,
  vbKeyEnd = 35,
  vbKeyHome = 36,
  vbKeyLeft = 37,
  vbKeyUp = 38,
  vbKeyRight = 39,
  vbKeyDown = 40,
  vbKeyInsert = 45,
  vbKeyDelete = 46,
  vbKey0 = 48,
  vbKeyA = 65,
  vbKeyNumpad0 = 96,
  vbKeyMultiply = 106,
  vbKeyAdd = 107,
  vbKeySubtract = 109,
  vbKeyDecimal = 110,
  vbKeyDivide = 111,
  vbKeyF1 = 112,
  vbKeyF2 = 113,
  vbKeyF5 = 116,
  vbKeyF7 = 118,
  vbKeyF9 = 120,
  vbKeyF12 = 123,
};

// 0 for a key that has no virtual-key number.
int VirtualKeyFromQt(int qtKey, bool keypad = false);
int QtKeyFromVirtualKey(int virtualKey);
int ShiftMaskFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers QtModifiersFromShiftMask(int shift);

}  // namespace quilm
