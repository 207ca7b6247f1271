#pragma once
// The preferences file: one account's settings in a binary record. A fixed 46-byte header,
// then fields in four stages; a later stage is read only when bytes remain after the one
// before, so older and shorter files still read. All numbers are little-endian. The account
// password and the log-in cookie are kept only in protected form in the last stage; the older
// places of both (fields 7 and 39) are written empty and still read from older files.
//
// This is the codec alone: bytes in, bytes out. The main window fills a record from its
// settings and controls (and seals the secrets) before writing, and applies a record it read.
// The launcher reads account files through ReadAccountFields, the same reader.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The first 46 bytes of every preferences file.
inline constexpr std::string_view kPrefsHeader = "Quilm account preferences - binary format 1.3\x1A";
static_assert(kPrefsHeader.size() == 46);

struct PrefsBlendRow {
  std::string name;
  std::string colors;  // red, green, blue bytes per colour
  friend bool operator==(const PrefsBlendRow&, const PrefsBlendRow&) = default;
};

struct PrefsFavRoom {
  std::string name, title;
  friend bool operator==(const PrefsFavRoom&, const PrefsFavRoom&) = default;
};

// Every field of the file, by number. Texts are plain (the codec inverts the inverted ones).
struct PrefsRecord {
  // Stage 1
  std::int16_t width = 0, height = 0, top = 0, left = 0;  // 2-5: the main window, in twips
  std::string ownID;                                      // 6
  std::string legacyPass;                                 // 7: read from older files, written empty
  std::string roomName;                                   // 8
  std::string chatHost;                                   // 9
  std::int16_t chatPort = 8002;                           // 10
  std::string soundDir;                                   // 11
  std::string defFontName;                                // 12
  std::int16_t defFontSize = 10;                          // 13
  std::string ignoreList;                                 // 14
  std::int16_t optA = 0;                                  // 15
  std::vector<std::string> pmTargets;                     // 16
  std::string awayMsg;                                    // 17
  std::string spareText;                                  // 18
  std::int16_t colorBoxes = -32766;                       // 19: see ColorBoxesField
  std::uint8_t formatBits = 0;                            // 20: see FormatBits
  std::uint8_t backBits = 0;                              // 21: 0x01 backwards, 0x02 alternating caps
  std::uint8_t colorSpacing = 1;                          // 22
  // 23 is reserved: written 0, ignored when read.
  std::string defaultBlend;             // 24: the "(Default)" scheme's colours
  std::vector<std::string> dispStyles;  // 25: four bytes each; 20 are written
  std::string proxyHost;                // 26
  std::int16_t proxyPort = 8080;        // 27
  std::string hiliteList;               // 28
  std::int16_t optB = 0;                // 29
  std::uint8_t floodLines = 5;          // 30
  std::vector<std::string> urls;        // 31
  // Stage 2
  std::int16_t urlsWidth = 0, urlsHeight = 0, emoteWidth = 0, macrosHeight = 0;  // 32-35, pixels
  std::string listFontName;                                                      // 36
  std::int16_t listFontSize = 0;                                                 // 37
  std::int16_t floodSecs = 0;                                                    // 38
  std::string legacyCookie;  // 39: read from older files, written empty
  std::string namesBlock;    // 40: count byte, then length byte and inverted text per name
  // Stage 3
  std::vector<std::string> buddyNames;     // 41: at most 256
  std::uint8_t blendSel = 0;               // 42
  std::vector<PrefsBlendRow> blendRows;    // 43: schemes 1 and up, at most 99
  std::vector<std::string> soundEvents;    // 44: flag byte + path; 16 are written
  float awayMins = 10;                     // 45
  std::uint8_t repeatLines = 4;            // 46
  std::string roomListHost;                // 47
  std::vector<PrefsFavRoom> favRooms;      // 48: at most 100
  std::string skinFile;                    // 49
  std::uint8_t avatarIdx = 0;              // 50
  std::uint8_t windowState = 2;            // 51: 0 normal, 2 maximized
  std::string avatarTag;                   // 52
  std::int16_t optC = 0;                   // 53
  std::uint8_t pingMins = 15;              // 54
  std::int16_t altStep = 0;                // 55
  std::uint8_t fontMin = 9, fontMax = 14;  // 56, 57
  std::string fontBoxText = "(default)";   // 58
  std::uint8_t sizeIndex = 0;              // 59
  std::int32_t chatBackColor = 0;          // 60
  std::int32_t trnSize = 0, trnCut = 0;    // 61, 62
  std::int16_t optD = 0;                   // 63
  std::string soundTag = "sound";          // 64: an empty stored text keeps the record's value
  std::string timestampFmt = "hh:mm  ";    // 65: likewise
  // Stage 4: the protected blobs, as the platform's data protection made them.
  std::string sealedPass;    // 66
  std::string sealedCookie;  // 67

