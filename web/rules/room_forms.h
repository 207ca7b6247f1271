#pragma once
// The small rules of the room dialogs: the private-room form and the service's answer to it,
// the whole-number boxes, and the favourite rooms list the favourites editor works on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shared_state.h"

namespace quilm {

// --- Private rooms ---

constexpr int kMinRoomUsers = 2;
constexpr int kMaxRoomUsers = 99;

struct PrivateRoomForm {
  std::string title;
  std::string topic;
  bool visible = true;  // listed in the room lists
  bool inviteOnly = false;
  bool voice = true;
  std::string category;  // the category id
  int maxUsers = 40;
};

// The form body posted to "/chat/create".
std::string PrivateRoomBody(const PrivateRoomForm& form);

// The service's answer: accepted, or the reason it gives.
struct CreateAnswer {
  bool ok = false;
  std::string error;
};
// Reads a whole reply: a 2xx status accepts; anything else gives the page's text (without
// tags, on one line) or the status line as the reason; no reply at all is an error too.
CreateAnswer ReadCreateAnswer(std::string_view reply);

// A box's text as a whole number in [low, high]: digits only (blanks around them allowed).
std::optional<int> WholeNumberIn(std::string_view text, int low, int high);

// --- Favourite rooms ---

constexpr int kMaxFavRooms = 100;

// The editor's working copy: at most kMaxFavRooms rows, in menu order.
class FavList {
 public:
  FavList() = default;
  explicit FavList(std::vector<FavRoomRow> rows);

  int Count() const { return static_cast<int>(rows_.size()); }
  const FavRoomRow& Row(int i) const { return rows_[static_cast<size_t>(i)]; }
  const std::vector<FavRoomRow>& Rows() const { return rows_; }
  bool Full() const { return Count() >= kMaxFavRooms; }

  // Appends a row for the room (name and title alike); false when the list is full.
  bool Add(const std::string& room);
  // Swaps a row with the one above or below; false when there is none.
  bool MoveUp(int i);
  bool MoveDown(int i);
  bool Remove(int i);
  void Clear() { rows_.clear(); }
  void SetTitle(int i, const std::string& title);
  void SetRoom(int i, const std::string& room);

 private:
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  std::vector<FavRoomRow> rows_;
};

}  // namespace quilm
