#pragma once
// The launcher's pure rules: which preferences files are accounts and what they hold, the
// password gate, the cleaning of a new account's name, and how the client is started. The
// files are read with the client's own preferences reader, and the stored password follows the
// client's rule (the protected field first, the older plain field only in older files).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// The account table holds this many rows; recognised files past it are not listed.
inline constexpr std::size_t kMaxAccounts = 256;

// The client's program file and its default preferences file, both in the launcher's folder.
inline constexpr std::string_view kClientProgram = "quilm";
inline constexpr std::string_view kDefaultAccountFile = "QuilmCL.dat";
// The folder's files that may be accounts.
inline constexpr std::string_view kAccountPattern = "*.dat;*.qmd";

struct AccountRow {
  std::string file;      // bare file name
  std::string loginID;   // as stored (not trimmed); without one, the file's name less its extension
  std::string password;  // empty when none is stored
  // A protected password is stored but does not open for this user (another user's key, or a
  // key that is gone), and no older plain one stands in for it: the account's password is
  // unknown, not absent.
  bool passwordSealedAway = false;
  friend bool operator==(const AccountRow&, const AccountRow&) = default;
};

// The row for one file's bytes; nothing when the file is not an account (another header, or no
// log-in ID and a file name of nothing but its extension). `unprotect` opens the protected
// password.
std::optional<AccountRow> ReadAccount(std::string_view file, std::string_view bytes,
                                      const std::function<std::string(std::string_view)>& unprotect);

// A file's name without its extension ("name.QMD" gives "name").
std::string FileStem(std::string_view file);

// The text the list shows for a row: the log-in ID, and " (default)" for the client's default
// preferences file (its name in any letter case).
std::string AccountEntryText(const AccountRow& row);

// Every occurrence of `find` (compared in lower case) replaced; replacements are not searched
// again, and at most as many are made as `text` has characters.
std::string RepS(std::string_view text, std::string_view find, std::string_view replacement);

// A new account's name as typed, cleaned of the characters a file name must not carry: blanks,
// punctuation, the path characters and control characters. Trimmed first; "" for an answer that
// is blank.
std::string CleanAccountName(std::string_view typed);
// Its file name.
std::string NewAccountFile(std::string_view cleanName);

// Whether a cleaned name can name an account: it holds a letter or a digit. A name of nothing else
// would show as a blank entry, or start the client on a file whose name begins with a dot.
bool AccountNameUsable(std::string_view cleanName);
// The account already listed under `name` (its log-in ID, compared without regard to case and to
// surrounding blanks), or nothing.
const AccountRow* AccountNamed(std::string_view name, const std::vector<AccountRow>& rows);

// True when `file` is already the name of one of `files` (compared without regard to case).
bool FileNameTaken(std::string_view file, const std::vector<std::string>& files);

// The password gate's verdict for an answer to the password question.
enum class Gate { kAllowed, kRefused, kWrongPassword, kSealedAway };
// With no stored password the action is allowed without calling `ask`; a password that cannot be
// opened refuses it without asking (nothing could be compared). An empty answer refuses without a
// word; a different one (letter case counts) is a wrong password.
Gate PasswordGate(const AccountRow& row, const std::function<std::string()>& ask);

}  // namespace quilm
