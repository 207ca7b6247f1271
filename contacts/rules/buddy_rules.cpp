/*
 * Implements the buddy list's rules over three status bits, each a pure function of its arguments:
 * mapping a status packet's change onto the bits and back, picking a row's icon, tooltip and menu
 * items, and building the add and remove request strings.
 */
#include "contacts/rules/buddy_rules.h"

#include "core/strings.h"

namespace quilm {

int BuddyIndex(const std::array<std::string, 256>& names, std::string_view name) {
  // The scan stops at the first empty entry, so a name stored after a gap is never found.
  for (size_t i = 0; i < names.size() && !names[i].empty(); ++i)
    if (EqualsCI(names[i], name)) return static_cast<int>(i);
  return -1;
}

int BudStatBits(int bits, int change) {
  const bool clear = change < 0;
  // The sign only chooses set or clear, and the digit bits are renamed: with bits 6 (chat and
  // games), a change of -1 clears games and leaves 2.
  if (clear) change = -change;
  int mapped = 0;
  if (change & 1) mapped |= kBudGames;
  if (change & 2) mapped |= kBudChat;
  if (change & 4) mapped |= kBudPager;
  return clear ? (bits & ~mapped) : (bits | mapped);
}

int StatusDigitBits(int bits) {
  return ((bits & kBudGames) ? 1 : 0) | ((bits & kBudChat) ? 2 : 0) | ((bits & kBudPager) ? 4 : 0);
}

int RefillIcon(int bits, int offline) {
  if (bits == 0) return offline;
  return bits == kBudPager ? 1 : 0;
}

std::string BuddyTooltip(std::string_view name, int bits) {
  std::string s;
  if (bits > 0) s = " in ";
  if (bits & kBudGames) s += " games";
  if (bits & kBudChat) s += " chat";
  if (bits & kBudPager) s += " pager";
  if (bits == 0) s = "offline";
  return std::string(name) + " is " + s + ".  Right-click for options";
}

BuddyMenuState BuddyMenu(int bits) {
  BuddyMenuState m;
  m.gotoUser = m.invite = (bits & kBudChat) != 0;
  m.message = (bits & (kBudChat | kBudPager)) != 0;
  return m;
}

std::string BuddyAddBody(std::string_view encodedName, std::string_view encodedMessage, int alias) {
  return ".done=&.old_bg=Friends&.src=chat&.partner=&.bg=Friends&.bdl=" + std::string(encodedName) +
         "&.amsg=" + std::string(encodedMessage) + "&.id=chat_pf_" + std::to_string(alias) +
         "&.add=+Add+Friend+";
}

std::string BuddyRemoveQuery(std::string_view encodedName) {
  return ".src=chat&.cmd=d&.bg=Friends&.bdl=" + std::string(encodedName) + "&.done=";
}

}  // namespace quilm
