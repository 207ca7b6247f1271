/*
 * Chooses transfer window slots, builds the offer code sent for a file, checks the fields of a
 * received offer and decides what is opened for a received file. Each function stands alone and
 * works only on what it is given.
 */
#include "activities/rules/transfer_offer.h"

#include "core/file_names.h"
#include "core/strings.h"

namespace quilm {
namespace {

bool EndsWithCI(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && EqualsCI(text.substr(text.size() - end.size()), end);
}

}  // namespace

// A slot never used comes first, so a finished window is reused only when every slot is in use; -1
// when all are busy.
int FreeTransferSlot(const std::vector<TransferSlotView>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (!windows[i].inUse) return static_cast<int>(i);
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i].finished) return static_cast<int>(i);
  return -1;
}

// The first in-use window still waiting whose user matches the sender in any letter case; -1 when
// none does.
int AnsweredTransferSlot(const std::vector<TransferSlotView>& windows, std::string_view sender) {
  for (std::size_t i = 0; i < windows.size(); ++i)
    if (windows[i].inUse && windows[i].waiting && EqualsCI(windows[i].user, sender))
      return static_cast<int>(i);
  return -1;
}

// Only the name after the last "/" or "\" is offered, then the byte 02 and the size in decimal:
// "C:\d\a.txt" of 12 bytes gives "$FILE.a.txt", 02, "12".
std::string FileOfferCode(std::string_view path, std::int64_t size) {
  const std::size_t cut = path.find_last_of("/\\");
  const std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  return "$FILE." + std::string(name) + "\x02" + std::to_string(size);
}

bool IsDottedAddress(std::string_view text) {
  const std::vector<std::string> parts = Split(text, ".");
  if (parts.size() != 4) return false;
  for (const std::string& part : parts) {
    if (part.empty() || part.size() > 3) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    // A part has at most three digits, so stoi cannot overflow; leading zeros pass, as in "010".
    if (std::stoi(part) > 255) return false;
  }
  return true;
}

bool IsOfferedSize(std::string_view text) {
  // Eighteen digits keep every accepted size below the largest signed 64-bit value.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string ReceivedFileTarget(const std::string& path, std::string_view head) {
  // Files that the desktop would run rather than show.
  static constexpr std::string_view kPrograms[] = {
      ".exe", ".com", ".bat", ".cmd", ".scr", ".pif",  ".msi",      ".vbs",     ".vbe",
      ".js",  ".jse", ".wsf", ".ps1", ".sh",  ".bash", ".csh",      ".zsh",     ".py",
      ".pl",  ".rb",  ".php", ".jar", ".run", ".bin",  ".appimage", ".desktop", ".deb",
      ".rpm", ".elf", ".so",  ".lnk", ".reg", ".hta",  ".cpl",      ".apk"};
  bool program = head.substr(0, 2) == "#!" ||
                 head.substr(0, 4) ==
                     "\x7f"
                     "ELF" ||
                 head.substr(0, 2) == "MZ" || head.substr(0, 4) == "[Des";
  // The name's ending as a desktop reads it: "x.sh." and "x.desktop " end in their extensions.
  std::string_view judged = path;
  while (!judged.empty() && IsIgnoredAtNameEnd(judged.back())) judged.remove_suffix(1);
  for (std::string_view ext : kPrograms) program = program || EndsWithCI(judged, ext);
  // A program gets its folder instead: "/home/u/x.sh" gives "/home/u", "/x.sh" gives "/", and a
  // bare name gives ".".
  if (!program) return path;
  const std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string(".") : cut == 0 ? std::string("/") : path.substr(0, cut);
}

}  // namespace quilm
