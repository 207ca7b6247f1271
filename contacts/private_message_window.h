#pragma once
// The private-message window PMEn in its two roles: the send box (the default instance, Tag
// "-1", whose target list is the history itself) and the conversation windows of the pool
// (Tag = slot number once the packet dispatcher took the slot). Sending, the target history and
// the typing notice live here too; the pure rules are in contacts/rules/pm_rules.h.
#include <functional>
#include <string>

#include "contacts/rules/pm_rules.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/timer.h"

namespace quilm {

inline constexpr const char* kPMBaseCaption = "Send a Private Message:";
inline constexpr const char* kUserIsTyping = "User is Typing";

class PMEnWindow : public Form {
 public:
  // `sendBox` marks the default instance, whose target list is the history itself.
  explicit PMEnWindow(bool sendBox = false);

  ControlArray<Label> LBL;  // 0 "Send to:", 1 "Messages:", 2 the typing label
  ComboBox Users;           // the target; its items are the history (or a copy)
  CommandButton Clr;
  CommandButton Rmv;
  CommandButton Ign;
  CheckBox STN;  // "Send Typing Notify"
  RichTextBox TXT;
  RichTextBox MSG;
  CheckBox LMH;  // "Leave me here!"
  CheckBox UCL;  // "Use coloring"
  CheckBox AOT;  // "Always On Top"
  CommandButton GO;
  CommandButton Cncl;
  class Timer Tmr;  // 7 seconds: clears the typing label
  Menu TOM;         // transcript menu
  Menu TCP, TST, TCA;
  Menu SOM;  // compose menu
  Menu SIS;  // "&Insert sound..."
  Menu PYU, SSep, SCt, SCP, SPE, SCA;
  Menu PMM;  // "Options"
  Menu mIg;
  Menu mVP;
  Menu SFl;  // "Send &File...": offers a file to the partner

  bool IsSendBox() const { return sendBox_; }

  void Form_Load();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void GO_Click();
  void MSG_KeyPress(int& keyAscii);
  void MSG_Change();
  void Cncl_Click();
  void Clr_Click();
  void Rmv_Click();
  void mIg_Click();
  void mVP_Click();
  void SFl_Click();
  void AOT_Click();
  void STN_Click();
  void Users_Change();
  void Tmr_Timer();
  void SOM_Click();
  void SIS_Click();
  void PYU_Click();
  void SCt_Click();
  void SCP_Click();
  void SPE_Click();
  void SCA_Click();
  void TXT_MouseMove(int button, int shift, float x, float y);
  void TXT_MouseDown(int button, int shift, float x, float y);
  void TXT_Click();
  void TXT_Change();
  void Tst_Click();
  void TCA_Click();

  // What the packet dispatcher does to a conversation window.
  void ShowTyping(bool typing);
  void ShowIncoming(const std::string& line);
  // A line about the conversation, which leaves the typing notice as it is.
  void ShowNotice(const std::string& text);

 private:
  void ResetCompose();
  void Hint(const std::string& text);
  std::string baseCaption_;
  TypingState typing_;
  bool sendBox_ = false;
};

// The send box, the default instance.
FormHolder<PMEnWindow>& PMEn();

// The sound picker that "&Insert sound..." shows over a private-message window: the chosen
// name, "" for none. The main window installs it; without one the item does nothing.
void SetSoundPicker(std::function<std::string(Form& owner)> picker);

}  // namespace quilm
