#pragma once
// The room directory pages of the loopback service's web side: the room catalogue (categories,
// main rooms with their numbered instances, user rooms), the private-room form that creates a
// room on the chat side, the club search's result pages and the front page with its live
// events. The catalogue, the clubs and the events come from a data file shipped with the
// service; the user counts are the chat side's members at the time of the request.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/directory.h"
#include "loopback/web.h"

namespace quilm::loopback {

struct CatalogueCategory {
  std::string id;
  std::string name;
  int depth = 0;  // 0 for a top category
  struct MainRoom {
    std::string name;
    int instances = 0;  // numbered instances NAME:1 to NAME:N (0: none)
  };
  std::vector<MainRoom> rooms;
};

struct DirectoryClub {
  std::string id, name, description;
};

struct DirectoryEvent {
  std::string room, text;
};

struct RoomDirectoryData {
  std::vector<CatalogueCategory> categories;
  std::vector<DirectoryClub> clubs;
  std::vector<DirectoryEvent> events;
};

// Reads the data file's text ("#" comment lines; see loopback/data/room_catalogue.txt).
RoomDirectoryData ParseRoomDirectory(std::string_view text);

// The rooms a request may find on the chat side, and how many members each has.
struct ChatSide {
  std::function<int(const std::string& room)> members;
};

class RoomPages {
 public:
  // The club web host named in the club addresses of the result pages.
  explicit RoomPages(std::string clubHost = "clubs.example.net");

  // Takes the catalogue, clubs and events, and puts the catalogue's rooms into the tables.
  void Load(RoomDirectoryData data, Directory& directory);
  const RoomDirectoryData& Data() const { return data_; }
  // The account that made a user room through the form ("" for other rooms): it may always
  // enter its room, invite only or not.
  std::string OwnerOf(std::string_view room) const;

  // The page for a request, or nothing when the request is not for one of these pages.
  std::optional<WebAnswer> Answer(const HttpRequest& request, Directory& directory, const ChatSide& chat);

  // Results per club search page.
  static constexpr int kClubsPerPage = 10;

 private:
  WebAnswer Categories(const std::string& where) const;
  WebAnswer MainRooms(const CatalogueCategory& category, const std::string& exp, const ChatSide& chat,
                      const std::string& where) const;
  WebAnswer UserRooms(const std::string& categoryId, const ChatSide& chat, const std::string& where) const;
  WebAnswer Create(std::string_view body, const Account& account, Directory& directory,
                   const std::string& where);
  WebAnswer Clubs(const HttpRequest& request, const std::string& where) const;
  WebAnswer FrontPage(const std::string& where) const;

  // What the form said of a user room beyond the chat side's table.
  struct UserRoom {
    std::string name;
    std::string owner;
    std::string category;
    bool listed = false;
  };

  std::string clubHost_;
  RoomDirectoryData data_;
  std::vector<UserRoom> userRooms_;
};

}  // namespace quilm::loopback
