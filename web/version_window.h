#pragma once
// The version window: fetches the version file from the maker's web space, shows the running
// program's version beside the latest one, and tells the user when a newer version exists.
// The file can also change the log-on dialog's server list, add notes to this window and write
// a line into the chat transcript. Nothing is downloaded: the download address is only offered
// as a link.
//
// Loading the window starts a check. A non-empty CMD makes the check silent: it then reports
// only a newer version, and only while "Check for updates on startup" is on, and unloads the
// window when it ends.
#include <string>

#include "core/options.h"
#include "platform/buttons.h"
#include "platform/form.h"
#include "platform/label.h"
#include "platform/net/tcp_socket.h"
#include "platform/picture_box.h"
#include "platform/richtext/rich_text_box.h"
#include "web/web_fetch.h"

namespace quilm {

struct VersionFile;

// OptA bit: check for a newer version at start-up.
inline constexpr long kCheckUpdatesOnStartup = optA::kCheckUpdates;

class UpdateWindow : public Form {
 public:
  UpdateWindow();

  PictureBox LGO;  // the logo: a double-click starts a new check
  Frame FRM0;      // "Your version:"
  Label LMV, LMD, LMS;
  Label MV, MD, MS;
  Frame FRM1;  // "Latest version:"
  Label LLV, LLD, LLS;
  Label LV, LD, LS;
  RichTextBox MSG;  // notes from the version file
  Label DLN;        // the download address; a click opens it
  CommandButton GO;
  Label CMD;  // hidden: non-empty makes the check silent
  TcpSocket CS;

  std::string RecvText;  // the reply of the current connection
  std::string UpdMsg;    // the last non-empty "MSG:" text; kept for the window's life

  void Form_Load();
  void LGO_DblClick();
  void CS_Connect();
  void CS_DataArrival();
  void CS_Close();
  void CS_Error(const std::string& description);
  void DLN_Click();
  void MSG_MouseMove(float x, float y);
  void MSG_Click();

 private:
  // The logo is drawn when the window first shows: the quiet check at every start loads the
  // window without showing it.
  void DrawLogo();
  bool logoDrawn_ = false;
  // Parses the reply and applies what it says; the file as read.
  VersionFile ReadD(const std::string& inpp);
  void ShownMeansVisible();
  // A message box of the check, with the program's title.
  int Say(const std::string& text, int style);
  unsigned run_ = 0;     // counts the checks, so that a box left open by an older one ends it
  bool failed_ = false;  // the current check's connection failed
  std::string mouseURL_;
  WebFetch fetch_;
};

// The one version window of the program.
FormHolder<UpdateWindow>& Update();

// The start-up's silent check: loads the window hidden with its silent flag.
void StartSilentVersionCheck();
// The menu's visible check: shows the window (a silent check under way becomes visible).
void ShowVersionCheck(Form* owner = nullptr);

// The message boxes of the check.
inline constexpr const char* kNewerVersion = "There is a newer version of Quilm out. You need to upgrade!";
inline constexpr const char* kChooseDownload = "Please choose a download site in the Update window.";
inline constexpr const char* kUpToDate = "You appear to be up to date  :-)";

}  // namespace quilm
