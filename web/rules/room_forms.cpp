/*
 * Builds the body posted to create a private room and turns the service's reply into acceptance or
 * a reason, reads a bounded whole number from a box, and keeps the favourites editor's rows within
 * kMaxFavRooms. MoveUp, MoveDown, Remove, SetTitle and SetRoom ignore an index out of range.
 */
#include "web/rules/room_forms.h"

#include <utility>

#include "core/strings.h"
#include "web/rules/http.h"
#include "web/rules/page_text.h"

namespace quilm {

std::string PrivateRoomBody(const PrivateRoomForm& form) {
  std::string body = "name=" + URLEnc(form.title);
  // The form asks whether the room is listed, the service's field whether it is secret, so the
  // flag is inverted.
  body += std::string("&secret=") + (form.visible ? "n" : "y");
  if (form.inviteOnly) body += "&private=y";
  if (form.voice) body += "&voice=y";
  body += "&topic=" + URLEnc(form.topic);
  body += "&category=" + (form.category.empty() ? std::string("0") : URLEnc(form.category));
  body += "&maxusers=" + std::to_string(form.maxUsers);
  return body;
}

CreateAnswer ReadCreateAnswer(std::string_view reply) {
  CreateAnswer answer;
  if (reply.empty()) {
    answer.error = "The server closed the connection without an answer.";
    return answer;
  }
  const size_t lineEnd = reply.find_first_of("\r\n");
  // Only the status line, cleaned of control bytes and the wire separator; a reply without any
  // line end is taken whole.
  const std::string status = CleanWebName(reply.substr(0, lineEnd));
  // "HTTP/1.x NNN reason"
  const std::vector<std::string> words = Split(status, " ");
  const bool http = words.size() >= 2 && EqualsCI(Left(words[0], 5), "HTTP/");
  // Any three-character code beginning with 2 is accepted, as in "HTTP/1.1 201 Created".
  if (http && words[1].size() == 3 && words[1][0] == '2') {
    answer.ok = true;
    return answer;
  }
  size_t bodyAt = reply.find("\r\n\r\n");
  bodyAt = bodyAt == std::string_view::npos ? reply.find("\n\n") : bodyAt;
  std::string text;
  // The body is taken from the blank line on, so the separator itself turns into leading blanks,
  // which the squeeze below drops.
  if (http && bodyAt != std::string_view::npos) {
    text = UnEsc(StripHTML(reply.substr(bodyAt)), 1);
    for (char& c : text) {
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    // Blanks run together into one.
    std::string squeezed;
    for (const char c : text) {
      if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += c;
    }
    text = CleanWebName(Trim(squeezed));
  }
  // With no readable body, or a reply that is not HTTP, the reason names the status line, e.g.
  // "The room was not created (HTTP/1.1 500 Error)."; a body text is cut to 300 bytes.
  answer.error = text.empty() ? "The room was not created (" + status + ")." : Left(text, 300);
  return answer;
}

std::optional<int> WholeNumberIn(std::string_view text, int low, int high) {
  const std::string t = Trim(text);
  // Nine digits at most keep the value below 10^9, inside int.
  if (t.empty() || t.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

FavList::FavList(std::vector<FavRoomRow> rows) : rows_(std::move(rows)) {
  // Rows beyond kMaxFavRooms are dropped, so Full and Add hold the cap from the start.
  if (rows_.size() > static_cast<size_t>(kMaxFavRooms)) rows_.resize(kMaxFavRooms);
}

bool FavList::Add(const std::string& room) {
  if (Full()) return false;
  rows_.push_back({room, room});
  return true;
}

bool FavList::MoveUp(int i) {
  if (!Valid(i) || i == 0) return false;
  std::swap(rows_[static_cast<size_t>(i)], rows_[static_cast<size_t>(i - 1)]);
  return true;
}

bool FavList::MoveDown(int i) {
  if (!Valid(i) || i + 1 >= Count()) return false;
  std::swap(rows_[static_cast<size_t>(i)], rows_[static_cast<size_t>(i + 1)]);
  return true;
}

bool FavList::Remove(int i) {
  if (!Valid(i)) return false;
  // Later rows move up one place.
  rows_.erase(rows_.begin() + i);
  return true;
}

void FavList::SetTitle(int i, const std::string& title) {
  if (Valid(i)) rows_[static_cast<size_t>(i)].Title = title;
}

void FavList::SetRoom(int i, const std::string& room) {
  if (Valid(i)) rows_[static_cast<size_t>(i)].Room = room;
}

}  // namespace quilm
