#pragma once
// Two transfer windows over real sockets on 127.0.0.1, optionally through a relay that cuts the
// byte stream as the test likes. Files live in a fresh folder of the test's home.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "activities/file_exists_dialog.h"
#include "activities/file_transfer_window.h"
#include "core/shared_state.h"
#include "platform/net/tcp_socket.h"
#include "tests/support/ports.h"
#include "tests/support/pump.h"
#include "tests/support/relay.h"
#include "tests/support/scripted_prompts.h"

namespace quilm::test {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes full of NULs and message words, so that file bytes that look like messages are caught.
inline std::string Content(std::size_t n, unsigned stream = 1) {
  std::mt19937 gen(stream);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() % 5 == 0 ? 0 : gen());
  for (std::size_t at = 3; at + 6 < n; at += 1001) s.replace(at, 6, std::string("\0XD\0DA", 6));
  return s;
}

// A sending end the test writes for: it connects to the receiver, answers READY with the first
// of its replies and each request with the next; when they run out it falls silent, and stays
// so: a sender that stops, held still by the test.
class ScriptedSender {
 public:
  // `from`: the local address it connects from ("" for any).
  ScriptedSender(int port, std::vector<std::string> replies, const std::string& from = "")
      : replies_(std::move(replies)) {
    socket_.onDataArrival = [this](long) {
      std::string data;
      socket_.GetData(data);
      heard_ += data;
      for (;;) {
        const std::size_t ready = heard_.find(kMsgReady, from_), request = heard_.find(kMsgData, from_);
        const std::size_t at = std::min(ready, request);
        if (at == std::string::npos) return;
        from_ = at + (at == ready ? kMsgReady.size() : kMsgData.size());
        if (next_ < replies_.size()) socket_.SendData(replies_[next_++]);
      }
    };
    if (!from.empty()) socket_.Bind(0, from);
    socket_.Connect("127.0.0.1", port);
  }
  // Every reply has gone out.
  bool Done() const { return next_ == replies_.size(); }

 private:
  TcpSocket socket_;
  std::vector<std::string> replies_;
  std::size_t next_ = 0;
  std::string heard_;
  std::size_t from_ = 0;
};

// A real press and release of the left button at the middle of a control.
inline void ClickOn(Control& control) {
  QWidget* w = control.Widget();
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = std::filesystem::path(getenv("HOME")) / ("transfer-" + std::to_string(++runs_));
    std::filesystem::create_directories(dir_ / "from");
    std::filesystem::create_directories(dir_ / "to");
    listenPort_ = PortForLater();
  }
  void TearDown() override {
    receiver_.Unload();
    sender_.Unload();
    PumpPosted();
    std::filesystem::remove_all(dir_);
    ResetSharedState();
  }

  std::filesystem::path From(const std::string& name) const { return dir_ / "from" / name; }
  std::filesystem::path To(const std::string& name) const { return dir_ / "to" / name; }

  // The receiving window listens for `name` of `size` bytes.
  FileTWindow& Listen(const std::string& name, std::size_t size) {
    TheSettings().TransferPort = listenPort_;
    FileTWindow& r = *receiver_;
    r.FL.setCaption(To(name).string());
    r.FS.setCaption(std::to_string(size));
    r.CMD.setCaption("RX");
    r.Usr.setCaption("alice");
    r.Show();
    return r;
  }
  // The sending window connects to the receiver, directly or through `relayPort`.
  FileTWindow& Send(const std::string& name, int relayPort = 0) {
    FileTWindow& s = *sender_;
    const std::size_t size = std::filesystem::file_size(From(name));
    s.FL.setCaption(From(name).string());
    s.FS.setCaption(std::to_string(size));
    s.Usr.setCaption("bob");
    s.Show();
    TheSettings().TransferPort = relayPort ? relayPort : listenPort_;
    s.CMD.setCaption("RS127.0.0.1");
    return s;
  }
  bool BothGone() const { return !receiver_.Loaded() && !sender_.Loaded(); }
  // The window has gone or shows a completed transfer.
  static bool Ended(const FormHolder<FileTWindow>& h) {
    return !h.Loaded() || h.IfLoaded()->Link().Completed();
  }
  bool BothEnded() const { return Ended(receiver_) && Ended(sender_); }
  // A completed transfer's windows stay, with the last word and the final figures, until the
  // user closes them; each is closed with its own button.
  void ExpectBothKeptThenClose(const std::string& bytes) {
    const std::pair<FormHolder<FileTWindow>*, const char*> ends[] = {{&receiver_, "File received."},
                                                                     {&sender_, "File sent."}};
    for (const auto& [holder, said] : ends) {
      FileTWindow* w = holder->IfLoaded();
      ASSERT_NE(w, nullptr) << said;
      EXPECT_TRUE(w->Visible()) << said;
      EXPECT_EQ(w->ST.Caption(), said);
      EXPECT_EQ(w->BT.Caption(), bytes);
      EXPECT_FALSE(w->Tmm.Enabled());
      ClickOn(w->Cl);
    }
    PumpPosted();
    EXPECT_TRUE(BothGone());
  }
  // Whether a prompt with this text was shown.
  static bool Asked(const std::string& text) {
    for (const auto& p : Script().Asked())
      if (p.prompt == text) return true;
    return false;
  }

  std::filesystem::path dir_;
  int listenPort_ = 0;
  FormHolder<FileTWindow> receiver_, sender_;
  static inline int runs_ = 0;
};

inline const char* kCompletedQuestion =
    "File tranfer completed!\rIt came from the address 127.0.0.1.\rDo you want to run/open the file?";

}  // namespace quilm::test
