#pragma once
// The preferences dialog "Preferences:": the four option words bit by bit and the value
// settings, on three pages (General, Ignoring, Display), with the buttons that open the proxy,
// sound, ignore-list, font and display-style windows. It copies the settings into its controls
// when it loads and writes them back only on OK, which also asks the main window (command word
// "OPTA") to show the new colours, fonts and lists. The background picture applies at once.
// Loaded afresh for every showing; OK and Cancel unload it. The rules are prefs/rules.
#include <map>
#include <string>
#include <string_view>

#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/text_box.h"
#include "prefs/rules/option_words.h"
#include "render/controls/skinned.h"

namespace quilm {

class OptsWindow : public Form {
 public:
  OptsWindow();

  // Created first: the pages hold most of what follows.
  ControlArray<Frame> FRM;  // 0 General, 1 Ignoring, 2 Display
  ControlArray<Label> LBL;
  TextBox PMm;
  CheckBox CUD;
  ComboBox RDH;
  ControlArray<OptionButton> MF;  // 0 "Male", 1 "Female"
  CommandButton GO, Cncl;
  ControlArray<CommandButton> SHF;  // the page buttons
  Label Bdr;                        // the border around the pages
  CommandButton Prox, SSP, EME, Ignr;
  // General
  CheckBox PMO, OBPM, OCP, FPB, PTF, PPB, FBW, URB, SURL, UCE, RemP, PS;
  TextBox PSV;
  CheckBox AAW;
  TextBox AIS;
  CheckBox PST, DVC;
  // Ignoring
  CheckBox Mve, IGST, IBM, URLB, IUI, IGR, IWS, PM, IGG, AUL, IGF, IRF, IRFN, AIG;
  TextBox AIGV, AIGM, AIGLC;
  // Display
  CheckBox Smile;
  CommandButton ClrC;
  CheckBox OvC;
  CommandButton CFt;
  CheckBox BTS, XFnN, XFnS, TimS;
  TextBox TimSF;
  CheckBox KFSW;
  TextBox KFSS, KFSE;
  CheckBox IBStl, FWW;
  Label CCLR;  // the transcript back colour swatch
  CheckBox PSWF;
  TextBox TRSZ, TRCO, BKP;
  CommandButton FNP;
  Skinned Skin;

  void Form_Load();
  void SHF_Click(int page);
  // Enables or disables the fields that hang on `box`; each such box runs it on its click.
  void Dependents(CheckBox& box);
  void RDH_Change();
  // The flood rule's time window reads as what it does: 0 counts lines at any speed.
  void AIGM_Change();
  // The checks made when a number field loses the focus; false when the field keeps the focus.
  bool AIGV_LostFocus();
  bool AIGLC_LostFocus();
  bool PSV_LostFocus();
  bool TRSZ_LostFocus();
  bool TRCO_LostFocus();
  void BKP_LostFocus();
  void FNP_Click();
  void CCLR_Click();
  void EME_Click();
  void GO_Click();

  // The check box or option button of a control name of the option tables ("MF0", "MF1" for
  // the gender buttons); nullptr for a name without one.
  bool Checked(std::string_view control) const;

 private:
  void Place();
  void SetBox(std::string_view control, bool on);
  // Runs one field check: its messages, its text, its focus.
  bool Verdict(TextBox& field, const FieldVerdict& verdict);
  std::map<std::string_view, CheckBox*> boxes_;
};

// The one preferences dialog of the program.
FormHolder<OptsWindow>& Opts();

}  // namespace quilm
