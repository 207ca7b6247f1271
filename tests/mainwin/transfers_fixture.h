#pragma once
// File offers between two clients through the loopback chat service: the main window (alice)
// and a second client (bob: a raw chat connection with a transfer window of his own). The
// offer and its answers travel as private messages; the file goes over 127.0.0.1. Files live in
// a folder of each user under the test's home.
#include <filesystem>
#include <memory>
#include <string>

#include "activities/file_transfer_window.h"
#include "protocol/private_messages.h"
#include "render/controls/file_picker.h"
#include "tests/loopback/raw_client.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/ports.h"

namespace quilm::test {

class FileTransfers : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HoldClock();
    TheSettings().OptB = 0;
    TheSettings().OptD = 0;
    TheSettings().TransferPort = PortForLater();
    dir_ = std::filesystem::path(getenv("HOME")) / "transfers";
    std::filesystem::create_directories(dir_ / "alice");
    std::filesystem::create_directories(dir_ / "bob");
    alice_ = LogIn();
    bob_ = LogInRaw("bob");
  }
  void TearDown() override {
    bobWindow_.Unload();
    bob_.reset();
    SessionTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  // bob sends alice a client control code. The ones that ask her something come further apart
  // than the pause in which one user may not ask again.
  void BobSends(const std::string& code, const std::string& from = "bob") {
    for (const char* asking : {"$FILE.", "$FNO", "$SURF", "$SNO"})
      if (code.rfind(asking, 0) == 0) PassSeconds(Quilm::kQuestionPauseSeconds);
    bob_->Send(SvcPM, CtlPMBody(from, "alice", code).substr(1));
  }
  // The next control code alice sent bob.
  std::string BobGets() {
    const auto p = bob_->Next(SvcPM);
    if (!p) return "";
    const std::size_t at = p->body.rfind("\xC0\x80");
    return at == std::string::npos ? "" : p->body.substr(at + 2);
  }
  // The file picker answers with `path` ("" cancels).
  void Pick(const std::string& path) {
    Script().AnswerModal([path](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      picker.cdr.setCaption(path);
      picker.Hide();
    });
  }
  // "Send file" chosen in the user menu (for the user last clicked, CurUser).
  void SendFileFromMenu() {
    q_->Show();
    Choose(q_->USF);
  }
  FileTWindow* AliceWindow(int slot) { return q_->FTWin[static_cast<size_t>(slot)].IfLoaded(); }
  // bob's window and alice's in `slot` have each gone or show a completed transfer (where they
  // stay until the user closes them).
  bool TransferEnded(int slot) {
    const auto ended = [](FileTWindow* w) { return !w || w->Link().Completed(); };
    return ended(bobWindow_.IfLoaded()) && ended(AliceWindow(slot));
  }
  // alice offers a file to bob and waits until bob has the offer.
  std::string AliceOffers(const std::filesystem::path& path) {
    TheSession().CurUser = "bob";
    Pick(path.string());
    SendFileFromMenu();
    return BobGets();
  }

  std::filesystem::path dir_;
  ConnectionId alice_ = 0;
  std::unique_ptr<loopback::test::RawClient> bob_;
  FormHolder<FileTWindow> bobWindow_;
};

}  // namespace quilm::test
