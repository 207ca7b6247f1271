#pragma once
// The colour blender "Text color blender.": the colour queue that outgoing chat text and the
// macro page's "BLEND!" are coloured through, up to 100 named schemes, the mode of outgoing
// blends ("Smooth blend" or "Alternate by" a count), the choice of fade and alt tags, and a live
// sample. OK publishes the blend settings and hides the window; its close box is Cancel. It is
// made once and lives for the run. The stand-alone editor program passes `reduced`: the queue and its colour
// only (no schemes, modes, sample, "Modify" or skin), and OK publishes nothing.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "editor/rules/blend.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/menu.h"
#include "platform/picture_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"
#include "render/controls/skinned.h"

namespace quilm {

struct BlenderOptions {
  bool reduced = false;
};

class CBWindow : public Form {
 public:
  explicit CBWindow(BlenderOptions options = {});

  CheckBox UFT;
  CommandButton Qt;
  Frame FRM;
  ComboBox SavP;
  CommandButton SOp;
  PictureBox ST;
  ControlArray<Label> LBL;  // 0 to 2 "R", "G", "B"; 3 "Blend Scheme"; 7 "Color queue:"
  ControlArray<VScrollBar> SC;
  ControlArray<TextBox> CS;
  ListBox Colors;
  CommandButton Ad;
  CommandButton Rm;
  CommandButton Mdf;
  CommandButton CClr;
  ControlArray<OptionButton> BLOP;  // 0 "Smooth blend", 1 "Alternate by"
  TextBox BLAlt;
  RichTextBox Sampl;
  Menu mnuSO;
  Menu NwS;
  Menu RnS;
  Menu RmS;
  std::optional<Skinned> Skin;

  bool Reduced() const { return options_.reduced; }
  // The queue's colours in order.
  std::vector<QueueColor> Queue() const;

  // The activation's steps, then the window modally: how every caller opens it. True when the
  // user left it with OK; the close box cancels, putting back what the window and the blend
  // settings held when it opened.
  bool ShowModal(Form* owner);

  void Form_Load();
  void Form_Activate();
  void UpDS();
  void SC_Change(int index);
  void CS_LostFocus(int index);
  void ST_Click();
  void Ad_Click();
  void Mdf_Click();
  void Rm_Click();
  void CClr_Click();
  void Colors_Click();
  void Colors_KeyDown(int& keyCode, int shift);
  void BLOP_Click(int index);
  void BLAlt_Change();
  void BLAlt_LostFocus();
  void Sampl_KeyPress(int& keyAscii);
  void Sampl_Change();
  void SavP_Click();
  void SOp_Click();
  void NwS_Click();
  void RnS_Click();
  void RmS_Click();
  void Qt_Click();

 private:
  QueueColor Edited() const;
  void EnableItemButtons();
  void SampleBack();
  void LayOutFull();
  void LayOutReduced();

  // What Cancel puts back.
  struct Held {
    std::vector<std::string> queue, schemes;
    int queueIndex = -1, scheme = -1;
    std::array<int, 3> edited{};
    std::string count;
    bool alternate = false;
    int fadeTags = 0;
    std::string blendColors;
    int altStep = 1;
    std::array<BlendScheme, 100> schemeTable{};
  };
  Held Hold() const;
  void PutBack(const Held& held);

  BlenderOptions options_;
  bool refreshing_ = false;
  bool confirmed_ = false;  // OK was pressed since the window was shown
  bool puttingBack_ = false;
};

// The client's blender, made on first use and kept for the run.
FormHolder<CBWindow>& CB();

// Until the blender is made, the settings stand for it: a blender made now lists the stored
// schemes (BlendCount), shows the stored "Alternate by" count and takes the stored choice
// (BlendSel). PublishBlenderChoice publishes what taking that choice publishes (the queue, and
// the scheme's colours as the queue holds them); BlenderChoiceLength is the length of that
// queue. Start-up uses them so that reading the preferences does not make the window.
void PublishBlenderChoice();
int BlenderChoiceLength();

}  // namespace quilm
