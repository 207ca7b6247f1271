#pragma once
// The bits of the four option words OptA to OptD of the settings, named after the preference
// each one holds (the caption of its box in the preferences dialog, or the window that owns
// it). Test a bit with Has(set.OptB, optB::kAutoAway).
namespace quilm {

constexpr bool Has(long word, long bit) {
  return (word & bit) != 0;
}

namespace optA {
inline constexpr long kIgnoreAway = 0x0001;           // "Ignore Away messages"
inline constexpr long kIgnoreMovement = 0x0002;       // "Ignore movement"
inline constexpr long kCheckUpdates = 0x0004;         // "Check for updates on startup"
inline constexpr long kFilterBadWords = 0x0008;       // "Filter out bad-words"
inline constexpr long kPlaySentSounds = 0x0010;       // sound settings: "Play sounds sent by others"
inline constexpr long kNoTextStyling = 0x0020;        // "Disable text styling"
inline constexpr long kOverrideColors = 0x0040;       // "Override colors/formatting"
inline constexpr long kIgnoreMultiLine = 0x0080;      // "Ignore multi-lined chat (Macros)"
inline constexpr long kIgnoreInvites = 0x0100;        // "Ignore invitations"
inline constexpr long kOneClickPm = 0x0200;           // "One-click PM box popup"
inline constexpr long kIgnoreBuddyMovement = 0x0400;  // "Ignore buddy movement"
inline constexpr long kMale = 0x0800;                 // "I am" "Male"
inline constexpr long kFemale = 0x1000;               // "I am" "Female"
inline constexpr long kUseCustomEmotions = 0x2000;    // "Use custom emotions"
inline constexpr long kUseProxy = 0x4000;             // the proxy window: web requests go by proxy
}  // namespace optA

namespace optB {
inline constexpr long kAutoIgnore = 0x0001;           // "Auto-Ignore users if they say" (flood, repeats)
inline constexpr long kSmileyPictures = 0x0002;       // "Use chat Smiley-face avatars"
inline constexpr long kIgnoreRoomFull = 0x0004;       // "Ignore Room Full error": offers not asked
inline constexpr long kRoomFullNext = 0x0008;         // "and go to the next availiable one"
inline constexpr long kBlend = 0x0010;                // the main window's "Blend" box
inline constexpr long kBeepMissingSounds = 0x0020;    // sound settings: "Beep for ones I don't have"
inline constexpr long kIgnoreWebSurf = 0x0040;        // "Ignore Web Surf"
inline constexpr long kTwoWayPm = 0x0080;             // "Pop-up 2-way PM boxes"
inline constexpr long kLinksInSurfBox = 0x0100;       // "Open Links/URLs in the Surf box, ..."
inline constexpr long kIgnoreGames = 0x0200;          // "Ignore Game messages"
inline constexpr long kPmsOff = 0x0400;               // "PMs off"
inline constexpr long kAutoAway = 0x0800;             // "Auto-away after"
inline constexpr long kIgnoreFileTransfers = 0x1000;  // "Ignore File transfers"
inline constexpr long kSaveUrls = 0x2000;             // "Save URLs in URL list"
inline constexpr long kForgetPassword = 0x4000;       // set when "Remember account password" is not
}  // namespace optB

namespace optC {
inline constexpr long kSystemBackColor = 0x0001;     // set when "Use custom back color ..." is not
inline constexpr long kKeepFontName = 0x0002;        // "Don't change font name"
inline constexpr long kPingServer = 0x0004;          // "Ping server every"
inline constexpr long kKeepFontSize = 0x0008;        // "Don't change font size"
inline constexpr long kBlendAlternate = 0x0010;      // colour blender: alternate, not fade
inline constexpr long kFontSizeRange = 0x0020;       // "Keep font size within"
inline constexpr long kInputTakesStyle = 0x0040;     // "Change input box's font/style to ..."
inline constexpr long kNoVoiceAtStart = 0x0080;      // "Do not initially load Voice Chat"
inline constexpr long kBlendColors = 0x0100;         // colour blender: blend outgoing colours
inline constexpr long kPauseOnFocus = 0x0200;        // "Pause screen when transcript has the focus"
inline constexpr long kUnread = 0x0400;              // set by default, read by nothing
inline constexpr long kIgnoreGuests = 0x0800;        // "Ignore all guests (.guest names)"
inline constexpr long kIgnoreUrlBots = 0x1000;       // "Ignore URL bots ..."
inline constexpr long kTypingNotice = 0x2000;        // the private-message window's typing notice
inline constexpr long kProcessSpecialTags = 0x4000;  // "Process special tags (%T %D etc) ..."
}  // namespace optC

namespace optD {
inline constexpr long kOnlyBuddiesPm = 0x0001;       // "Only buddies can PM me"
inline constexpr long kFlashPm = 0x0002;             // "Flash PM in task bar on PM arrival"
inline constexpr long kPmTakesFocus = 0x0004;        // "New PM's take focus"
inline constexpr long kForwardUserList = 0x0008;     // the linked program gets each room's list
inline constexpr long kRemoveIgnored = 0x0010;       // "Remove ignored users from list"
inline constexpr long kAlwaysRetrieve = 0x0020;      // the account window: retrieve at every start
inline constexpr long kTimestamp = 0x0040;           // "Timestamp"
inline constexpr long kCatchRecentTalkers = 0x0080;  // recent users: "Catch recent talkers"
inline constexpr long kNoRecentJoins = 0x0100;       // set when "Catch recent joins" is not
}  // namespace optD

}  // namespace quilm
