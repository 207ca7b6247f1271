#pragma once
// The buddy list's pure rules: the status bits a change sets or clears, the row's icon, the
// tooltip, the menu's enabled items, and the account-edit requests that add and remove buddies.
#include <array>
#include <string>
#include <string_view>

namespace quilm {

// Status bits of BuddyFlags.
inline constexpr int kBudPager = 1;
inline constexpr int kBudChat = 2;
inline constexpr int kBudGames = 4;
// Icon of a row after a status change: this plus the bits.
inline constexpr int kBudStatIcon = 4080;

// The entry of `name` (any case) up to the first empty entry; -1 when absent.
int BuddyIndex(const std::array<std::string, 256>& names, std::string_view name);

// The new bits after a change of the buddy-status packet (1 games, 2 chat, 4 pager; negative
// clears them).
int BudStatBits(int bits, int change);

// The bits as the status packet's digit writes them (4 pager, 2 chat, 1 games): BudStatBits'
// change that would set exactly them.
int StatusDigitBits(int bits);

// The icon of a row at a refill: `offline` when the bits are 0, 1 for pager only, else 0.
int RefillIcon(int bits, int offline);

// The tooltip of a row.
std::string BuddyTooltip(std::string_view name, int bits);

struct BuddyMenuState {
  bool message = false;  // "IM/PM user..."
  bool gotoUser = false;
  bool invite = false;
};
BuddyMenuState BuddyMenu(int bits);

// The add request's form body and the remove request's query. The name and the message come
// form-encoded; `alias` is the log-on dialog's selected alias index plus 1.
std::string BuddyAddBody(std::string_view encodedName, std::string_view encodedMessage, int alias);
std::string BuddyRemoveQuery(std::string_view encodedName);

inline constexpr const char* kBuddyEditPath = "/config/set_buddygrp";

}  // namespace quilm
