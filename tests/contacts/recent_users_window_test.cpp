/*
 * Checks the recent-users window through its fixture. The Tal and Joi boxes load from bits 0x80
 * and 0x100 of TheSettings().OptD and write them back as they change. AddRecent fills the Usr list
 * newest first. Closing the window only hides it, and a right click acts on the selected row.
 */
#include "tests/contacts/people_fixture.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

class RecentUsers : public PeopleTest {
 protected:
  // Copies the Usr rows in display order, so a whole list can be compared at once.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < RecentU()->Usr.ListCount(); ++i) rows.push_back(RecentU()->Usr.List(i));
    return rows;
  }
};

TEST_F(RecentUsers, CatchBoxesMirrorTheOptionBits) {
  struct Case {
    long optD;
    int tal, joi;
  };
  // Bit 0x80 checks Tal, and bit 0x100 unchecks Joi, so Joi reads the other way round. For 0x181,
  // Tal is checked, Joi is unchecked and bit 0x1 is left alone.
  for (const Case c : {Case{0, vbUnchecked, vbChecked}, Case{0x80, vbChecked, vbChecked},
                       Case{0x100, vbUnchecked, vbUnchecked}, Case{0x180 | 0x1, vbChecked, vbUnchecked}}) {
    TheSettings().OptD = c.optD;
    RecentU()->LoadCatchBoxes();
    EXPECT_EQ(RecentU()->Tal.Value(), c.tal) << c.optD;
    EXPECT_EQ(RecentU()->Joi.Value(), c.joi) << c.optD;
    EXPECT_EQ(TheSettings().OptD, c.optD) << "loading writes the same bits back";
  }
  RecentUWindow& w = *RecentU();
  // Each setValue writes its bit straight into OptD, with no separate save step.
  w.Joi.setValue(vbChecked);
  EXPECT_EQ(TheSettings().OptD & 0x100, 0);
  w.Joi.setValue(vbUnchecked);
  EXPECT_EQ(TheSettings().OptD & 0x100, 0x100);
  w.Tal.setValue(vbUnchecked);
  EXPECT_EQ(TheSettings().OptD & 0x80, 0);
  EXPECT_EQ(TheSettings().OptD & 0x1, 0x1) << "other bits stay";
}

TEST_F(RecentUsers, FillsNewestFirstAndKeepsTwenty) {
  TheSession().OwnID = "me";
  RecentUWindow& w = *RecentU();
  w.Tal.setValue(vbChecked);
  // The 25 talkers keep user25 down to user6. Own ID "me", the empty private sender and the
  // emotion add nothing. "joiner" then pushes user6 out, so the last row is user7.
  for (int i = 1; i <= 25; ++i) w.AddRecent(RecentEvent::kTalk, "user" + std::to_string(i));
  w.AddRecent(RecentEvent::kTalk, "me");
  w.AddRecent(RecentEvent::kPrivate, "");
  w.AddRecent(RecentEvent::kEmotion, "dancer");
  w.AddRecent(RecentEvent::kJoin, "joiner");
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[0], "joiner");
  EXPECT_EQ(rows[1], "user25");
  EXPECT_EQ(rows[19], "user7");

  // Both boxes cleared: nothing more comes in, nothing goes.
  w.Tal.setValue(vbUnchecked);
  w.Joi.setValue(vbUnchecked);
  // With both boxes cleared, neither a talk nor a join is caught.
  w.AddRecent(RecentEvent::kTalk, "late");
  w.AddRecent(RecentEvent::kJoin, "late");
  EXPECT_EQ(Rows(), rows);

  // The close box hides the window; the list is there when it is shown again.
  w.Show();
  EXPECT_FALSE(RecentU().Unload(vbFormControlMenu));
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(Rows(), rows);
}

TEST_F(RecentUsers, RightClickActsOnTheSelectedEntry) {
  RecentUWindow& w = *RecentU();
  // Joins go in newest first, so the rows read cy, bob, ann: row 1 is bob and row 2 is ann.
  for (const char* name : {"ann", "bob", "cy"}) w.AddRecent(RecentEvent::kJoin, name);
  w.Show();
  // A left click only selects the row and sends nothing.
  ClickItem(w.Usr, 1);
  EXPECT_TRUE(Calls().empty());
  // A right click over another row still means the selected one.
  ClickItem(w.Usr, 2, Qt::RightButton);
  EXPECT_EQ(Calls(), std::vector<std::string>{"command UOM"});
  EXPECT_EQ(TheSession().CurUser, "bob");
}

}  // namespace
}  // namespace quilm::test
