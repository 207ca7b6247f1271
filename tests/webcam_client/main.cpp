// The client's side of the plug-in's two-program tests: the real main window, logged in to the
// loopback chat service of the test, reachable over the inter-program link as any client is.
//
//   quilm_client_standin <chat port> <chat ID> <log-in cookie> <room>
//
// Lines on its standard input: "show" prints the
// transcript followed by a line "<end>"; "quit" closes the main window as the user does (which
// tells a linked program "!X!") and ends the program. Prompts are answered with their default,
// without a window.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/shared_state.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/prompts.h"

namespace {

class QuietPrompts : public quilm::PromptService {
 public:
  int MessageBox(const std::string&, int style, const std::string&) override {
    return (style & 7) == quilm::vbYesNo || (style & 7) == quilm::vbYesNoCancel ? quilm::vbNo : quilm::vbOK;
  }
  std::optional<std::string> Input(const std::string&, const std::string&, const std::string&,
                                   bool) override {
    return std::nullopt;
  }
  std::optional<long> ChooseColor(long, quilm::Form*) override { return std::nullopt; }
  std::string ChooseFile(bool, const quilm::FileChoice&, quilm::Form*) override { return {}; }
  void RunModal(quilm::Form&, quilm::Form*) override {}
  void PopupMenu(quilm::Form&, quilm::Menu&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  QuietPrompts prompts;
  quilm::SetPrompts(&prompts);
  quilm::IntColors();
  quilm::Quilm& q = *quilm::MainForm();
  quilm::Session& s = quilm::TheSession();
  s.LogonID = s.OwnID = argv[2];
  s.LoginCookie = argv[3];
  s.RoomName = argv[4];
  s.ChatHost = "127.0.0.1";
  s.ChatPort = std::atoi(argv[1]);
  q.CS.Connect(s.ChatHost, s.ChatPort);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      quilm::MainForm().Unload();
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line == "show") {
        std::cout << q.TXT.Text() << "\n<end>" << std::endl;
      } else if (line == "quit") {
        quilm::MainForm().Unload();
      }
    }
  });
  const int result = app.exec();
  quilm::UnloadAllForms();
  return result;
}
