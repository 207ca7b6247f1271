#pragma once
// The offers around a file transfer: the offer's code, which of the three transfer windows an
// offer or an answer goes to, the address an acceptance carries, and what "open" at the end of
// a transfer may hand to the desktop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

inline constexpr int kTransferSlots = 3;
inline constexpr const char* kStWaiting = "Waiting...";

// A transfer window of the pool as the rules see it.
struct TransferSlotView {
  bool inUse = false;     // shown
  bool waiting = false;   // an offer of this user's, not yet answered
  std::string user;       // the peer
  bool finished = false;  // shown with the final figures of a transfer that completed
};

// The first free window, else the first that only shows a completed transfer (a new transfer
// takes its place); -1 when all three are busy.
int FreeTransferSlot(const std::vector<TransferSlotView>& windows);
// The window an answer ("$FGO", "$FNO") from `sender` goes to: the first one still waiting for
// an answer to an offer made to that user (names compared ignoring case); -1 for none.
int AnsweredTransferSlot(const std::vector<TransferSlotView>& windows, std::string_view sender);

// "$FILE." + the file's name (the text after the last folder separator) + the byte 02 + size.
std::string FileOfferCode(std::string_view path, std::int64_t size);

// A dotted IPv4 address with four numbers of 0 to 255, as an acceptance may carry.
bool IsDottedAddress(std::string_view text);

// A file's size as an offer states it: digits only; nothing else is a size.
bool IsOfferedSize(std::string_view text);

// What "open" hands to the desktop for a received file: the file itself when it is a document,
// the folder that holds it when its name (read past trailing blanks and dots) or its first bytes
// (`head`: a script, a program, a desktop entry) say program.
std::string ReceivedFileTarget(const std::string& path, std::string_view head);

}  // namespace quilm
