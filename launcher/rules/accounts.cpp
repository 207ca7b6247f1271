#include "launcher/rules/accounts.h"

#include "core/strings.h"
#include "mainwin/rules/prefs_file.h"

namespace quilm {

std::optional<AccountRow> ReadAccount(std::string_view file, std::string_view bytes,
                                      const std::function<std::string(std::string_view)>& unprotect) {
  const AccountFields fields = ReadAccountFields(bytes);
  if (!fields.isAccountFile) return std::nullopt;
  // A client closed before it first logged on saved no chat ID: the account is still one the
  // user made (New took its file's name from the name typed), so it keeps that name, and can be
  // launched, removed and told apart from a new one of the same name.
  std::string id = Trim(fields.ownID).empty() ? FileStem(file) : fields.ownID;
  if (Trim(id).empty()) return std::nullopt;
  std::string password = StoredSecret(fields.sealedPass, fields.legacyPass, unprotect);
  const bool sealedAway = password.empty() && !fields.sealedPass.empty();
  return AccountRow{std::string(file), std::move(id), std::move(password), sealedAway};
}

std::string FileStem(std::string_view file) {
  const size_t dot = file.rfind('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string AccountEntryText(const AccountRow& row) {
  return row.loginID + (UCase(row.file) == UCase(kDefaultAccountFile) ? " (default)" : "");
}

std::string RepS(std::string_view text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return std::string(text);
  // The text behind a replacement is the original's own, so one pass over the original finds
  // what searching the result from behind each inserted text would.
  const std::string lower = LCase(text);
  const std::string lowerFind = LCase(find);
  std::string out;
  size_t from = 0;
  size_t made = 0;
  while (made < text.size()) {
    const size_t at = lower.find(lowerFind, from);
    if (at == std::string::npos) break;
    out.append(text.substr(from, at - from)).append(replacement);
    from = at + find.size();
    ++made;
  }
  out.append(text.substr(from));
  return out;
}

std::string CleanAccountName(std::string_view typed) {
  static constexpr std::string_view kDropped = " !@#$%^&*()+{}|:<>?`=[]\\;',./\"";
  static_assert(kDropped.size() == 30);
  std::string name = Trim(typed);
  for (const char c : kDropped) name = RepS(name, std::string_view(&c, 1), "");
  // Control characters pasted with a name are invisible in the list and would end up in the file's
  // name: they go too (the code page's undefined bytes stand for control characters as well).
  std::erase_if(name, [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
  });
  return name;
}

std::string NewAccountFile(std::string_view cleanName) {
  return std::string(cleanName) + ".QMD";
}

bool AccountNameUsable(std::string_view cleanName) {
  for (const char ch : cleanName) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || LowerByte(c) != UpperByte(c)) return true;
    // The code page's letters that have no other case: f with hook, the ordinal indicators, sharp s.
    if (c == 0x83 || c == 0xAA || c == 0xBA || c == 0xDF) return true;
  }
  return false;
}

const AccountRow* AccountNamed(std::string_view name, const std::vector<AccountRow>& rows) {
  for (const AccountRow& row : rows)
    if (EqualsCI(Trim(row.loginID), Trim(name))) return &row;
  return nullptr;
}

bool FileNameTaken(std::string_view file, const std::vector<std::string>& files) {
  const std::string key = UCase(file);
  for (const std::string& f : files)
    if (UCase(f) == key) return true;
  return false;
}

Gate PasswordGate(const AccountRow& row, const std::function<std::string()>& ask) {
  if (row.passwordSealedAway) return Gate::kSealedAway;
  if (row.password.empty()) return Gate::kAllowed;
  const std::string answer = ask();
  if (answer.empty()) return Gate::kRefused;
  return answer == row.password ? Gate::kAllowed : Gate::kWrongPassword;
}

}  // namespace quilm
