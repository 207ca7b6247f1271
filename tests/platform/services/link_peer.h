#pragma once
// Starts the second program of the link tests (tests/platform/services_peer) and finds its
// window and boxes on the link.
#include <QCoreApplication>
#include <QProcess>
#include <string>

#include "platform/services/program_link.h"
#include "tests/support/pump.h"

namespace quilm::test {

class LinkPeer {
 public:
  explicit LinkPeer(std::string caption) : caption_(std::move(caption)) {
    process_.setProgram(QCoreApplication::applicationDirPath() + "/quilm_link_peer");
    process_.setArguments({QString::fromStdString(caption_)});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    ready_ = PumpUntil([&] {
      output_ += process_.readAllStandardOutput().toStdString();
      return output_.find("ready\n") != std::string::npos || process_.state() == QProcess::NotRunning;
    });
    ready_ = ready_ && process_.state() == QProcess::Running && Find();
  }
  ~LinkPeer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  bool Ready() const { return ready_; }
  int Window() const { return window_; }
  int Command() const { return command_; }  // class "PeerTextBox", idle text "?"
  int Label() const { return label_; }      // class "PeerLabel", takes no text
  int Log() const { return log_; }          // what happened on DDE, one line each
  bool Running() const { return process_.state() != QProcess::NotRunning; }
  // Ends a "hang": the peer answers the text it was handling when it stopped.
  void Resume() {
    process_.write("\n");
    process_.waitForBytesWritten(5000);
  }
  bool WaitFinished() {
    return PumpUntil([&] { return process_.state() == QProcess::NotRunning; });
  }

 private:
  bool Find() {
    for (const LinkWindowInfo& w : EnumLinkWindows()) {
      if (w.caption != caption_ || w.boxes.size() != 3) continue;
      window_ = w.handle;
      command_ = w.boxes[0].handle;
      label_ = w.boxes[1].handle;
      log_ = w.boxes[2].handle;
      return true;
    }
    return false;
  }

  std::string caption_;
  QProcess process_;
  std::string output_;
  bool ready_ = false;
  int window_ = 0, command_ = 0, label_ = 0, log_ = 0;
};

}  // namespace quilm::test
