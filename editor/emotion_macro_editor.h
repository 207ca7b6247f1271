#pragma once
// The emotion and macro editor "Quilm DAT editor": two pages in one window, the custom emotions
// of "Emotions.dat" and the macros of "Macros.dat", each listed by name, edited in boxes, and
// saved whole; the macro page shows a macro formatted or as tag text, with a small format bar,
// a colour picker, blends from the colour blender, trimming and stripping. The client and the
// stand-alone editor program both run it, each with its own EditorOptions. Its definitions are
// split: the frame and the emotion page here (emotion_macro_editor.cpp), the macro page in emotion_macro_editor_macros.cpp.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_options.h"
#include "editor/rules/data_files.h"
#include "platform/buttons.h"
#include "platform/control_array.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/list_box.h"
#include "platform/picture_box.h"
#include "platform/richtext/rich_text_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_box.h"

namespace quilm {

// The editor's tables hold this many rows each; "New" adds no more.
inline constexpr int kEditorRows = 500;

class DATEdWindow : public Form {
 public:
  explicit DATEdWindow(EditorOptions options = ClientEditorOptions());

  // One row of the macro table: the name and the tag text (lines joined by CR LF).
  struct MacRowData {
    std::string name;
    std::string text;
  };

  Label CMD;  // the command label: "1" shows the emotion page, "2" the macro page
  Frame EMO;
  Frame MCRO;
  Frame CLF;  // the colour picker panel
  ControlArray<Label> LBL;

  // --- Emotion page ---
  ListBox CEmo;
  CommandButton CEM, CEw, CEe, CEV, CER;
  TextBox CEN, CES, CEU;
  CommandButton MCPC;

  // --- Macro page ---
  ListBox Macr;
  CommandButton MCM, MCw, MCe, MCv, MCR;
  TextBox MCN;
  CheckBox Smrt, Bld, Itl, Und;
  ComboBox Clr;
  RichTextBox MCC;    // the formatted view
  TextBox MCCr;       // the tag view
  RichTextBox MCPVT;  // the hidden scratch box of the rendering
  TextBox FtS;
  Label FtN;
  CommandButton MSpcT, MStrp, CECE;

  // --- Colour picker ---
  ControlArray<VScrollBar> SC;
  ControlArray<TextBox> CS;
  PictureBox ST;
  CommandButton CxGO;

  // The tables and headers as read and edited.
  std::vector<EmoEntry> EmoData;
  std::vector<MacRowData> MacData;
  std::string EmoHead, MacHead;
  // What the files hold past the records the editor reads, written back behind them.
  std::string EmoRest, MacRest;
  int EmoRow = 0, EmoMod = 0;
  int MacRow = 0, MacMod = 0, MacPend = 0;

  void Form_Load();
  void Form_Unload();
  void Form_Deactivate();
  void CMD_Change();
  void ShowPage(int page);  // 1 emotions, 2 macros

  // The files (Saves return whether the file was written).
  void IntEmotion();
  void IntMacro();
  bool SveEmotion();
  bool SveMacro();

  // Emotion page.
  void CEmo_Click();
  void CEN_LostFocus();
  void CES_LostFocus();
  void CEM_Click();
  void CEw_Click();
  void CEe_Click();
  void CER_Click();
  void CEV_Click();

  // Macro page.
  void Macr_Click();
  void Macr_GotFocus();
  void Smrt_Click();                // the view switch
  void FormatBox_Click(int which);  // 0 bold, 1 italic, 2 underline
  void Clr_Click();
  void Clr_KeyPress(int& keyAscii);
  void ShowSelState();
  void MCC_Change();
  void MCC_LostFocus();
  void FtS_KeyPress(int& keyAscii);
  void MCN_LostFocus();
  void MCM_Click();
  void MCw_Click();
  void MCe_Click();
  void MCR_Click();
  void MCv_Click();
  void MSpcT_Click();
  void MStrp_Click();
  void SC_Change(int index);
  void CxGO_Click();
  void BlendSelection();

  const EditorOptions& Options() const { return options_; }

 private:
  void BuildEmotionPage();
  void BuildMacroPage();
  void WireMacroPage();
  void DisableItemButtons();
  void EmotionCaption();
  void MacroCaption();
  int FindEmotion(const std::string& name) const;
  int FindMacro(const std::string& name) const;
  bool ApplyBoxColor();
  std::string FilePath(const char* name) const;
  // What a file held when the editor last read or wrote it: nothing when it was not there.
  using FileSeen = std::optional<std::size_t>;
  static FileSeen Seen(bool present, const std::string& contents);
  // Writes a file the editor last saw as `seen`. Another program (an editor on the same folder)
  // may have saved it since: the user chooses to reload it (`reload` runs, nothing is written),
  // to overwrite it, or to save nothing now.
  bool SaveFile(const char* name, const std::string& bytes, FileSeen& seen,
                const std::function<void()>& reload);

  EditorOptions options_;
  std::array<bool, 2> closeAsked_{};  // emotions, macros: the user asked to save on closing
  bool showingState_ = false;         // the format bar shows the selection, not the user's choice
  // The formatted view changed since it was drawn from the tag text. Until it does, the tag text
  // is the macro as it stands: turning the view back into tags would only lose what it cannot
  // show (letter case, tags it draws as text) and add what it can.
  bool formattedEdited_ = false;
  FileSeen emoSeen_, macSeen_;
  std::string MacroTagText();
};

// The client's editor, made on first use and unloaded when closed.
FormHolder<DATEdWindow>& DATEd();

}  // namespace quilm
