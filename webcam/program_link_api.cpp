/*
 * Implements LinkApi over the platform's inter-program link. Asking for the first window takes a
 * fresh snapshot of the published windows, and every later lookup answers from that snapshot
 * through Locate, so a search must begin with that call. TheConnection binds the program's one
 * QuilmConnection to this implementation unless UseLinkApi puts another in.
 */
#include "webcam/program_link_api.h"

#include "platform/form.h"

namespace quilm {

// Windows are searched in snapshot order, with each window's own handle checked before its boxes.
// A handle found nowhere gives false and leaves the outputs as they were.
bool ProgramLinkApi::Locate(int handle, size_t& window, int& box) const {
  for (size_t w = 0; w < snapshot_.size(); ++w) {
    if (snapshot_[w].handle == handle) {
      window = w;
      box = -1;
      return true;
    }
    const auto& boxes = snapshot_[w].boxes;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].handle == handle) {
        window = w;
        box = static_cast<int>(b);
        return true;
      }
    }
  }
  return false;
}

int ProgramLinkApi::GetWindow(int window, int relation) {
  if (relation == GW_HWNDFIRST) {
    snapshot_ = EnumLinkWindows();
    return snapshot_.empty() ? 0 : snapshot_.front().handle;
  }
  size_t w = 0;
  int b = -1;
  if (!Locate(window, w, b)) return 0;
  const auto& boxes = snapshot_[w].boxes;
  if (relation == GW_CHILD) return b < 0 && !boxes.empty() ? boxes.front().handle : 0;
  if (relation != GW_HWNDNEXT) return 0;
  // The next of a window is the next window. The next of a box is the next box of the same window.
  // The last of either gives 0.
  if (b < 0) return w + 1 < snapshot_.size() ? snapshot_[w + 1].handle : 0;
  return static_cast<size_t>(b) + 1 < boxes.size() ? boxes[static_cast<size_t>(b) + 1].handle : 0;
}

std::string ProgramLinkApi::GetClassName(int window) {
  size_t w = 0;
  int b = -1;
  if (!Locate(window, w, b)) return {};
  return b < 0 ? snapshot_[w].className : snapshot_[w].boxes[static_cast<size_t>(b)].className;
}

std::string ProgramLinkApi::WindowText(int window) {
  size_t w = 0;
  int b = -1;
  // A handle outside the snapshot is read live from the platform rather than from the snapshot.
  if (!Locate(window, w, b)) return GetLinkWindowText(window);
  return b < 0 ? snapshot_[w].caption : snapshot_[w].boxes[static_cast<size_t>(b)].text;
}

int ProgramLinkApi::SetText(int window, const std::string& text) {
  return SendSetText(window, text);
}

void ProgramLinkApi::Yield() {
  DoEvents();
}

int ProgramLinkApi::Publish(std::function<std::string()> caption, std::function<std::string()> boxText,
                            std::function<int(const std::string&)> setText) {
  // The caption is read once to create the window, then handed over so that later looks read it
  // afresh. A second Publish replaces the earlier window.
  own_ = std::make_unique<LinkWindow>(caption ? caption() : std::string(), "CamrillForm");
  own_->setCaptionSource(std::move(caption));
  return own_->AddBox("CamrillTextBox", std::move(boxText), std::move(setText));
}

void ProgramLinkApi::Withdraw() {
  own_.reset();
}

void ProgramLinkApi::Watch(int window, std::function<void()> onGone) {
  // The old watch ends first, so a window of 0 or less leaves no watch at all.
  watch_.reset();
  if (window > 0) watch_ = std::make_unique<LinkProgramWatch>(window, std::move(onGone));
}

namespace {

ProgramLinkApi& PlatformApi() {
  static ProgramLinkApi* api = new ProgramLinkApi;  // lives as long as the link itself
  return *api;
}

}  // namespace

QuilmConnection& TheConnection() {
  static QuilmConnection connection(PlatformApi());
  return connection;
}

void UseLinkApi(LinkApi* api) {
  TheConnection().setApi(api ? *api : PlatformApi());
}

}  // namespace quilm