  friend bool operator==(const PrefsRecord&, const PrefsRecord&) = default;
};

// Table sizes the reader keeps to; entries past them are read and dropped.
inline constexpr std::size_t kPrefsBuddies = 256;
inline constexpr std::size_t kPrefsBlendRows = 99;  // rows 1 to 99; row 0 is field 24
inline constexpr std::size_t kPrefsSoundSlots = 20;
inline constexpr std::size_t kPrefsFavRooms = 100;
inline constexpr std::size_t kPrefsDispStyles = 20;

// Reads a file's bytes into `record`. Every field the file holds whole replaces the record's
// value; the others keep what the record had (the defaults). Returns the number of the last
// field read whole: 0 when not even the header is there, 31 for a file that ends after
// stage 1, 67 for a complete file. A count that runs past the end of the file, or a text
// whose length does, ends the reading before that field.
int ReadPrefs(std::string_view bytes, PrefsRecord& record);

// The file's bytes. Texts longer than their field are cut (255 bytes for one-byte lengths,
// 32767 for two-byte ones); an empty or short display style is padded with zero bytes; the
// tables are cut to their sizes; fields 7 and 39 are always empty.
std::string WritePrefs(const PrefsRecord& record);

// Field 19: the checked colour boxes 0 to 14 as one number (box 15 is not kept).
std::int16_t ColorBoxesField(const bool (&boxes)[16]);
// ... and back: box i is checked when bit i of (value + 32766) is set; a value outside -32766
// to 1 is not one the writer makes and leaves every box clear. Box 15 always ends clear.
void ColorBoxesFromField(std::int16_t value, bool (&boxes)[16]);

// Field 20: the format bar's boxes. "No Fmt" is written as 0x01 and 0x80; either bit reads
// as checked.
struct FormatBits {
  bool noFmt = false, screwed = false, rand = false, bold = false, italic = false, underline = false;
};
std::uint8_t FormatBitsField(const FormatBits& bits);
// Only set bits count: a clear bit leaves that box as it was.
void FormatBitsFromField(std::uint8_t value, FormatBits& bits);

// Field 40's names (inverted back) from the block BuildNamesBlock makes. A block that is cut
// short gives the names it holds whole.
std::vector<std::string> NamesFromBlock(std::string_view block);

// A window bound in twips as field 2 to 5 holds it: rounded and clamped to 16 bits.
std::int16_t BoundField(double twips);

// The main window's size on a first start, and the smallest one whose title bar, buttons and
// panels can still be used (twips).
inline constexpr int kMainDesignWidth = 10500, kMainDesignHeight = 7200;
inline constexpr int kMainMinWidth = 2250, kMainMinHeight = 1500;

// Where the main window stored at (left, top, width, height) goes, given the screens (all in
// twips; the primary screen first). A size below the smallest usable one, or larger than all
// the screens together, becomes the first start's size (no larger than the primary screen). The
// window then stays where it was when at least a part of its title bar is on some screen, else
// it is centred on the primary screen (and no larger than it).
struct WindowBounds {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};
WindowBounds PlaceOnScreen(WindowBounds stored, const std::vector<WindowBounds>& screens);

// The account fields the launcher needs from a file: whether it is an account file at all
// (the header), the chat ID, and the stored password in both of its forms.
struct AccountFields {
  bool isAccountFile = false;
  std::string ownID;
  std::string legacyPass;  // field 7
  std::string sealedPass;  // field 66, when the file has it
};
AccountFields ReadAccountFields(std::string_view bytes);

// The one rule for a stored secret: the protected value when there is one and it opens to a
// non-empty text, else the older plain field. `unprotect` is the platform's data protection.
std::string StoredSecret(std::string_view sealed, std::string_view legacy,
                         const std::function<std::string(std::string_view)>& unprotect);

}  // namespace quilm
