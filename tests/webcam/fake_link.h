#pragma once
// An in-memory link for the plug-in's tests: top-level windows with child boxes, a published
// plug-in box whose texts go straight to the plug-in's handler, and client boxes that answer as
// a client does (nested inside the send, as the real link allows).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "webcam/rules/quilm_connection.h"

namespace quilm::test {

class FakeLink : public LinkApi {
 public:
  struct Win {
    int handle = 0;
    std::string className, text;
    std::vector<int> children;
    // A box's answer to a text written into it; unset: 1, as a text box answers.
    std::function<int(const std::string&)> onSet;
  };

  // A top-level window; returns its handle.
  int AddWindow(const std::string& caption, const std::string& className = "Form") {
    const int h = next_++;
    wins_[h] = {h, className, caption, {}, nullptr};
    top_.push_back(h);
    return h;
  }
  int AddChild(int parent, const std::string& className, const std::string& text,
               std::function<int(const std::string&)> onSet = nullptr) {
    const int h = next_++;
    wins_[h] = {h, className, text, {}, std::move(onSet)};
    wins_[parent].children.push_back(h);
    return h;
  }
  void Remove(int handle) { wins_.erase(handle); }
  Win& At(int handle) { return wins_[handle]; }

  // A client: a main window "Quilm - " + id with its command box; returns the box. Its answers
  // go into the plug-in's box from inside the send.
  int AddClient(const std::string& id, const std::string& room = "Lobby",
                const std::string& cookie = "lg=us") {
    const int w = AddWindow("Quilm - " + id, "QuilmForm");
    return AddChild(w, "QuilmTextBox", "?", [this, id, room, cookie](const std::string& text) {
      if (text.rfind("@", 0) == 0) {
        pluginBox = std::stoi(text.substr(1));
        if (pluginBox != 0) Answer("LA" + id);
      } else if (text.rfind("XPR", 0) == 0) {
        Answer("R");
        Answer("RM" + room + "\x01topic\x01");
      } else if (text == "GETCK") {
        Answer("CK" + cookie);
      }
      return 1;
    });
  }
  // Writes a text into the plug-in's box, as the client does.
  int Answer(const std::string& text) { return ownSet_ ? ownSet_(text) : -1; }

  int GetWindow(int window, int relation) override {
    if (relation == GW_HWNDFIRST) return top_.empty() ? 0 : First();
    if (relation == GW_CHILD) {
      auto it = wins_.find(window);
      return it == wins_.end() || it->second.children.empty() ? 0 : Live(it->second.children, 0);
    }
    // The next window at the same level.
    for (const auto& [h, w] : wins_) {
      for (size_t i = 0; i < w.children.size(); ++i)
        if (w.children[i] == window) return Live(w.children, i + 1);
    }
    for (size_t i = 0; i < top_.size(); ++i)
      if (top_[i] == window) return Live(top_, i + 1);
    return 0;
  }
  std::string GetClassName(int window) override {
    auto it = wins_.find(window);
    return it == wins_.end() ? std::string() : it->second.className;
  }
  std::string WindowText(int window) override {
    if (window == ownBox_ && ownText_) return ownText_();
    if (window == ownWindow_ && ownCaption_) return ownCaption_();
    auto it = wins_.find(window);
    return it == wins_.end() ? std::string() : it->second.text;
  }
  int SetText(int window, const std::string& text) override {
    sent.emplace_back(window, text);
    if (beforeSet) beforeSet(text);
    auto it = wins_.find(window);
    if (it == wins_.end()) return vanishedResult;
    auto set = it->second.onSet;
    return set ? set(text) : 1;
  }
  void Yield() override { ++yields; }
  int Publish(std::function<std::string()> caption, std::function<std::string()> boxText,
              std::function<int(const std::string&)> setText) override {
    ownCaption_ = std::move(caption);
    ownText_ = std::move(boxText);
    ownSet_ = std::move(setText);
    ownWindow_ = AddWindow("", "CamrillForm");
    ownBox_ = AddChild(ownWindow_, "CamrillTextBox", "");
    return ownBox_;
  }
  void Withdraw() override {
    ownSet_ = nullptr;
    ++withdrawn;
  }
  void Watch(int window, std::function<void()> onGone) override {
    watched = window;
    onWatchedGone = std::move(onGone);
  }

  // The texts sent to one window, in order.
  std::vector<std::string> SentTo(int window) const {
    std::vector<std::string> out;
    for (const auto& [w, t] : sent)
      if (w == window) out.push_back(t);
    return out;
  }

  std::vector<std::pair<int, std::string>> sent;
  std::function<void(const std::string&)> beforeSet;  // runs as a send starts
  int vanishedResult = -1;                            // what a send to a window that is gone gives
  int pluginBox = 0;                                  // the box the last registration named
  int yields = 0;
  int withdrawn = 0;
  int watched = 0;  // the window whose program the plug-in watches
  std::function<void()> onWatchedGone;

 private:
  int First() const { return Live(top_, 0); }
  int Live(const std::vector<int>& list, size_t from) const {
    for (size_t i = from; i < list.size(); ++i)
      if (wins_.count(list[i])) return list[i];
    return 0;
  }

  std::map<int, Win> wins_;
  std::vector<int> top_;
  int next_ = 100;
  int ownWindow_ = 0, ownBox_ = 0;
  std::function<std::string()> ownCaption_, ownText_;
  std::function<int(const std::string&)> ownSet_;
};

}  // namespace quilm::test
