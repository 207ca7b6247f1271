// The "File already exists" dialog (FileTR): Replace, Resume, Rename or Cancel.
#include "activities/file_exists_dialog.h"

#include "core/numbers.h"
#include "platform/prompts.h"

namespace quilm {

FileTRWindow::FileTRWindow()
    : ST(*this, "Uhh"), OP([this](int) { return std::make_unique<CommandButton>(*this); }), Skin(*this) {
  setCaption("File already exists");
  setBorderStyle(vbFixedDialog);
  setMinButton(false);
  setMaxButton(false);
  setShowInTaskbar(false);
  setStartUpPosition(vbStartUpScreen);
  Move(Left(), Top(), 5370, 1785);
  ST.Move(105, 60, 5100, 1215);
  ST.setFontName("MS Sans Serif");
  ST.setFontSize(9.75);
  ST.setBackStyle(0);
  ST.setWordWrap(true);
  OP.onAdd = [this](CommandButton& button, int index) {
    button.onClick = [this, index] { OP_Click(index); };
  };
  const char* captions[] = {"Replace", "Resume", "Rename", "Cancl"};
  const int lefts[] = {105, 1410, 2760, 4080};
  for (int i = 0; i < 4; ++i) {
    OP.Add(i).setCaption(captions[i]);
    OP[i].Move(lefts[i], 1335, 1140, 375);
  }
  OP[3].setCancel(true);
  onResize = [this] { Form_Resize(); };
}

void FileTRWindow::OP_Click(int index) {
  ST.setCaption(std::to_string(index));
  Hide();
}

void FileTRWindow::Form_Resize() {
  Skin.Refresh();
}

int FileTRWindow::Ask(const std::string& question, Form* owner) {
  ST.setCaption(question);
  // Every question starts on the same button, the one that changes no file: an Enter meant for
  // the last question never replaces or extends this one's file.
  OP[3].setDefault(true);
  OP[3].SetFocus();
  // A question like a message box: the desktop's ending of the program waits for its answer.
  const PromptScope asking(PromptScope::kQuestion);
  Show(vbModal, owner);
  // Anything but a button's answer (the window closed, the question still standing) is Cancel.
  const std::string answer = ST.Caption();
  if (answer.size() == 1 && answer[0] >= '0' && answer[0] <= '3') return answer[0] - '0';
  return kCancel;
}

FormHolder<FileTRWindow>& FileTR() {
  static FormHolder<FileTRWindow> holder;
  return holder;
}

}  // namespace quilm
