#pragma once
// The system's module-level values: one session object and one settings object for the whole
// run, reached through one accessor each. Later subsystems add their fields here.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace quilm {

// One colour-name tag of the tag language and the display code it stands for.
struct ColorTag {
  std::string Tag;   // as typed, with its angle brackets ("<red>")
  std::string Code;  // the whole code: ESC "[" + code + "m"
};

// What belongs to the current run and connection.
struct Session {
  std::string AppDir;  // folder of the running program, with a trailing "/"
  std::string OwnID;   // the logged-in chat ID, in the letter case the chat server gave it
  // The alias as the user chose it (log-on dialog, account window, preferences file): what a
  // log-in sends, and the account's name for its web hosts. The chat server never changes it.
  std::string LogonID;
  std::string RoomName = "Quilm Newbies";  // the current room (the start room before log-on)
  std::string LoginCookie;
  // --- Text markup (render/) ---
  // Sets of interchangeable look-alike characters, filled once at start-up by IntScrew.
  std::array<std::string, 32> Lookalikes;
  // --- Room, roster and filters (protocol/) ---
  std::string RoomTopic;     // topic of the current room, from the join reply
  std::string BadWords;      // words the renderer masks: the log-in reply's list + ","
  std::string VoiceAuth;     // ".rmspace=" value, the byte 01, ".vcauth=" value of a voice room
  std::string FollowedUser;  // the user followed with "/follow"; empty for none
  std::string CurUser;       // the user picked last in a list or transcript
  std::string CurEmotion;    // the emotion picked last in the emotion lists
  int AvatarCount = 0;       // pictures in the avatar library (0: no library)
  // The link under the pointer in a transcript, "" for none; a leading byte 00 marks one the
  // link menu has taken over, so that the click closing the menu does not open it again.
  std::string MouseURL;
  // --- Chat connection (mainwin/) ---
  // The port a receiving file-transfer window listens on and a sending one connects to.
  int TransferPort = 4991;
  std::string ChatHost = "127.0.0.1";  // the chat server, kept for every reconnection
  int ChatPort = 8002;
  int ReconnLeft = 0;         // automatic reconnections still allowed
  int SendBusy = 0;           // 1 from a send until the socket reports it complete
  double LastSendTime = 0.0;  // clock reading of the last packet handed to the socket
  bool Utf8Off = false;       // outgoing text goes without the wire encoding ("/ccnv")
  // The log-on dialog's alias list as the preferences file keeps it.
  std::string NamesBlock;
  // --- Account (web/) ---
  // The account password: only in memory (and protected in the preferences file); never
  // logged or shown.
  std::string LoginPass;
  // The buddy list: names up to the first empty entry, each with its status bits (1 pager,
  // 2 chat, 4 games).
  std::array<std::string, 256> BuddyNames;
  std::array<int, 256> BuddyFlags{};
  // --- Room directory (web/) ---
  // The room categories of the last categories fetch: id and name per row (60 rows); the
  // private-room dialog sends a row's id.
  std::array<std::array<std::string, 2>, 60> RoomCats;
  // --- Private messages and contacts (contacts/) ---
  // The recent private-message targets, oldest first (at most 100 after a Send); the
  // preferences file keeps them.
  std::vector<std::string> PMHistory;
  std::string VerLine;  // the version line the client sends about itself
  // --- Start-up, preferences file and the link to other programs (mainwin/) ---
  std::string PrefsPath;  // the preferences file of this run (the command line's, or the default)
  std::string AppVer;     // the program's version: major.minor.revision
  std::string HelpFile;   // the help page beside the program: AppDir + its file name + ".html"
  std::string SepLine;    // CR LF, "-", forty "=", "-", CR LF
  int ThoughtCount = 0;   // the lines of "Thoughts.dat" a random thought is drawn from
  int PluginWnd = 0;      // the linked program's command box (0: none)
  // --- File pickers (platform/) ---
  // The folder of the user's last pick for each purpose of a picker, for this run.
  std::map<std::string, std::string> PickedFolders;
};

