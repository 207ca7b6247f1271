// The room user list Users (entry 0 is the user himself, the others in alphabetical order), the
// look of its entries, and the user menu UOM popped up over it, whose items act on the picked
// user CurUser by handing typed commands to the input processor.
#include "core/clock.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/status_icons.h"
#include "core/strings.h"
#include "mainwin/quilm.h"
#include "mainwin/rules/transcript_panel.h"
#include "platform/prompts.h"
#include "render/main_link.h"
#include "render/transcript.h"

namespace quilm {

namespace {

// Names in the user list came from the server: one goes into a typed command only through the
// door for received values.
bool Typeable(const std::string& name) {
  return TheMainLink().Admit(name);
}

}  // namespace

void Quilm::WireUserList() {
  const Session& s = TheSession();
  Users.setDefIcon(static_cast<std::int16_t>(StatusIcon(kAvatarDefault)));
  // Row 0, the user himself, stays first; the others are kept in alphabetical order.
  Users.setSorted(true);
  Users.setSortTop(1);
  Users.setFontName("Arial");
  Users.setFontSize(9.75);
  // The icon column: 24 pixels when there are pictures to show, 1 when there are none.
  Users.setXIndent(s.AvatarCount > 0 || !TheSettings().AvatarTag.empty() ? 24 : 1);
  UOM.setVisible(false);

  Users.onMouseDown = [this](int row, int button, int shift, float x, float y) {
    Users_MouseDown(row, button, shift, x, y);
  };
  Users.onIconClick = [this](int row) { Users_IconClick(row); };
  UOM.onClick = [this] { UOM_Click(); };
  UEM.onClick = [this] { UEM_Click(); };
  UFU.onClick = [this] { UFU_Click(); };
  UHU.onClick = [this] { UHU_Click(); };
  UIM.onClick = [this] { UIM_Click(); };
  USW.onClick = [this] { USW_Click(); };
  UPM.onClick = [this] { UPM_Click(); };
  USF.onClick = [this] { USF_Click(); };
  Users.onMouseMove = [this](int row, int button, int shift, float x, float y) {
    Users_MouseMove(row, button, shift, x, y);
  };
  Users.onDblClick = [this] { Users_DblClick(); };
  Users.onTextClick = [this](int row) { Users_TextClick(row); };
}

// ---------------------------------------------------------------------------------------------
// Entries and their look

RosterTexts Quilm::Entries() const {
  RosterTexts entries;
  for (int i = 0; i < Users.ListCount(); ++i) entries.push_back(Users.List(i));
  return entries;
}

void Quilm::EnsureInList(const std::string& user) {
  // Asked for every line a user says: the entries are read where they are, not copied.
  for (int i = 0; i < Users.ListCount(); ++i)
    if (Users.ListView(i) == user) return;
  Users.AddItem(user);
  Users.setItemTag(Users.NewIndex(), ActivityStamp());
}

bool Quilm::VUser(const std::string& user) const {
  return quilm::VUser(Entries(), user);
}

std::int16_t Quilm::UserLinC(const std::string& user, const std::string& line, int mode) {
  return counts_.UserLinC(user, line, mode);
}

void Quilm::LookInRoom() {
  const Session& s = TheSession();
  AddChat(RoomGreeting(s.RoomName, s.RoomTopic, Entries()));
  TheSession().LastSendTime = Timer();
  ArmTmr();
}

void Quilm::SetEntryLook(int row, const EntryMark& look) {
  if (look.strike) Users.setItemFontStrikethru(row, *look.strike);
  if (look.bold) Users.setItemFontBold(row, *look.bold);
  if (look.italic) Users.setItemFontItalic(row, *look.italic);
  if (look.underline) Users.setItemFontUnderline(row, *look.underline);
  if (look.icon.kind == IconChoice::Index)
    Users.setItemIcon(row, static_cast<std::int16_t>(look.icon.index));
  else if (look.icon.kind == IconChoice::Default)
    Users.setItemIcon(row, Users.DefIcon());
}

void Quilm::ApplyMark(const std::string& name, const EntryMark& mark) {
  if (!mark.apply || name.empty()) return;
  bool restored = false;
  if (mark.restore && hidden_.Take(name) && !VUser(name)) {
    Users.AddItem(name);
    Users.setItemTag(Users.NewIndex(), ActivityStamp());
    restored = true;
  }
  if (mark.removeFirst) {
    for (int i = 0; i < Users.ListCount(); ++i) {
      if (EqualsCI(Users.List(i), name)) {
        Users.RemoveItem(i);
        hidden_.Hide(name);
        break;
      }
    }
    return;
  }
  for (int i = 0; i < Users.ListCount(); ++i)
    if (EqualsCI(Users.List(i), name)) SetEntryLook(i, mark);
  // A user back in the list gets the look a user entering the room would get.
  if (restored) {
    ApplyMark(name, HiLite(name, NameListOp::Remark).mark);
    const std::string& followed = TheSession().FollowedUser;
    if (!followed.empty() && EqualsCI(name, followed)) {
      EntryMark follow;
      follow.apply = true;
      follow.underline = true;
      follow.icon = IconChoice::At(StatusIcon(kAvatarFollowed));
      ApplyMark(name, follow);
    }
  }
}

void Quilm::RemarkIgnored() {
  std::vector<std::string> names;
  for (int i = 1; i < Users.ListCount(); ++i)
    if (Users.ItemFontStrikethru(i)) names.push_back(Users.List(i));
  // The users left out of the list are in the room still: the re-mark brings them back.
  for (const std::string& name : hidden_.Names()) names.push_back(name);
  for (const std::string& name : names) ApplyMark(name, IgnoreU(name, NameListOp::Remark).mark);
}

// ---------------------------------------------------------------------------------------------
// Clicks and the user menu

void Quilm::Users_MouseDown(int, int button, int, float, float) {
  if (button != kLeftButton && button != kRightButton) return;
  Session& s = TheSession();
  if (Users.ListIndex() >= 0) s.CurUser = Users.List(Users.ListIndex());
  if (button != kRightButton) return;
  if (Trim(s.CurUser) == s.OwnID) {
    PopupMenu(mnAw);
    return;
  }
  UOM_Click();
  PopupMenu(UOM);
}

void Quilm::Users_IconClick(int row) {
  if (row < 0 || row >= Users.ListCount()) return;
  if (row == 0) {
    ShowWindowNamed("Avatars", vbModal);
    SetMyA();
    return;
  }
  Session& s = TheSession();
  s.CurUser = Users.List(row);
  if (!Typeable(s.CurUser)) return;
  if (IsIgnored(s.CurUser)) {
    ProcInput("/ignore remove " + s.CurUser);
    return;
  }
  if (Has(TheSettings().OptD, optD::kRemoveIgnored) &&
      MsgBox(
          "You are in 'remove ignored users from list' mode, this is an accident precaution, is ignoring & "
          "removing " +
              s.CurUser + " ok?",
          vbOKCancel, "Ignore") != vbOK)
    return;
  ProcInput("/ignore add " + s.CurUser);
}

void Quilm::UOM_Click() {
  const Session& s = TheSession();
  UserMenuInput in;
  in.user = s.CurUser;
  in.emotion = s.CurEmotion;
  in.followed = s.FollowedUser;
  in.ignoreList = TheSettings().IgnoreList;
  in.highlighted = IsHighlighted(s.CurUser);
  const auto model = UserMenu(in);
  Menu* items[kUserMenuItems] = {&UPM, &UVP, &UEM, &UFU, &UHU, &UIM, &USW, &USF, &UBA};
  for (int i = 0; i < kUserMenuItems; ++i) {
    const MenuItemState& m = model[static_cast<size_t>(i)];
    items[i]->setCaption(m.caption);
    items[i]->setEnabled(m.enabled);
    items[i]->setChecked(m.checked);
    items[i]->setVisible(m.visible);
  }
}

void Quilm::UPM_Click() {
  PMU.Click();
}

void Quilm::USF_Click() {
  // The offer is a packet to the user: his name passes the door first.
  if (!Typeable(TheSession().CurUser)) return;
  OfferFile(TheSession().CurUser);
}

void Quilm::UIU_Click() {
  const std::string answer =
      Trim(InputBox("Who do you wish to invite to " + TheSession().RoomName + "?", "", TheSession().CurUser));
  if (answer.empty() || !Typeable(answer)) return;
  ProcInput("/invite " + answer);
}

void Quilm::Users_DblClick() {
  if (Users.ListIndex() == 0) {
    ShowWindowNamed("Opts", vbModal);
    return;
  }
  if ((TheSettings().OptA & optA::kOneClickPm) == 0) PMU.Click();
}

void Quilm::Users_TextClick(int) {
  if ((TheSettings().OptA & optA::kOneClickPm) != 0) PMU.Click();
}

void Quilm::Users_MouseMove(int row, int, int, float x, float) {
  std::vector<std::string> names = Entries();
  long idle = 0;
  if (row >= 0 && row < Users.ListCount())
    idle = CLng(Interval(static_cast<double>(Users.ItemTag(row)), Timer()));
  const UserListTips tips =
      UserTips(names, row, Users.ListIndex(), x < static_cast<float>(Users.XIndent()), idle);
  if (!tips.status.empty()) ST.setCaption(tips.status);
  Users.setToolTipText(tips.listTip);
  Users.setToolTip(tips.rowTip);
}

void Quilm::UEM_Click() {
  if (!Typeable(TheSession().CurEmotion) || !Typeable(TheSession().CurUser)) return;
  ProcInput("/" + TheSession().CurEmotion + " " + TheSession().CurUser);
}

void Quilm::UFU_Click() {
  const Session& s = TheSession();
  if (!Typeable(s.CurUser)) return;
  ProcInput(EqualsCI(s.CurUser, s.FollowedUser) ? std::string("/stopfollow") : "/follow " + s.CurUser);
}

void Quilm::UHU_Click() {
  if (!Typeable(TheSession().CurUser)) return;
  ProcInput((UHU.Checked() ? "/highlight remove " : "/highlight add ") + TheSession().CurUser);
}

void Quilm::UIM_Click() {
  if (!Typeable(TheSession().CurUser)) return;
  ProcInput((UIM.Checked() ? "/ignore remove " : "/Ignore add ") + TheSession().CurUser);
}

void Quilm::USW_Click() {
  if (!Typeable(TheSession().CurUser)) return;
  ProcInput("/surf " + TheSession().CurUser);
}

}  // namespace quilm
