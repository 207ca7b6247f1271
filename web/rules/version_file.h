#pragma once
// The version file on the maker's web space: lines of a four-character key and a value, read
// from the whole HTTP reply (status and header lines are simply no keys), and the rule that
// decides whether the version it announces is newer than the running one. Pure text in and out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The most of a reply that is read; the rest of a longer one is ignored.
constexpr size_t kMaxVersionFile = 256 * 1024;

// One change to the log-on dialog's server list: `replace` empties the list first.
struct ServerListStep {
  bool replace = false;
  std::string host;
};

struct VersionFile {
  std::optional<std::string> link;      // "LNK:": the download address
  std::vector<ServerListStep> servers;  // "XSV:" (replace) and "SVR:" (add), in order
  std::optional<std::string> version;   // "VER:"
  std::optional<std::string> date;      // "DTI:", as written
  std::optional<std::string> size;      // "FSZ:"
  // "SVD:" and "NTE:" texts for the notes box, "||" turned into CR LF, the separator line in
  // front of an "NTE:" one; in order.
  std::vector<std::string> notes;
  std::optional<std::string> message;  // the last non-empty "MSG:", "||" as CR LF
  std::vector<std::string> chatLines;  // each non-empty "QMD:" + CR LF, in order
};

// Reads the reply: CR, LF or CR LF line ends; keys in any letter case; a line that is "END"
// ends the reading. Only the first kMaxVersionFile bytes are read.
VersionFile ParseVersionFile(std::string_view reply);

// Why a whole reply tells nothing of the latest version, as the check's failure says it: an
// HTTP status other than 2xx, no reply at all, an empty file, or a file that names no version
// that reads. "" when the file names one (a reply without a status line is the file itself).
std::string VersionReplyProblem(std::string_view reply, const VersionFile& file);

// The separator put in front of an "NTE:" note.
std::string NoteSeparator();

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  auto operator<=>(const DateTime&) const = default;
};

// Reads "mm/dd/yyyy[ hh:mm[:ss]]" or "yyyy-mm-dd[ hh:mm[:ss]]" (also with "T"); nothing for
// anything else or an impossible date.
std::optional<DateTime> ReadDateTime(std::string_view text);
// "mm/dd/yyyy hh:mm".
std::string FormatDateTime(const DateTime& when);
// The value of "DTI:" as the window shows it: formatted when it reads as a date, else as it is.
std::string ShowDate(std::string_view text);

// A dotted version ("1.10.0") as its numbers; nothing when a part is no whole number.
std::optional<std::vector<uint32_t>> ReadVersion(std::string_view text);

// What the running program is and what the file announces, as the window shows them.
struct VersionFacts {
  std::string version;  // "1.2.3"
  std::string date;     // "mm/dd/yyyy hh:mm"
  std::string size;     // bytes, in decimal
};
// A newer version exists when the latest version is at least the own one (as numbers), its
// date is later (as dates) and the sizes differ. A latest version or date that does not read
// never counts as newer.
bool IsNewerVersion(const VersionFacts& own, const VersionFacts& latest);

// A download or notes link the version file may open: an http, https or ftp address without
// blanks or control bytes.
bool IsVersionLinkOpenable(std::string_view link);

}  // namespace quilm
