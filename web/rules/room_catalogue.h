#pragma once
// The room catalogue of the room-list web host: the categories, the main rooms of a category
// (or the numbered instances of one main room) and the user rooms of a category, cut out of
// the HTML pages by their link markers. One reader reads one fetch; it keeps the whole fetch's
// state (the line carry and the pending expansion value), so the entries never depend on how
// the network cut the page.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/rules/page_text.h"

namespace quilm {

// What a fetch asks for (the selector's ListMode).
enum CatalogueMode { kCategories = 0, kMainRooms = 1, kUserRooms = 2, kInstances = 3 };

constexpr int kRoomCatRows = 60;  // rows of the category table
constexpr int kLastSlot = 2048;   // main-room slots are numbered 0 to 2048
// The most entries one fetch lists: a category table's rows, a main room per slot, and as many
// user rooms as main rooms. A page that names more lists no more.
constexpr int kMaxListedCategories = kRoomCatRows;
constexpr int kMaxListedRooms = kLastSlot + 1;
// The category every catalogue ends with, for voice rooms.
constexpr long kVoiceChatId = 20377088;
inline constexpr const char* kVoiceChatName = "Voice Chat";
// The regional preset of the room-list host; a host counts as regional when it begins with the
// preset's first label and dot.
inline constexpr const char* kRegionalRoomListHost = "eur.rooms.example.net";
// The category the regional room-list host is asked for.
inline constexpr const char* kRegionalCategory = "20401578";

// Per row: the category id (the digits as they stand in the page) and the name (without the
// indentation prefix).
using RoomCatsTable = std::array<std::array<std::string, 2>, kRoomCatRows>;
using RoomSlotsTable = std::array<std::string, kLastSlot + 1>;

// One entry for a list: its text and the number kept beside it.
struct ListEntry {
  std::string text;
  long data = 0;
};

// The texts one fetch has listed, for telling a repeated one: the texts one after another in one
// buffer and an open-addressing table of their places, so that a page of a few thousand rooms
// costs a few allocations, not one per room.
class SeenTexts {
 public:
  // Adds `text`; false when it is there already.
  bool Insert(std::string_view text);
  // Makes room for `count` texts of about `length` bytes in all, so that a long page does not
  // grow the set step by step.
  void Reserve(size_t count, size_t length);

 private:
  void Grow(size_t slots);

  std::string text_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // place and length in text_
  // 0 empty, else the text's 32-bit hash above its span's index + 1.
  std::unique_ptr<std::uint64_t[]> table_;
  size_t tableSize_ = 0;  // a power of two
};

class CatalogueReader {
 public:
  // `cats` receives the category rows (categories fetch), `slots` the main rooms' expansion
  // values and counts (main rooms and instances); the tables outlive the reader.
  CatalogueReader(int mode, RoomCatsTable& cats, RoomSlotsTable& slots);

  // The entries a read adds to the list, in the order they are added; at most the list's cap
  // (kMaxListedCategories or kMaxListedRooms) over the whole fetch.
  std::vector<ListEntry> Feed(std::string_view chunk);
  // The entries of the last line, read without its line end once the fetch is over.
  std::vector<ListEntry> Finish();

  int Mode() const { return mode_; }
  int Count() const { return count_; }

 private:
  void Line(std::string_view line, std::vector<ListEntry>& out);
  void CategoryLine(std::string_view line, std::vector<ListEntry>& out);
  void RoomLine(std::string_view line, std::vector<ListEntry>& out);
  // Whether `text` is listed for the first time in any case; it is then taken as listed.
  bool IsNew(std::string_view text);
  // Lists an entry, which counts towards the cap.
  void Add(std::vector<ListEntry>& out, std::string_view text, long data);

  int mode_;
  RoomCatsTable& cats_;
  RoomSlotsTable& slots_;
  LineCarry carry_;
  std::string pendingExp_;
  // Reused from line to line: a name, count or expansion value that needed cleaning, and a
  // lower-cased name too long to be lowered on the stack before it is looked up.
  std::string nameBuffer_, countBuffer_, expBuffer_, lower_;
  SeenTexts seen_;  // the listed texts in lower case
  int count_ = 0;
  std::string_view read_;  // the read being taken
};

// A slot split at its first "'": the expansion value and the user count.
struct RoomSlot {
  std::string expansion;
  std::string count;
};
RoomSlot SplitSlot(std::string_view slot);

// The request start of a catalogue fetch ("GET /c/roomlist..."). `id` is the category's number,
// `expansion` the main room's expansion value (sent form-encoded).
std::string CatalogueRequest(int mode, long id, std::string_view expansion, std::string_view roomListHost);

// Whether a room-list host is the regional preset: its first label and dot, in any case.
bool IsRegionalHost(std::string_view roomListHost);

}  // namespace quilm
