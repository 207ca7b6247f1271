// The second program of the link tests: publishes a window with boxes and a DDE source, and
// acts on the texts written into its command box so that a test can script a conversation.
//
//   quilm_link_peer <caption>
//
// The command box (class "PeerTextBox", idle text "?") understands:
//   echo:N            answers N
//   @H                remembers box H as its partner, writes "LA" + name into it, answers 1
//   XPR               writes "R" and then "RM" + name into the partner, answers 1
//   relay:T           writes T into the partner and answers the partner's result
//   exit              ends the program at once, without answering
//   hang              stops serving (blocks on standard input) until a line comes, then answers 0
//   caption:T         renames its window
//   dde-open:N        links its DdeLink to source N (manual); answers 1 on success
//   dde-notify:N|I    ... as a notify link on item I (N is "application|topic")
//   dde-exec:T        executes T on that link; answers 1 when accepted
//   dde-request:I     requests item I on that link; the value goes to the log
//   dde-close         ends that link
//   notify:I          tells its own source's notify links that item I changed
// Any other text (a client's link message) is noted in the log as "got:" + text; answers 0.
// Everything that happens on DDE is appended to the text of the box "PeerLog".
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "platform/services/dde.h"
#include "platform/services/program_link.h"

using namespace quilm;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  const std::string caption = argv[1];
  const std::string name = caption.size() > 8 ? caption.substr(8) : std::string();

  LinkWindow window(caption, "PeerForm");
  DdeSource source("peer", "chat");
  DdeLink link;
  std::string text = "?";
  std::string log;
  int partner = 0;

  auto note = [&](const std::string& line) { log += line + "\n"; };
  source.onLinkOpen = [&](bool&) { note("open"); };
  source.onLinkClose = [&] { note("close"); };
  source.onLinkExecute = [&](const std::string& cmd, bool& cancel) {
    note("exec:" + cmd);
    cancel = cmd == "refuse";
  };
  source.onLinkRequest = [&](const std::string& item) -> std::optional<std::string> {
    note("request:" + item);
    if (item == "cmd") return std::string("~XPR");
    return std::nullopt;
  };
  source.onLinkPoke = [&](const std::string& item, const std::string& value) {
    note("poke:" + item + "=" + value);
    return true;
  };
  link.onLinkOpen = [&](bool&) { note("link-open"); };
  link.onLinkClose = [&] { note("link-close"); };
  link.onLinkNotify = [&] { note("link-notify"); };

  auto run = [&](const std::string& cmd) -> int {
    auto after = [&](const char* prefix) { return cmd.substr(std::string(prefix).size()); };
    auto starts = [&](const char* prefix) { return cmd.rfind(prefix, 0) == 0; };
    if (starts("echo:")) return std::atoi(after("echo:").c_str());
    if (starts("@")) {
      partner = std::atoi(after("@").c_str());
      SendSetText(partner, "LA" + name);
      return 1;
    }
    if (cmd == "XPR") {
      SendSetText(partner, "R");
      SendSetText(partner, "RM" + name);
      return 1;
    }
    if (starts("relay:")) return SendSetText(partner, after("relay:"));
    if (cmd == "exit") std::_Exit(0);
    if (cmd == "hang") {
      std::getchar();
      return 0;
    }
    if (starts("caption:")) {
      window.setCaption(after("caption:"));
      return 1;
    }
    if (starts("dde-open:")) {
      link.setLinkTopic(after("dde-open:"));
      return link.setLinkMode(DdeLink::kManual) ? 1 : 0;
    }
    if (starts("dde-notify:")) {
      const std::string rest = after("dde-notify:");
      const size_t bar = rest.rfind('|');
      link.setLinkTopic(rest.substr(0, bar));
      link.setLinkItem(rest.substr(bar + 1));
      return link.setLinkMode(DdeLink::kNotify) ? 1 : 0;
    }
    if (starts("dde-exec:")) return link.LinkExecute(after("dde-exec:")) ? 1 : 0;
    if (starts("dde-request:")) {
      link.setLinkItem(after("dde-request:"));
      std::string value;
      if (!link.LinkRequest(value)) return 0;
      note("value:" + value);
      return 1;
    }
    if (cmd == "dde-close") return link.setLinkMode(DdeLink::kNone) ? 1 : 0;
    if (starts("notify:")) {
      source.NotifyItemChanged(after("notify:"));
      return 1;
    }
    note("got:" + cmd);  // a message of the other program (a client's link message)
    return 0;
  };

  window.AddBox(
      "PeerTextBox", [&] { return text; },
      [&](const std::string& t) {
        text = t;
        const int result = run(t);
        text.assign(1, '?');  // the idle text again
        return result;
      });
  window.AddBox(
      "PeerLabel", [] { return std::string("?"); }, nullptr);
  window.AddBox(
      "PeerLog", [&] { return log; }, nullptr);

  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