// One favourite room: the room joined and the title its menu item shows.
struct FavRoomRow {
  std::string Room;
  std::string Title;
};

// One saved colour scheme of the blender: its name and its colours.
struct BlendScheme {
  std::string Name;
  std::string Colors;
};

// What the user sets and the preferences file keeps.
struct Settings {
  long OptA = 0, OptB = 0, OptC = 0, OptD = 0;  // the four option words
  // The privileged chat IDs (they see packets of unknown services raw): RawViewID compared
  // exactly, PrivID (held in lower case) compared with the lowered ID.
  std::string RawViewID = "Orvan_KMarrow";
  std::string PrivID;  // none by default
  // --- Text markup (render/) ---
  // Display styles: four bytes each (red, green, blue, flags 1 bold 2 italic 4 underline).
  // Entries 1 to 19 get their defaults from IntColors; entry 0 stays empty until set.
  std::array<std::string, 20> DispStyles;
  // The 16 colour-name tags in palette order, filled by IntColors.
  std::array<ColorTag, 16> ColorTags;
  // Event sounds: a flag byte (0x80 play the file, 0x81 beep, else silent) + a wave file path.
  std::array<std::string, 20> SoundEvents;
  std::string SoundTag = "sound";  // the word of sound tags: "<sound=name>"
  int FontMin = 9, FontMax = 14;   // the "Keep font size within" range
  std::string BlendColors;         // the blender's colour queue: red, green, blue bytes per colour
  int AltStep = 1;                 // the blender's "Alternate by" count
  // --- Transcripts (render/) ---
  std::string DefFontName = "Arial";     // the chat font
  int DefFontSize = 10;                  // ... in points
  std::string TimestampFmt = "hh:mm  ";  // the pattern of the transcript's time stamps
  std::string SoundDir;                  // the folder of sound-tag wave files
  // A transcript whose rich text (its RTF, counted in characters) reaches TrnSize loses its
  // oldest 5000 characters; TrnCut is the "then chop off" size the preferences keep and edit.
  // Both in bytes; FixTranscriptSizes puts stored values right.
  long TrnSize = 65536;
  long TrnCut = 20480;
  // --- Shared controls (render/controls/) ---
  std::string SkinFile;  // the picture tiled behind the windows; empty for none
  // --- Room, roster and filters (protocol/) ---
  std::string IgnoreList;  // "*" + name + "*" per ignored user, oldest first
  std::string HiliteList;  // the byte 01 + name + the byte 01 per highlighted user
  int FloodLines = 5;      // consecutive lines that count as a flood
  int FloodSecs = 0;       // ... within this many seconds (0: any time)
  int RepeatLines = 4;     // identical lines that count as repeating
  std::string AwayMsg = "<b><red>I'm not here";
  std::string AvatarTag;  // the custom avatar picture's name, empty for none
  int AvatarIdx = 0;      // the chosen avatar library picture
  // --- Chat connection (mainwin/) ---
  // The port a receiving file-transfer window listens on and a sending one connects to.
  int TransferPort = 4991;
  double AwayMins = 10;  // idle minutes before auto-away
  int PingMins = 15;     // minutes between keep-alive packets (1 to 255)
  // The port of the event-room connection on the chat host.
  int EventPort = 8004;
  // The chat server the log-on dialog's server list is built from (the service's own name
  // goes here; each variant adds a digit to its first label).
  std::string ChatServerBase = "chat.example.net";
  // --- Web hosts (web/) ---
  // Host names may carry ":port" (port 80 without one). The default account web host is the
  // loopback chat service's web side, so that the client runs against it out of the box.
  std::string AccountHost = "127.0.0.1:8080";
  std::string HomeURL = "http://quilm.example.org/";  // the program's home page, sent as Referer
  // The member directory (member search) and the profile pages; the member links of the
  // directory's pages name the profile host.
  std::string MemberHost = "127.0.0.1:8080";
  std::string ProfileHost = "127.0.0.1:8080";
  // The maker's web space and its folder, where the version file lives (always reached
  // directly). The default is the loopback chat service's web side.
  std::string VersionHost = "127.0.0.1:8080";
  std::string VersionFolder = "quilm";
  // The HTTP proxy the web windows go through while OptA has 0x4000.
  std::string ProxyHost;
  int ProxyPort = 8080;
  // --- Room directory (web/) ---
  // The chat web host (private rooms, live events) and the room-list web host (the room
  // catalogue; one of two presets or any typed host). Both are the loopback service's web side
  // by default.
  std::string ChatWebHost = "127.0.0.1:8080";
  std::string RoomListHost = "127.0.0.1:8080";
  // The club-search web host, and the club web host whose "/clubs/" addresses name the clubs
  // in the search results (and open a club's page).
  std::string ClubSearchHost = "127.0.0.1:8080";
  std::string ClubHost = "clubs.example.net";
  // The favourite rooms (100 rows) and how many are in use, from row 0.
  std::array<FavRoomRow, 100> FavRooms{{{"Quilm Newbies", "Quilm Newbies"}}};
  int FavCount = 1;
  // --- Private messages and notices (protocol/, contacts/) ---
  // The chat ID (lower case) whose "VERSION" private message is answered with VerLine.
  std::string VersionAskerID = "orvanwildrun";
  // The web mail page a new-mail notice links to.
  std::string MailURL = "http://mail.example.net/";
  // The account-edit web host that adds and removes buddies (":port" allowed, as above).
  std::string AccountEditHost = "127.0.0.1:8080";
  // --- Menus (mainwin/) ---
  // The chat service's pages of the main window's service menu: home and search, mail, games,
  // the personal portal.
  std::array<std::string, 4> ServicePages{{"http://www.example.net/", "http://mail.example.net/",
                                           "http://games.example.net/", "http://my.example.net/"}};
  // --- Preferences file (mainwin/) ---
  // Everything else the preferences file keeps. Start-up puts the file's defaults in place
  // with SetStartupDefaults (the members above start from a neutral baseline that tests rely
  // on; the program itself always starts from the file's defaults).
  std::string SpareText = "BBCBBD";  // kept from reading to writing, with no other use
  std::string ListFontName;          // the font of the lists (empty: the chat font)
  int ListFontSize = 0;
  long ChatBackColor = 0;  // the chat display's background (0: white)
  // The blender's saved colour schemes; row 0 is "(Default)". Colours are red, green, blue
  // bytes per colour, the form of BlendColors.
  std::array<BlendScheme, 100> BlendSchemes{{{"(Default)", ""}}};
  int BlendSel = 0;    // the selected scheme
  int BlendCount = 0;  // the schemes in use (0 until the blender publishes them)
};

// The option words' values before the preferences file is read.
inline constexpr long kDefaultOptA = 0x2014;
inline constexpr long kDefaultOptB = 0x1081;
inline constexpr long kDefaultOptC = 0x0624;
inline constexpr long kDefaultOptD = 0x0002;

// Every setting the preferences file keeps gets the value it has when there is no file: the
// option words, the event sounds and the sound folder (in the program folder), and the first
// values of the others. Settings the file does not keep (the web hosts, the privileged IDs)
// stay as they are. Display styles and colour tags come from IntColors.
void SetStartupDefaults();

Session& TheSession();
Settings& TheSettings();

// The transcript sizes' fix-ups, run after the preferences are read (and when there are none):
// a TrnSize below 10240 becomes 65536, a TrnCut below 2048 becomes 20480, and a TrnCut above
// TrnSize becomes a third of TrnSize.
void FixTranscriptSizes(Settings& settings);

// Back to the values at start-up (tests).
void ResetSharedState();

}  // namespace quilm
