// The web side's buddy-list page and the shapes of its replies.
#include <gtest/gtest.h>

#include "loopback/web_account.h"

namespace quilm::loopback {
namespace {

// Entries without a slash go to Friends and "Work/carl" puts carl in Work; groups and names keep
// the order given (zed before amy), and the identities line is the id followed by each alias.
TEST(LoopbackWebAccount, BuddyListPageHasGroupsIgnoreListAndIdentities) {
  Account a;
  a.id = "demo";
  a.aliases = {"Demo_Two"};
  a.buddies = {"zed", "Work/carl", "amy", "Work/dora"};
  a.ignored = {"troll", "spam"};
  EXPECT_EQ(BuddyListBody(a),
            "OK\nBEGIN BUDDYLIST\nFriends:zed,amy\nWork:carl,dora\nEND BUDDYLIST\nBEGIN IGNORELIST\n"
            "Ignored:troll,spam\nEND IGNORELIST\nBEGIN IDENTITIES\ndemo,Demo_Two\nEND IDENTITIES\n");
  // With the lists emptied, the three BEGIN/END pairs still appear and the identities section
  // still holds the id alone.
  a.buddies.clear();
  a.ignored.clear();
  a.aliases.clear();
  EXPECT_EQ(BuddyListBody(a),
            "OK\nBEGIN BUDDYLIST\nEND BUDDYLIST\nBEGIN IGNORELIST\nEND IGNORELIST\nBEGIN IDENTITIES\ndemo\n"
            "END IDENTITIES\n");
}

TEST(LoopbackWebAccount, ReplyPieces) {
  const struct {
    std::vector<size_t> cuts;
    std::optional<size_t> closeAfter;
    std::vector<std::string> pieces;
  } cases[] = {{{}, std::nullopt, {"abcdef"}},
               {{2, 4}, std::nullopt, {"ab", "cd", "ef"}},
               {{4, 2, 2, 0, 6, 99}, std::nullopt, {"ab", "cd", "ef"}},  // sorted; repeats and ends dropped
               {{2, 4}, 3, {"ab", "c"}},
               {{}, 0, {""}},
               {{5}, 10, {"abcde", "f"}}};
  // closeAfter ends the reply after that many bytes. Cuts 2,4 with closeAfter 3 give "ab","c", a
  // closeAfter of zero still leaves one empty piece, and 10 past six bytes changes nothing.
  for (const auto& c : cases) {
    WebReplyShape shape;
    shape.cuts = c.cuts;
    shape.closeAfter = c.closeAfter;
    EXPECT_EQ(shape.Pieces("abcdef"), c.pieces);
  }
}

}  // namespace
}  // namespace quilm::loopback
