#pragma once
// The pool of ten conversation windows (PMWin with the slot bytes PMSlot) that the main window
// owns: the packet dispatcher takes a slot for an arriving message and shows typing notices in
// the partner's window; "PM User" picks a window without marking its slot; "xpm " + slot frees
// it again.
#include <array>
#include <string>
#include <vector>

#include "contacts/private_message_window.h"
#include "protocol/private_messages.h"

namespace quilm {

class PMPool {
 public:
  static constexpr int kSlots = 10;

  std::array<FormHolder<PMEnWindow>, kSlots> PMWin;
  std::array<int, kSlots> PMSlot{};

  // The slots as the rules see them; windows that are not loaded have no target.
  std::vector<PMSlotView> Views() const;

  // An arriving message: takes the sender's window or the first free one that the user has not
  // opened for someone else or typed in, and renders `line` into it. False when none is left
  // (the line then goes to the main transcript).
  bool Deliver(const std::string& sender, const std::string& line);
  // A typing notice: the sender's conversation window (the one his messages go to) shows or
  // clears "User is Typing".
  void Typing(const std::string& sender, bool typing);
  // A line for the open conversation window with `partner` (the one his messages go to), when
  // there is one; false when there is none.
  bool Notice(const std::string& partner, const std::string& line);
  // "PM User": the window for `wanted` (empty: none wanted, the user types a name).
  void PickFor(const std::string& wanted);
  // "xpm " + slot.
  void Free(int slot);
  // The shut-down: every window whose slot is in use goes.
  void UnloadAll();
};

}  // namespace quilm
