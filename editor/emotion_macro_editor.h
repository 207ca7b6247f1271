#pragma once
// The emotion and macro editor "Quilm DAT editor": two pages in one window, the custom emotions
// of "Emotions.dat" and the macros of "Macros.dat", each listed by name, edited in boxes, and
// saved whole; the macro page shows a macro formatted or as tag text, with a small format bar,
// a colour picker, blends from the colour blender, trimming and stripping. The client and the
// stand-alone editor program both run it, each with its own EditorOptions. Its definitions are
// split: the frame and the emotion page (emotion_macro_editor.cpp), the macro page
// (emotion_macro_editor_macros.cpp), and the files with what both pages share
// (emotion_macro_editor_files.cpp).
//
// Each list item carries the row of its record, so that what a click shows, Modify changes and
// Save writes is the record the user sees, whatever names the table holds. An edit of the record
// shown is applied before anything else is shown, saved, reloaded or closed; one that cannot be
// applied is kept, or dropped only when the user says so.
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
#include "platform/timer.h"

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
    friend bool operator==(const MacRowData&, const MacRowData&) = default;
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
  // The rows shown in the boxes (-1: none), the edit states, and the list position + 1 of the
  // macro whose edit is not applied yet (0: none).
  int EmoRow = -1, EmoMod = 0;
  int MacRow = -1, MacMod = 0, MacPend = 0;

  void Form_Load();
  // Closing: false when the window stays (a save that failed, an edit the user keeps).
  bool Form_Unload();
  void Form_Deactivate();
  void CMD_Change();
  void ShowPage(int page);  // 1 emotions, 2 macros

  // The files (each returns whether the file was read or written).
  bool IntEmotion();
  bool IntMacro();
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
  // The list position of the item whose record is `row`, -1 when none is.
  static int ItemOfRow(const ListBox& list, int row);
  // The items of the rows behind a removed one follow their rows up.
  static void RowRemoved(ListBox& list, int row);
  // Selects the list position without showing it again.
  void Reselect(ListBox& list, int index);
  // Tells the user which characters the boxes show that the file's 8-bit text cannot hold.
  void SayOutsideCodePage(const std::vector<char32_t>& chars, const char* file);
  // What the boxes would store as the emotion shown, cleaned as Modify cleans it.
  EmoEntry EditedEmotion() const;
  bool EmotionEdited() const;
  // Apply the edit of the record shown before `next` is shown; false when it is kept instead.
  bool SettleEmotionEdit(const std::string& next);
  bool SettleMacroEdit(const std::string& next);
  // Applied at Save: false when an edit that cannot be applied keeps the save from going on.
  bool ApplyEmotionEditForSave();
  bool ApplyMacroEditForSave();
  // The boxes emptied, with nothing shown in them.
  void ClearEmotionBoxes();
  void ClearMacroBoxes();
  void LockEmotionBoxes(bool locked);
  void LockMacroBoxes(bool locked);
  // A name another record has already (the record `row` itself aside).
  bool EmotionNameTaken(int row, const std::string& name) const;
  bool MacroNameTaken(int row, const std::string& name) const;
  // Marks the formatted view edited by the page (a format, a colour, a blend): an edit to apply.
  void FormattedEdited();
  bool EmotionsUnsaved() const;
  bool MacrosUnsaved() const;
  // The edits not yet applied, applied before the window closes; false when the user keeps it.
  bool SettleBeforeClosing();
  // Save as the pages' Save buttons do; true when the file was written.
  bool SaveEmotions();
  bool SaveMacros();
  bool ApplyBoxColor();
  std::string FilePath(const char* name) const;
  // What a file held when the editor last read or wrote it: nothing when it was not there.
  using FileSeen = std::optional<std::size_t>;
  static FileSeen Seen(bool present, const std::string& contents);
  // Reads the file `name`, described to the user as `described`; a file that is not there is
  // reported with `none`, one that cannot be read with the reason. True when it was read.
  bool ReadDataFile(const char* name, const std::string& described, const char* none, std::string& contents,
                    FileSeen& seen);
  // Writes a file the editor last saw as `seen`. Another program (an editor on the same folder)
  // may have saved it since: the user chooses to reload it (`reload` runs, nothing is written),
  // to overwrite it, or to save nothing now. A file there that cannot be read is replaced only
  // when the user says so.
  bool SaveFile(const char* name, const std::string& bytes, FileSeen& seen,
                const std::function<void()>& reload);

  EditorOptions options_;
  bool showingState_ = false;  // the format bar shows the selection, not the user's choice
  // The formatted view changed since it was drawn from the tag text. Until it does, the tag text
  // is the macro as it stands: turning the view back into tags would only lose what it cannot
  // show (letter case, tags it draws as text) and add what it can.
  bool formattedEdited_ = false;
  FileSeen emoSeen_, macSeen_;
  // The tables as the files hold them: what closing and Reload compare with.
  std::vector<EmoEntry> emoSaved_;
  std::vector<MacRowData> macSaved_;
  // An edit was refused and said so: a click on another name asks, rather than say it again.
  bool emoRefused_ = false, macRefused_ = false;
  bool reselecting_ = false;  // a list selection put back: nothing to show
  // What a box left by a mouse press does once the press is over: a message shown inside the
  // press would take its release, and the button pressed would never see its click.
  Timer afterPress_;
  int afterPressDepth_ = 0;                // the prompts open when the work was put off
  bool emotionLeft_ = false;               // an emotion box was left: its edit is applied
  std::vector<std::string> viewWarnings_;  // the formatted view was left: its warnings
  std::string viewWarningsFor_;            // the macro they are about
  int viewWarningsRow_ = -1;
  void AfterPress();
  void PutOffUntilThePressIsOver();
  std::vector<std::string> ViewWarnings();
  std::string MacroTagText();
  bool MacroFromTags() const;
};

// The client's editor, made on first use and unloaded when closed.
FormHolder<DATEdWindow>& DATEd();

}  // namespace quilm
