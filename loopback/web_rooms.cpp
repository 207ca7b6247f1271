/*
 * Serves the chat room catalogue, room creation, the chat front page and the club search from a
 * parsed room-directory file. ParseRoomDirectory turns the file into categories with their main
 * rooms, plus clubs and events. RoomPages::Load keeps that data and adds each main room, its
 * numbered instances and each event room to the Directory; until then the lists are empty. Answer
 * routes a request by path to one page builder, and every page but the club search needs a cookie
 * the Directory maps to an account. Rooms made through the form are kept in userRooms_ and listed
 * by category.
 */
#include "loopback/web_rooms.h"

#include <algorithm>

#include "core/strings.h"
#include "loopback/web.h"

namespace quilm::loopback {

namespace {

// A value as it goes into a query ("+" for blanks, "%XX" for the rest but letters and digits).
std::string QueryEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Letters, digits, "." and "_" pass; a blank becomes "+", and every other byte becomes "%"
    // with two upper-case hex digits, so "Lobby:2" becomes "Lobby%3A2".
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

WebAnswer Page(std::string body, std::string logLine, int code = 200, std::string_view reason = "OK") {
  return {HttpReply(code, reason, {"Content-Type: text/html"}, body), std::move(logLine)};
}

WebAnswer Refused(int code, std::string_view reason, std::string_view text, const std::string& where) {
  // The log line is the caller's text, a colon, then the message shown to the user.
  return Page("<html><body><b>" + std::string(text) + "</b></body></html>\r\n",
              where + ": " + std::string(text), code, reason);
}

std::string Head(std::string_view title) {
  return "<html><head><title>" + std::string(title) + "</title></head>\r\n<body>\r\n";
}

}  // namespace

RoomDirectoryData ParseRoomDirectory(std::string_view text) {
  RoomDirectoryData data;
  for (std::string line : Split(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // A heading line: the count of "=" signs less one is its depth, followed by an ID word and a
    // name. "==100 Sports" gives depth 1, ID "100" and name "Sports"; a heading without a name is
    // skipped.
    if (line[0] == '=') {
      const size_t depth = line.find_first_not_of('=');
      const std::vector<std::string> words =
          Split(Trim(line.substr(depth == std::string::npos ? line.size() : depth)), " ");
      if (words.size() < 2) continue;
      CatalogueCategory category;
      category.depth = static_cast<int>(depth) - 1;
      category.id = words[0];
      category.name = Trim(line.substr(line.find(words[0], depth) + words[0].size()));
      data.categories.push_back(std::move(category));
    } else if (Left(line, 5) == "club ") {
      const std::vector<std::string> f = Split(line.substr(5), "|");
      // Club lines need exactly three "|"-separated fields and event lines exactly two; lines of
      // those kinds with another count are skipped.
      if (f.size() == 3) data.clubs.push_back({f[0], f[1], f[2]});
    } else if (Left(line, 6) == "event ") {
      const std::vector<std::string> f = Split(line.substr(6), "|");
      if (f.size() == 2) data.events.push_back({f[0], f[1]});
    } else if (!data.categories.empty()) {
      CatalogueCategory::MainRoom room{line, 0};
      const size_t star = line.rfind('*');
      if (star != std::string::npos) {
        room.name = line.substr(0, star);
        room.instances = std::max(0, std::atoi(line.c_str() + star + 1));
      }
      data.categories.back().rooms.push_back(std::move(room));
    }
  }
  return data;
}

RoomPages::RoomPages(std::string clubHost) : clubHost_(std::move(clubHost)) {}

std::string RoomPages::OwnerOf(std::string_view room) const {
  for (const UserRoom& r : userRooms_) {
    // The match is case-insensitive and the first one wins; the result is empty when no user room
    // has that name.
    if (EqualsCI(r.name, room)) return r.owner;
  }
  return {};
}

void RoomPages::Load(RoomDirectoryData data, Directory& directory) {
  data_ = std::move(data);
  auto add = [&](const std::string& name, const std::string& eventId) {
    // Rooms already in the Directory are left as they are, so loading twice or naming a room twice
    // adds nothing.
    if (!directory.FindRoom(name)) {
      Room room;
      room.name = name;
      room.topic = "Welcome to " + name + ".";
      room.eventId = eventId;
      directory.AddRoom(std::move(room));
    }
  };
  for (const CatalogueCategory& category : data_.categories) {
    for (const auto& room : category.rooms) {
      add(room.name, "");
      // "Lobby" with three instances also adds "Lobby:1", "Lobby:2" and "Lobby:3".
      for (int i = 1; i <= room.instances; ++i) add(room.name + ":" + std::to_string(i), "");
    }
  }
  int n = 0;
  // Events are numbered in file order, starting with "ch1". The count moves on even when the room
  // already existed, and such a room keeps its own event ID.
  for (const DirectoryEvent& event : data_.events) add(event.room, "ch" + std::to_string(++n));
}

std::optional<WebAnswer> RoomPages::Answer(const HttpRequest& request, Directory& directory,
                                           const ChatSide& chat) {
  const std::string& path = request.path;
  const bool catalogue = Left(path, 12) == "/c/roomlist/";
  const bool create = path == "/chat/create";
  const bool front = path == "/";
  const bool clubs = path == "/search/clubs";
  if (!catalogue && !create && !front && !clubs) return std::nullopt;
  const std::string where = request.method + " " + request.host + path;
  if (clubs) return Clubs(request, where);  // the club search is public

  // A missing or unknown cookie ends here with 403, logged as ": no valid cookie: Please log in
  // first." after the request.
  const Account* account = directory.CookieOwner(LoginCookieFromHeader(request.Header("Cookie")));
  if (!account) return Refused(403, "Forbidden", "Please log in first.", where + ": no valid cookie");
  if (create) {
    if (request.method != "POST") return Refused(405, "Method Not Allowed", "Use the form.", where);
    return Create(request.body, *account, directory, where);
  }
  if (front) return FrontPage(where);

  // Drops the 12 characters of "/c/roomlist/", leaving the page name.
  const std::string page = path.substr(12);
  const std::string cat = QueryValue(request.query, ".rmcat");
  if (page == "catlist.html") return Categories(where);
  // The category is looked up before the page is known, but only "newlist.html" uses it;
  // "auidx.html" filters user rooms by the raw ".rmcat" value.
  const auto found = std::find_if(data_.categories.begin(), data_.categories.end(),
                                  [&](const CatalogueCategory& c) { return c.id == cat; });
  if (page == "auidx.html") return UserRooms(cat, chat, where + " " + cat);
  if (page == "newlist.html") {
    if (found == data_.categories.end()) {
      // A category without main rooms of its own (voice rooms, user categories).
      return Page(Head("Rooms") + "<p>No rooms.</p>\r\n</body></html>\r\n",
                  where + " " + cat + ": no main rooms");
    }
    return MainRooms(*found, QueryValue(request.query, "exp"), chat, where + " " + cat);
  }
  return Refused(404, "Not Found", "No such page.", where);
}

WebAnswer RoomPages::Categories(const std::string& where) const {
  std::string body = Head("Room categories") + "<table>\r\n";
  for (const CatalogueCategory& c : data_.categories) {
    static constexpr int kIndent[] = {0, 2, 3, 5};
    // The depth picks how many &nbsp; go before the link (0, 2, 3 or 5); depths below 0 or above 3
    // are held to that range.
    const int nbsp = kIndent[std::clamp(c.depth, 0, 3)];
    body += "<tr><td>";
    for (int i = 0; i < nbsp; ++i) body += "&nbsp;";
    body += "<a href=\"/c/roomlist/newlist.html?.x=1&.rmcat=" + c.id + "\">" + c.name + "</a></td></tr>\r\n";
  }
  body += "</table>\r\n</body></html>\r\n";
  return Page(body, where + ": " + std::to_string(data_.categories.size()) + " categories");
}

WebAnswer RoomPages::MainRooms(const CatalogueCategory& category, const std::string& exp,
                               const ChatSide& chat, const std::string& where) const {
  // Without a members callback, every count is 0.
  auto members = [&](const std::string& room) { return chat.members ? chat.members(room) : 0; };
  std::string body = Head(category.name) + "<ul>\r\n";
  int listed = 0;
  for (size_t i = 0; i < category.rooms.size(); ++i) {
    const auto& room = category.rooms[i];
    const std::string expValue = category.id + "-" + std::to_string(i);
    // With "exp" set, only the room whose "<category>-<index>" value matches lists its numbered
    // instances; "100-2" is the third room of category 100. The main room itself is left out.
    if (!exp.empty()) {
      // The numbered instances of one main room.
      if (exp != expValue) continue;
      for (int n = 1; n <= room.instances; ++n) {
        const std::string name = room.name + ":" + std::to_string(n);
        body += "<li><a href=\"/?cmd=join&args=" + QueryEncode(name) + "\">" + name + "</a> (" +
                std::to_string(members(name)) + ")\r\n";
        ++listed;
      }
      continue;
    }
    // A main room's count adds in its numbered instances, and the "+" link to them shows only for
    // two or more instances.
    int count = members(room.name);
    for (int n = 1; n <= room.instances; ++n) count += members(room.name + ":" + std::to_string(n));
    body += "<li>";
    if (room.instances > 1) {
      body += "<a href=\"/c/roomlist/newlist.html?.x=1&.rmcat=" + category.id + "&exp=" + expValue +
              "#rooms\">+</a> ";
    }
    body += "<a href=\"/?cmd=join&args=" + QueryEncode(room.name) + "\">" + room.name + "</a> (" +
            std::to_string(count) + ")\r\n";
    ++listed;
  }
  body += "</ul>\r\n</body></html>\r\n";
  return Page(body, where + (exp.empty() ? "" : " exp=" + exp) + ": " + std::to_string(listed) + " rooms");
}

WebAnswer RoomPages::UserRooms(const std::string& categoryId, const ChatSide& chat,
                               const std::string& where) const {
  std::string body = Head("User rooms") + "<ul>\r\n";
  int listed = 0;
  for (const UserRoom& room : userRooms_) {
    // Hidden rooms and rooms of other categories are skipped; an empty category ID lists the
    // visible rooms made with no category.
    if (!room.listed || room.category != categoryId) continue;
    // Room lists show names as they are (the reader takes them so); the form lets no tag in.
    body += "<li><a href=\"/?cmd=join&args=" + QueryEncode(room.name) + "\">" + room.name + "</a> (" +
            std::to_string(chat.members ? chat.members(room.name) : 0) + ")\r\n";
    ++listed;
  }
  body += "</ul>\r\n</body></html>\r\n";
  return Page(body, where + ": " + std::to_string(listed) + " user rooms");
}

WebAnswer RoomPages::Create(std::string_view body, const Account& account, Directory& directory,
                            const std::string& where) {
  const std::string name = Trim(QueryValue(body, "name"));
  const std::string maxText = QueryValue(body, "maxusers");
  // The size must be digits only, at most three of them; anything else becomes -1, which the
  // 2-to-99 check refuses.
  const int maxUsers =
      maxText.empty() || maxText.size() > 3 || maxText.find_first_not_of("0123456789") != std::string::npos
          ? -1
          : std::atoi(maxText.c_str());
  // The checks run in order (name, then size, then an existing room), and the first that fails
  // gives the reply: a taken name with a bad size gets the size message.
  if (name.empty() || HasControlBytes(name) || name.size() > kMaxRoomName ||
      name.find("\xC0\x80") != std::string::npos)
    return Refused(400, "Bad Request", "The room needs a name of 1 to 64 characters.", where);
  if (name.find_first_of("<>") != std::string::npos)
    return Refused(400, "Bad Request", "Room names cannot hold &lt; or &gt;.", where);
  if (maxUsers < 2 || maxUsers > 99) return Refused(400, "Bad Request", "Rooms hold 2 to 99 users.", where);
  if (directory.FindRoom(name))
    return Refused(409, "Conflict", "A room named " + HtmlText(name) + " already exists.", where);
  Room room;
  room.name = name;
  room.topic = QueryValue(body, "topic");
  // A topic with control bytes is dropped, not refused.
  if (HasControlBytes(room.topic)) room.topic.clear();
  room.attributes = QueryValue(body, "voice") == "y" ? ".rmspace=0&.vc=1" : ".rmspace=0&.vc=0";
  room.capacity = maxUsers;
  room.isPrivate = QueryValue(body, "private") == "y";
  // A "secret" of "y" leaves the room out of the user-room lists; the creator's ID becomes the
  // owner.
  UserRoom user{name, account.id, QueryValue(body, "category"), QueryValue(body, "secret") != "y"};
  const std::string flags = std::string(user.listed ? "visible" : "hidden") +
                            (room.isPrivate ? ", invite only" : "") +
                            (room.attributes.find(".vc=1") != std::string::npos ? ", voice" : "");
  directory.AddRoom(std::move(room));
  userRooms_.push_back(std::move(user));
  return Page(
      Head("Room created") + "<p>Your room " + HtmlText(name) + " is ready.</p>\r\n</body></html>\r\n",
      where + ": room " + name + " made by " + account.id + " (" + flags + ")");
}

WebAnswer RoomPages::Clubs(const HttpRequest& request, const std::string& where) const {
  const std::string words = QueryValue(request.query, "p");
  // "b" is the offset into the results, with negative values held at 0.
  const int offset = std::max(0, std::atoi(QueryValue(request.query, "b").c_str()));
  std::vector<const DirectoryClub*> found;
  for (const DirectoryClub& club : data_.clubs) {
    // With no search words no club is found. A club matches when InStrCI gives a positive result
    // for the words within its name, description and ID joined by blanks.
    if (!words.empty() && InStrCI(club.name + " " + club.description + " " + club.id, words) > 0)
      found.push_back(&club);
  }
  std::string body =
      Head("Club search") + "<p>" + std::to_string(found.size()) + " clubs found</p>\r\n<ul>\r\n";
  const int total = static_cast<int>(found.size());
  // An offset past the results lists nothing, and the log then counts 0 clubs.
  const int end = std::min(total, offset + kClubsPerPage);
  for (int i = offset; i < end; ++i) {
    const DirectoryClub& c = *found[static_cast<size_t>(i)];
    body += "<LI><A HREF=\"http://" + clubHost_ + "/clubs/" + c.id + "\">" + HtmlText(c.name) + "</A> - " +
            HtmlText(c.description) + "\r\n";
  }
  body += "</ul><p>\r\n";
  const std::string link = "<A HREF=\"/search/clubs?p=" + QueryEncode(words) + "&hc=1&hs=4680&h=s&b=";
  // Previous goes back one page but not below 0, and Next starts at this page's end; both links
  // keep the search words encoded.
  if (offset > 0) body += link + std::to_string(std::max(0, offset - kClubsPerPage)) + "\">Previous</A> ";
  if (end < total) body += link + std::to_string(end) + "\">Next</A>";
  body += "<p>\r\n</body></html>\r\n";
  return Page(body, where + " \"" + words + "\" from " + std::to_string(offset) + ": " +
                        std::to_string(std::max(0, end - offset)) + " clubs");
}

WebAnswer RoomPages::FrontPage(const std::string& where) const {
  std::string body = Head("Chat") + "<p>Welcome to chat.</p>\r\n<table>\r\n<tr><th>Live Events</th></tr>\r\n";
  int listed = 0;
  for (const DirectoryEvent& event : data_.events) {
    // Each event's link carries its room name query-encoded, and the event text is escaped.
    body += "<tr><td><a href=\"/?room=" + QueryEncode(event.room) + " \">" + HtmlText(event.text) +
            "</a></td></tr>\r\n";
    ++listed;
  }
  body += "</table>\r\n<p>More rooms in the room list.</p>\r\n</body></html>\r\n";
  return Page(body, where + ": " + std::to_string(listed) + " live events");
}

}  // namespace quilm::loopback
