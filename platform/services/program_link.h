#pragma once
// The inter-program link: programs of the same user publish their top-level windows (caption,
// class, a numeric handle) and the child boxes inside them (class, current text), find each
// other's windows, and write text into each other's boxes. A set-text is synchronous: the
// receiver's box handles the text and its integer result comes back to the sender. While the
// sender waits it keeps serving its own boxes, so the receiver can answer inside the send.
//
// Transport: one local socket per program in an owner-only folder of the user's runtime
// directory; only peers running as the same user are served or trusted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/link_wire.h"

namespace quilm {

namespace link {
class Connection;
}

// The result of a set-text that reached no box: the program or the box is gone, the peer did
// not answer in time, or it is not ours. Every caller's "neither 0 nor 1" rule drops the peer.
constexpr int kLinkSendFailed = -1;

using LinkBoxInfo = link::BoxInfo;
using LinkWindowInfo = link::WindowInfo;

// A top-level window published on the link for as long as this object lives.
class LinkWindow {
 public:
  LinkWindow(std::string caption, std::string className);
  ~LinkWindow();
  LinkWindow(const LinkWindow&) = delete;
  LinkWindow& operator=(const LinkWindow&) = delete;

  // 0 when the program could not publish more windows.
  int Handle() const { return handle_; }
  std::string Caption() const;
  void setCaption(std::string caption);
  // The caption is read from `captionOf` whenever another program looks (a window whose
  // caption changes by itself, such as a form's).
  void setCaptionSource(std::function<std::string()> captionOf);

  // Publishes a child box. `getText` gives its current text; `setText` handles a text written
  // into it by another program and returns the result the sender gets (a text box: 1).
  // Returns the box's handle (0 when nothing more can be published).
  int AddBox(std::string className, std::function<std::string()> getText,
             std::function<int(const std::string& text)> setText);
  void RemoveBox(int boxHandle);

 private:
  int handle_ = 0;
};

// Tells once, from the event loop, when the program that published the window or box `handle`
// has ended, however it ended (killed too: no farewell is needed), for as long as this object
// lives. A program already gone is told at once; a handle of this program's own never ends.
class LinkProgramWatch {
 public:
  LinkProgramWatch(int handle, std::function<void()> onGone);
  ~LinkProgramWatch();
  LinkProgramWatch(const LinkProgramWatch&) = delete;
  LinkProgramWatch& operator=(const LinkProgramWatch&) = delete;

 private:
  // An open connection to the program: the system ends it when the program ends.
  std::shared_ptr<link::Connection> conn_;
  std::shared_ptr<bool> alive_;
};

// Every published window of this user's programs (this one included), in a stable order:
// program by program, each program's windows and boxes in the order they were published.
std::vector<LinkWindowInfo> EnumLinkWindows();

// Writes `text` into the box (or window) `handle` of any program and returns its result;
// kLinkSendFailed when it reached nothing.
int SendSetText(int handle, const std::string& text);

// The current text of a box, or a window's caption; empty when there is no such window.
std::string GetLinkWindowText(int handle);

// How long a send waits for its answer (a few seconds by default).
void SetLinkTimeout(int milliseconds);
int LinkTimeout();
// How many sends and queries so far ended at that limit, the other program still there but
// silent (one that went away ends a call at once and is not counted).
int LinkCallsAtLimit();

// The owner-only folder that holds the programs' sockets; empty when it cannot be used.
std::string LinkFolder();

}  // namespace quilm
