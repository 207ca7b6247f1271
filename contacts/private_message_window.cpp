// The private-message window (PMEn): the send box and the conversation windows.
#include "contacts/private_message_window.h"

#include <algorithm>

#include "contacts/profile_viewer_window.h"
#include "core/clock.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "core/visible_text.h"
#include "markup/styles.h"
#include "markup/tags.h"
#include "platform/colors.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "protocol/private_messages.h"
#include "render/main_link.h"
#include "render/media.h"
#include "render/transcript.h"
#include "render/transcript_box.h"

namespace quilm {
namespace {

constexpr int kTypingMs = 7000;
constexpr int kTwips = 15;
// The compose box is as high as the main window's input line (360 twips).
constexpr int kComposeHeight = 24;

int Px(int twips) {
  return twips / kTwips;
}

std::string NotConnected() {
  return StyleCode(7) + "Not connected: the message was not sent." + StyleCode(0) + "\r\n";
}

}  // namespace

PMEnWindow::PMEnWindow(bool sendBox)
    : LBL([this](int) { return std::make_unique<Label>(*this); }),
      Users(*this),
      Clr(*this, "Clear"),
      Rmv(*this, "Remove"),
      Ign(*this, "Options"),
      STN(*this, "Send Typing Notify"),
      TXT(*this),
      MSG(*this),
      LMH(*this, "Leave me here!"),
      UCL(*this, "Use coloring"),
      AOT(*this, "Always On Top"),
      GO(*this, "Send"),
      Cncl(*this, "Close"),
      Tmr(this),
      TOM(*this, "Text"),
      TCP(TOM, "&Copy"),
      TST(TOM, "&Save transcript..."),
      TCA(TOM, "C&lear all"),
      SOM(*this, "Say"),
      SIS(SOM, "&Insert sound..."),
      PYU(SOM, "Post Quilm URL"),
      SSep(SOM, "-"),
      SCt(SOM, "C&ut"),
      SCP(SOM, "&Copy"),
      SPE(SOM, "&Paste"),
      SCA(SOM, "C&lear all"),
      PMM(*this, "Options"),
      mIg(PMM, "&Ignore user"),
      mVP(PMM, "View &Profile"),
      SFl(PMM, "Send &File..."),
      sendBox_(sendBox) {
  setCaption(kPMBaseCaption);
  Move(Left(), Top(), 5085, 2880);
  LBL.Add(0).setCaption("Send to:");
  // No wider than its text: the Options button beside it takes its clicks over its whole face.
  LBL[0].setWidth(735);
  LBL.Add(1).setCaption("Messages:");
  Label& typing = LBL.Add(2);
  typing.setFontBold(true);
  typing.setAutoSize(true);
  typing.setBackStyle(0);
  for (int i = 0; i < 3; ++i) LBL[i].setHeight(195);
  Users.setToolTipText("This stores the people you have PMed.");
  Users.Move(0, 0, 4590, 315);
  Clr.Move(0, 0, 660, 270);
  Rmv.Move(0, 0, 885, 270);
  Ign.Move(825, 0, 825, 285);
  GO.Move(0, 0, 1215, 390);
  GO.setFontBold(true);
  GO.setDefault(true);
  Cncl.Move(0, 0, 1215, 390);
  Cncl.setCancel(true);
  for (CheckBox* box : {&STN, &LMH, &UCL, &AOT}) box->setHeight(210);  // as high as their marks
  TXT.Move(195, 780, 4590, 900);
  TXT.setLocked(true);  // the conversation is read and selected, never typed into
  // From the name to the message: a Tab after the name must not take the message to "Clear",
  // where a typed space would empty the list of names.
  SetTabOrder({&Users, &MSG, &GO, &Cncl, &STN, &LMH, &UCL, &AOT, &Ign, &Clr, &Rmv, &TXT});
  UCL.setValue(1);
  Tmr.setInterval(kTypingMs);
  Tmr.setEnabled(false);

  onLoad = [this] { Form_Load(); };
  onResize = [this] { Form_Resize(); };
  onUnload = [this](int& cancel) { Form_Unload(cancel); };
  GO.onClick = [this] { GO_Click(); };
  MSG.onKeyPress = [this](int& key) { MSG_KeyPress(key); };
  MSG.onChange = [this] { MSG_Change(); };
  MSG.onGotFocus = [this] { TXT.setTag("0"); };
  MSG.onMouseDown = [this](int button, int, float, float) {
    if (button == kRightButton) {
      SOM_Click();
      PopupMenu(SOM);
    }
  };
  MSG.onMouseMove = [this](int, int, float, float) {
    Hint("Enter what you wish to PM " + Users.Text() + " with.");
  };
  Cncl.onClick = [this] { Cncl_Click(); };
  Cncl.onMouseMove = [this](int, int, float, float) { Hint("Click here to cancel your sending the PM."); };
  GO.onMouseMove = [this](int, int, float, float) {
    Hint("Click this to send the Private Message to the selected user.");
  };
  Clr.onClick = [this] { Clr_Click(); };
  Rmv.onClick = [this] { Rmv_Click(); };
  Ign.onClick = [this] { PopupMenu(PMM); };
  mIg.onClick = [this] { mIg_Click(); };
  mVP.onClick = [this] { mVP_Click(); };
  SFl.onClick = [this] { SFl_Click(); };
  AOT.onClick = [this] { AOT_Click(); };
  STN.onClick = [this] { STN_Click(); };
  LMH.onMouseMove = [this](int, int, float, float) {
    if (!sendBox_ && PMEn().IfLoaded() != this) PMEn()->LMH.setValue(LMH.Value());
    Hint("Select this box to leave this PM window up after messages have been sent.");
  };
  Users.onChange = [this] { Users_Change(); };
  Users.onGotFocus = [this] { Hint("This is a list of all the users you have ever PMed."); };
  LBL[2].onChange = [this] { LBL[2].Move(Width() - LBL[2].Width(), LBL[1].Top()); };
  Tmr.onTimer = [this] { Tmr_Timer(); };
  SOM.onClick = [this] { SOM_Click(); };
  SIS.onClick = [this] { SIS_Click(); };
  PYU.onClick = [this] { PYU_Click(); };
  SCt.onClick = [this] { SCt_Click(); };
  SCP.onClick = [this] { SCP_Click(); };
  SPE.onClick = [this] { SPE_Click(); };
  SCA.onClick = [this] { SCA_Click(); };
  TXT.onGotFocus = [this] { TXT.setTag("1"); };
  TXT.onLostFocus = [this] { TXT.setTag("0"); };
  TXT.onMouseMove = [this](int button, int shift, float x, float y) { TXT_MouseMove(button, shift, x, y); };
  TXT.onMouseDown = [this](int button, int shift, float x, float y) { TXT_MouseDown(button, shift, x, y); };
  TXT.onClick = [this] { TXT_Click(); };
  TXT.onChange = [this] { TXT_Change(); };
  TCP.onClick = [this] {
    ClipboardClear();
    ClipboardSetText(TXT.SelText());
  };
  TST.onClick = [this] { Tst_Click(); };
  TCA.onClick = [this] { TCA_Click(); };
}

void PMEnWindow::Form_Load() {
  const Settings& set = TheSettings();
  setTag("-1");
  TOM.setVisible(false);
  SOM.setVisible(false);
  PMM.setVisible(false);
  // The send box's list is the history itself; a conversation window keeps a copy.
  const std::vector<std::string> items =
      sendBox_ ? TheSession().PMHistory : HistoryCopy(TheSession().PMHistory);
  for (const std::string& item : items) Users.AddItem(item);
  // Towards the main window's right edge, half-way down the screen.
  Move(static_cast<int>((TheMainLink().MainRight() - Width()) / 1.1), ScreenHeight() / 2 - Height() / 2);
  baseCaption_ = Caption();
  LMH.setValue(Has(set.OptB, optB::kTwoWayPm) ? 1 : 0);
  if (!set.ListFontName.empty()) Users.setFontName(set.ListFontName);
  if (set.ListFontSize > 0) Users.setFontSize(set.ListFontSize);
  MSG.setText("");
  MSG.setSelFontSize(set.DefFontSize);
  MSG.setSelFontName(set.DefFontName);
  MSG.setTag("0");
  TXT.setText("");
  TXT.setTag("0");
  TXT.setSelFontSize(set.DefFontSize);
  TXT.setSelFontName(set.DefFontName);
  const long chat = set.ChatBackColor == 0 ? vbWhite : set.ChatBackColor;
  const long back = Has(set.OptC, optC::kSystemBackColor) ? vbWindowBackground : chat;
  TXT.setBackColor(back);
  MSG.setBackColor(back);
  TXT.setUndoLimit(0);
  TXT.setLazyLayout();
  STN.setValue(Has(set.OptC, optC::kTypingNotice) ? 1 : 0);
  Form_Resize();
}

void PMEnWindow::Form_Resize() {
  // Also while minimized: a window that opens minimized for a message and is restored later
  // must already show the message and the compose line.
  const int sw = Px(Width());
  const int sh = Px(Height());
  const int h = kComposeHeight;
  const int m = 5;
  auto at = [](Control& c, int left, int top) { c.Move(left * kTwips, top * kTwips); };
  at(LBL[0], 5, 3);
  at(Users, 5, Px(Clr.Height()));
  const int tw = std::max(sw - 2 * m, 20);
  Users.setWidth(tw * kTwips);
  Rmv.setLeft(Users.Left() + Users.Width() - Rmv.Width());
  Clr.setLeft(Rmv.Left() - Clr.Width());
  LBL[1].Move(LBL[0].Left(), Users.Top() + Users.Height());
  const int top = Px(LBL[1].Top() + LBL[1].Height());
  // Under the compose box: the buttons, and beside them the three check boxes stacked, the last
  // a little above the window's foot (on it, the window's frame cuts its mark).
  constexpr int kFoot = 3;
  const int below = std::max(Px(GO.Height()) + m, Px(LMH.Height() + UCL.Height() + AOT.Height()) + kFoot);
  const int th = std::max(sh - top - m - h - below, 10);
  TXT.Move(m * kTwips, top * kTwips, tw * kTwips, th * kTwips);
  if (!TXT.Text().empty()) {
    TXT.setVisible(true);
    MSG.Move(m * kTwips, (top + th + m) * kTwips, tw * kTwips, h * kTwips);
  } else {
    // With nothing to read yet the compose box takes the transcript's place.
    TXT.setVisible(false);
    MSG.Move(m * kTwips, top * kTwips, tw * kTwips, (m + th + h) * kTwips);
  }
  // Level with the label's foot, above the transcript.
  STN.Move(LBL[1].Left() + LBL[1].Width() + 10 * kTwips, LBL[1].Top() + LBL[1].Height() - STN.Height());
  Cncl.Move((m + tw) * kTwips - Cncl.Width(), MSG.Top() + MSG.Height() + m * kTwips);
  GO.Move(Cncl.Left() - GO.Width(), Cncl.Top());
  LMH.Move(m * kTwips, MSG.Top() + MSG.Height());
  UCL.Move(m * kTwips, LMH.Top() + LMH.Height());
  AOT.Move(m * kTwips, UCL.Top() + UCL.Height());
  // The boxes are as wide as their captions, which a fixed width would cut off.
  for (CheckBox* box : {&STN, &LMH, &UCL, &AOT}) box->setWidth(box->CaptionWidth());
  TXT.setRightMargin(std::max(TXT.Width() - 30 * kTwips, 0));
  LBL[2].Move(Width() - LBL[2].Width() - m * kTwips, LBL[1].Top());
}

void PMEnWindow::Form_Unload(int&) {
  Tmr.setEnabled(false);
  // "xpm" and the tag's number form: " 3" for a slot, "-1" for the send box (which frees nothing).
  const int n = static_cast<int>(CLng(Val(Tag())));
  TheMainLink().Command("xpm" + std::string(n >= 0 ? " " : "") + NumText(n));
}

void PMEnWindow::GO_Click() {
  const Settings& set = TheSettings();
  MSG.setTag("0");
  typing_.lastState = 0;
  typing_.lastTime = Timer();
  const std::string compose = MSG.Text();
  const ComposeCommand command = LocalCommand(compose);
  if (command == ComposeCommand::Save) {
    Tst_Click();
  } else if (command == ComposeCommand::Cls) {
    TCA_Click();
  } else {
    const std::string target = Users.Text();
    NoteTarget(TheSession().PMHistory, target);
    if (sendBox_) {
      Users.Clear();
      for (const std::string& item : TheSession().PMHistory) Users.AddItem(item);
      Users.setText(target);
    }
    // A message with nobody to send it to stays, with the window, until a name is given.
    if (!compose.empty() && Trim(target).empty()) {
      Users.SetFocus();
      return;
    }
    if (compose.empty()) {
      ResetCompose();
      if (LMH.Value() == 0) Unload();
      return;
    }
    MainLink& link = TheMainLink();
    // A message that cannot go stays in the compose box, and the window says why.
    if (!link.ChatOpen()) {
      ShowNotice(NotConnected());
      typing_.lastTime = 0.0;
      return;
    }
    // The target may be a sender's name from a received message: the door checks it on both
    // roads, and a message it refuses stays in the compose box.
    if (Has(set.OptB, optB::kTwoWayPm)) {
      std::string text = compose;
      if (UCL.Value() != 0) text = link.StyleOut(text);
      text = TagsToCodes(text, 0);
      if (!link.SendPacketWith(PMBody(TheSession().OwnID, target, text), "E", target)) return;
      ShowNotice(EchoLine(text));
    } else {
      if (!link.CommandWith(TellCommand(target, compose, UCL.Value() != 0), target)) return;
    }
  }
  ResetCompose();
  if (LMH.Value() == 0) Unload();
}

void PMEnWindow::ResetCompose() {
  MSG.setText("");
  MSG.setSelFontSize(TheSettings().DefFontSize);
  MSG.setSelFontName(TheSettings().DefFontName);
  typing_.lastTime = 0.0;
}

void PMEnWindow::MSG_KeyPress(int& keyAscii) {
  if (keyAscii != 13) return;
  keyAscii = 0;
  GO_Click();
}

void PMEnWindow::MSG_Change() {
  TXT.setTag("0");
  const int tag = static_cast<int>(CLng(Val(Tag())));
  typing_.lastState = MSG.Tag() == "1" ? 1 : 0;
  const std::optional<bool> state = TypingChange(typing_, tag, STN.Value() != 0, MSG.Text(), Timer());
  if (!state) return;
  MSG.setTag(*state ? "1" : "0");
  MainLink& link = TheMainLink();
  if (!link.ChatOpen() || !link.Admit(Users.Text())) return;
  link.WaitAck();
  link.SendPacketWith(TypingBody(TheSession().OwnID, Users.Text(), *state), "E", Users.Text());
}

void PMEnWindow::Cncl_Click() {
  TXT.setText("");
  Unload();
}

void PMEnWindow::Clr_Click() {
  Users.Clear();
  TheSession().PMHistory.clear();
}

void PMEnWindow::Rmv_Click() {
  const int index = Users.ListIndex();
  if (index < 0) return;
  // The history loses the name itself, wherever it stands there.
  RemoveTarget(TheSession().PMHistory, Users.List(index));
  Users.RemoveItem(index);
}

void PMEnWindow::mIg_Click() {
  const auto name = Trim(Users.Text());
  if (!name.empty()) TheMainLink().CommandWith("*/ignore add " + name, name);
}

void PMEnWindow::mVP_Click() {
  LookUpProfile(Users.Text());
}

void PMEnWindow::SFl_Click() {
  // The main window owns the transfer windows: it picks the file and makes the offer.
  const std::string partner = Trim(Users.Text());
  if (!partner.empty()) TheMainLink().CommandWith("SFL" + partner, partner);
}

void PMEnWindow::AOT_Click() {
  SetTopMost(AOT.Value() != 0);
}

void PMEnWindow::STN_Click() {
  if (!sendBox_ && PMEn().IfLoaded() != this) PMEn()->STN.setValue(STN.Value());
  long& word = TheSettings().OptC;
  word = STN.Value() != 0 ? (word | optC::kTypingNotice) : (word & ~optC::kTypingNotice);
}

void PMEnWindow::Users_Change() {
  const std::string target = Users.Text();
  // The partner as he is: a soft hyphen must not let "b-ob" pass for "bob" in the title.
  setCaption(Trim(target).empty() ? baseCaption_ : baseCaption_ + " - " + VisibleText(target));
}

void PMEnWindow::Tmr_Timer() {
  LBL[2].setCaption("");
  Tmr.setEnabled(false);
}

void PMEnWindow::ShowTyping(bool typing) {
  Tmr.setEnabled(false);
  LBL[2].setCaption(typing ? kUserIsTyping : "");
  if (typing) Tmr.setEnabled(true);
}

void PMEnWindow::ShowIncoming(const std::string& line) {
  ShowNotice(line);
  Tmr.setEnabled(false);
  LBL[2].setCaption("");
}

void PMEnWindow::ShowNotice(const std::string& text) {
  if (RichTextBox* scratch = TheMainLink().ScratchBox())
    Render(text, *scratch, TXT);
  else
    Render(text, TXT, TXT);
}

void PMEnWindow::SOM_Click() {
  const bool selected = !MSG.SelText().empty();
  SCt.setEnabled(selected);
  SCP.setEnabled(selected);
  SCA.setEnabled(!MSG.Text().empty());
  SPE.setEnabled(ClipboardHasText());
}

namespace {

std::function<std::string(Form&)>& SoundPicker() {
  static std::function<std::string(Form&)> picker;
  return picker;
}

}  // namespace

void SetSoundPicker(std::function<std::string(Form& owner)> picker) {
  SoundPicker() = std::move(picker);
}

void PMEnWindow::SIS_Click() {
  const std::string name = SoundPicker() ? SoundPicker()(*this) : std::string();
  // This window's tags always use the word "snd", whatever the user's own tag word is.
  if (!name.empty()) MSG.setSelText("<snd=" + name + ">(" + name + ")");
}

void PMEnWindow::PYU_Click() {
  const std::string target = WireTarget(Users.Text());
  TheMainLink().CommandWith("*\x01/tell " + target + " \x1B[32m\x1B[1mQuilm\x1B[x1m\x1B[30m URL:  " +
                                TheSettings().HomeURL + "Quilm/",
                            target);
}

void PMEnWindow::SCt_Click() {
  ClipboardClear();
  ClipboardSetText(MSG.SelText());
  MSG.setSelText("");
}

void PMEnWindow::SCP_Click() {
  ClipboardClear();
  ClipboardSetText(MSG.SelText());
}

void PMEnWindow::SPE_Click() {
  MSG.setSelText(ClipboardGetText());
}

void PMEnWindow::SCA_Click() {
  MSG.setText("");
  MSG.setSelFontSize(TheSettings().DefFontSize);
  MSG.setSelFontName(TheSettings().DefFontName);
}

void PMEnWindow::TXT_MouseMove(int, int, float x, float y) {
  // The link under the mouse is the shared one, so that the main window's link menu acts on it.
  std::string& url = TheSession().MouseURL;
  url.clear();
  long end = 0;
  const std::string word = WordAt(TXT, x, y, end);
  const int p = FindURL(word, 0);
  if (p > 0) url = Mid(word, p);
  Hint(url.empty() ? "This is your PM conversation." : "Click to go to '" + url + "'...");
}

void PMEnWindow::TXT_MouseDown(int button, int, float x, float y) {
  if (button == kRightButton) {
    long end = 0;
    const std::string word = WordAt(TXT, x, y, end);
    TheSession().CurUser = word;
    // The partner's name is the one name this transcript shows: it offers the user menu.
    if (!word.empty() && EqualsCI(word, Trim(Users.Text()))) {
      TheMainLink().Command("UOM");
      return;
    }
  }
  TXT.setTag("2");
  if (button != kRightButton) return;
  if (TheSession().MouseURL.empty())
    PopupMenu(TOM);
  else
    TheMainLink().ShowLinkMenu();
}

void PMEnWindow::TXT_Click() {
  const std::string& url = TheSession().MouseURL;
  if (!url.empty() && url[0] != '\0') OpenURL(url);
}

void PMEnWindow::TXT_Change() {
  TrimTX(TXT, TheSettings().TrnSize);
  Form_Resize();
}

void PMEnWindow::Tst_Click() {
  const int answer =
      MsgBox("Do you want to save the transcript in Rich Text Format (RTF)? If 'No' then in plain text.",
             vbYesNoCancel + vbQuestion, "Save transcript.");
  if (answer == vbCancel) return;
  const bool rtf = answer == vbYes;
  const std::string ext = rtf ? "RTF" : "TXT";
  FileChoice choice;
  choice.title = "Save transcript.";
  choice.fileName = "QuilmPM." + ext;
  choice.purpose = "transcript";
  std::string path = ChooseSaveFile(choice, this);
  if (path.empty()) return;
  if (InStr(Right(path, 4), ".") == 0) path += "." + ext;
  if (!TXT.SaveFile(path, rtf ? rtfRTF : rtfText)) MsgBox("Error: I had a problen saving the file.");
}

void PMEnWindow::TCA_Click() {
  TXT.setText("");
}

void PMEnWindow::Hint(const std::string& text) {
  TheMainLink().SetStatusText(text);
}

FormHolder<PMEnWindow>& PMEn() {
  static FormHolder<PMEnWindow> holder([] { return std::make_unique<PMEnWindow>(true); });
  return holder;
}

}  // namespace quilm
