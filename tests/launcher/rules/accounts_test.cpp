// The launcher's rules: which files are accounts and what they hold, the cleaning of a new
// name, the replacement routine and the password gate.
#include <gtest/gtest.h>

#include "launcher/rules/accounts.h"
#include "mainwin/rules/prefs_file.h"
#include "markup/text_utils.h"

namespace quilm {
namespace {

// A file as the client writes it, with the password in its protected field.
std::string ClientFile(const std::string& id, const std::string& sealedPass) {
  PrefsRecord r;
  r.ownID = id;
  r.sealedPass = sealedPass;
  return WritePrefs(r);
}

// An older file that ends after the plain password of field 7.
std::string OlderFile(const std::string& id, const std::string& pass) {
  std::string b(kPrefsHeader);
  b.append(8, '\0');
  b += static_cast<char>(id.size()) + Inv(id);
  b += static_cast<char>(pass.size()) + Inv(pass);
  return b;
}

// Opens only blobs made by "seal:" + text, as the platform's protection would its own.
std::string Unseal(std::string_view blob) {
  return blob.substr(0, 5) == "seal:" ? std::string(blob.substr(5)) : std::string();
}

TEST(LauncherAccounts, WhichFilesAreListedAndWhatTheyHold) {
  std::string oneByteOff = ClientFile("alice", "");
  oneByteOff[10] ^= 1;
  struct Case {
    std::string name, file, bytes;
    std::optional<AccountRow> row;
    std::string shown;
  };
  const Case cases[] = {
      {"client file", "alice.QMD", ClientFile("alice", "seal:pw"), AccountRow{"alice.QMD", "alice", "pw"},
       "alice"},
      {"no password", "bob.qmd", ClientFile("bob", ""), AccountRow{"bob.qmd", "bob", ""}, "bob"},
      {"older file", "old.dat", OlderFile("olduser", "secret"), AccountRow{"old.dat", "olduser", "secret"},
       "olduser"},
      // A protected field that does not open (another user's key) leaves the older field, and
      // the row knows that a password is stored all the same.
      {"foreign seal", "f.qmd", ClientFile("f", "other"), AccountRow{"f.qmd", "f", "", true}, "f"},
      {"default, any case", "quilmCL.DAT", ClientFile("me", ""), AccountRow{"quilmCL.DAT", "me", ""},
       "me (default)"},
      {"leading blank kept", "x.qmd", ClientFile(" spaced", ""), AccountRow{"x.qmd", " spaced", ""},
       " spaced"},
      // Saved by a client that never logged on: listed under the file's name.
      {"blank ID", "b.qmd", ClientFile("   ", ""), AccountRow{"b.qmd", "b", ""}, "b"},
      {"no ID", "my.name.QMD", ClientFile("", ""), AccountRow{"my.name.QMD", "my.name", ""}, "my.name"},
      {"no ID, default", "QuilmCL.dat", ClientFile("", ""), AccountRow{"QuilmCL.dat", "QuilmCL", ""},
       "QuilmCL (default)"},
      {"no ID, no name", ".qmd", ClientFile("", ""), std::nullopt, ""},
      {"no ID, blank name", "  .dat", ClientFile("", ""), std::nullopt, ""},
      {"header differs", "h.qmd", oneByteOff, std::nullopt, ""},
      {"short file", "s.qmd", std::string(kPrefsHeader.substr(0, 45)), std::nullopt, ""},
      {"empty file", "e.qmd", "", std::nullopt, ""},
      // All a device like /dev/zero could give before the reader's cap stops it.
      {"device bytes", "zero.dat", std::string(16 << 20, '\0'), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const auto row = ReadAccount(c.file, c.bytes, Unseal);
    EXPECT_EQ(row, c.row) << c.name;
    if (row) {
      EXPECT_EQ(AccountEntryText(*row), c.shown) << c.name;
    }
  }
}

TEST(LauncherAccounts, ReplaceIgnoresCaseAndNeverSearchesWhatItInserted) {
  struct Case {
    std::string text, find, replacement, result;
  };
  const Case cases[] = {
      {"Hello hello", "HELLO", "bye", "bye bye"},
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"abc", "", "x", "abc"},
      {"abc", "abcd", "x", "abc"},
      {"ABab", "ab", "", ""},
      {"xAx", "a", "b", "xbx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepS(c.text, c.find, c.replacement), c.result) << c.text << "/" << c.find;
}

TEST(LauncherAccounts, ANewNameLosesBlanksPunctuationAndPathCharacters) {
  struct Case {
    std::string typed, name;
  };
  const Case cases[] = {
      {"  my.name!  ", "myname"},
      {"???", ""},
      {"../../etc/passwd", "etcpasswd"},
      {"a\\b:c;d'e\"f,g h", "abcdefgh"},
      {"keep-this_one~2", "keep-this_one~2"},
      {"!@#$%^&*()+{}|:<>?`=[]\\;',./\" x", "x"},
      // Pasted control characters, and the code page's bytes that stand for them.
      {"a\x01"
       "b\x07"
       "c\td\x7F"
       "e\x81\x8D\x8F\x90\x9D"
       "f",
       "abcdef"},
      {"\x01\x02", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanAccountName(c.typed), c.name) << c.typed;
  }
  EXPECT_EQ(NewAccountFile("myname"), "myname.QMD");
  EXPECT_EQ(NewAccountFile(""), ".QMD");
  for (const char* usable : {"a", "7", "-x-", "\xE9", "\xDF", "\x8A"})
    EXPECT_TRUE(AccountNameUsable(usable)) << usable;
  for (const char* unusable : {"", "-", "_~", "\xA9\xB0"})
    EXPECT_FALSE(AccountNameUsable(unusable)) << unusable;
  const std::vector<AccountRow> rows = {{"a.dat", " Alice", ""}, {"b.dat", "bob", ""}};
  EXPECT_EQ(AccountNamed("ALICE", rows), &rows[0]);
  EXPECT_EQ(AccountNamed("carol", rows), nullptr);
  EXPECT_TRUE(FileNameTaken("Alice.QMD", {"bob.dat", "alice.qmd"}));
  EXPECT_FALSE(FileNameTaken("alice2.QMD", {"bob.dat", "alice.qmd"}));
}

TEST(LauncherAccounts, ThePasswordGate) {
  struct Case {
    std::string stored, answer;
    Gate gate;
    bool asked;
    bool sealedAway = false;
  };
  const Case cases[] = {
      {"", "anything", Gate::kAllowed, false},   {"pw", "pw", Gate::kAllowed, true},
      {"pw", "", Gate::kRefused, true},          {"pw", "PW", Gate::kWrongPassword, true},
      {"pw", "pw ", Gate::kWrongPassword, true}, {"", "", Gate::kSealedAway, false, true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    EXPECT_EQ(PasswordGate(AccountRow{"a.qmd", "a", c.stored, c.sealedAway},
                           [&] {
                             asked = true;
                             return c.answer;
                           }),
              c.gate)
        << c.stored << "/" << c.answer;
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
}  // namespace quilm
