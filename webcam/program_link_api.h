#pragma once
// The plug-in's window operations over the platform's inter-program link, and the program's
// one QuilmConnection. The search walks a snapshot of the published windows taken when it asks
// for the first window, so a walk sees one consistent set of windows and texts.
#include <memory>
#include <vector>

#include "platform/services/program_link.h"
#include "webcam/rules/quilm_connection.h"

namespace quilm {

class ProgramLinkApi : public LinkApi {
 public:
  int GetWindow(int window, int relation) override;
  std::string GetClassName(int window) override;
  std::string WindowText(int window) override;
  int SetText(int window, const std::string& text) override;
  void Yield() override;
  int Publish(std::function<std::string()> caption, std::function<std::string()> boxText,
              std::function<int(const std::string&)> setText) override;
  void Withdraw() override;
  void Watch(int window, std::function<void()> onGone) override;

 private:
  // Where a handle stands in the snapshot: its window, and its box (-1 for the window itself).
  bool Locate(int handle, size_t& window, int& box) const;

  std::vector<LinkWindowInfo> snapshot_;
  std::unique_ptr<LinkWindow> own_;
  std::unique_ptr<LinkProgramWatch> watch_;
};

// The program's link to a client (over the platform's link unless a test put another in).
QuilmConnection& TheConnection();
// Puts `api` in place of the platform's link (not owned); nullptr puts the platform's back.
void UseLinkApi(LinkApi* api);

}  // namespace quilm
