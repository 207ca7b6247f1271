// A typed line from the input line to its packet at the loopback chat service on 127.0.0.1:
// "Say" pressed with a line in the input line, until the service has read the talk packet.
// Prints the median time (goal: at most 5 ms) and its ratio to the goal.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();
  quilm::loopback::ServiceOptions options;
  options.chatPort = options.eventPort = options.webPort = 0;
  quilm::loopback::LoopbackService service(options);
  if (!service.Start()) return 1;
  quilm::loopback::Account alice;
  alice.id = "alice";
  alice.password = "pw";
  service.AddAccount(alice);
  quilm::Quilm& q = *quilm::MainForm();
  q.Show();
  quilm::Session& s = quilm::TheSession();
  s.LogonID = s.OwnID = "alice";
  s.LoginCookie = service.IssueCookie("alice");
  s.RoomName = "Lobby";
  s.ChatHost = "127.0.0.1";
  s.ChatPort = service.ChatPort();
  q.CS.Connect(s.ChatHost, s.ChatPort);
  while (quilm::InStr(q.TXT.Text(), "Welcome to Lobby!") == 0) QCoreApplication::processEvents();
  const auto id = service.FindClient("alice");
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    const size_t before = service.Received(id).size();
    q.IPt.setText("typed line number " + std::to_string(i) + " <b>with</b> a tag");
    QElapsedTimer t;
    t.start();
    q.Say_Click(0);
    while (service.Received(id).size() == before) QCoreApplication::processEvents();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf(
      "P6 typed line to packet at the service: median %.2f ms, slowest %.2f ms: ratio to the 5 ms goal "
      "%.2f\n",
      median, times.back(), median / 5.0);
  quilm::MainForm().Unload();
  return 0;
}
