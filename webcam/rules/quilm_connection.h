#pragma once
// The plug-in's half of the link to a running client: finding the clients by their windows
// (a top-level window captioned "Quilm - " + chat ID holding a text box whose idle text is
// "?"), sending texts into the linked client's command box, and letting go of it.
//
// The window operations come through LinkApi, so the rules run the same over the platform's
// inter-program link and over an in-memory link in the tests.
#include <functional>
#include <string>
#include <vector>

namespace quilm {

class LinkApi {
 public:
  virtual ~LinkApi() = default;
  // Relations of GetWindow.
  static constexpr int GW_HWNDFIRST = 0;  // the first top-level window
  static constexpr int GW_HWNDNEXT = 2;   // the next window at the same level
  static constexpr int GW_CHILD = 5;      // the first child
  // 0 when there is no such window.
  virtual int GetWindow(int window, int relation) = 0;
  virtual std::string GetClassName(int window) = 0;
  // A window's caption or a box's text, whole; "" for a window that is not there.
  virtual std::string WindowText(int window) = 0;
  // Writes `text` into a box of another program and returns the receiver's result; the
  // receiver may write into this program's boxes before the call returns.
  virtual int SetText(int window, const std::string& text) = 0;
  // Lets the program handle what waits in its queue (user actions, repaints).
  virtual void Yield() = 0;
  // Publishes this program's main window (its caption read when another program looks) and
  // its command box, whose texts go to `setText`; returns the box's handle (0: not published).
  virtual int Publish(std::function<std::string()> caption, std::function<std::string()> boxText,
                      std::function<int(const std::string&)> setText) = 0;
  virtual void Withdraw() = 0;
  // Calls `onGone` once, from the event loop, when the program that owns `window` has ended,
  // however it ended; a later call watches another window instead, and a window of 0 watches
  // none.
  virtual void Watch(int window, std::function<void()> onGone) = 0;
};

// One client command box found by the search: the session name and the box's handle.
struct SessionEntry {
  std::string name;
  int handle = 0;
  friend bool operator==(const SessionEntry&, const SessionEntry&) = default;
};

// The search lists at most this many boxes and walks at most this many windows.
inline constexpr std::size_t kMaxSessions = 256;
inline constexpr int kMaxWindowsWalked = 65536;
// Window texts are read up to this many characters.
inline constexpr std::size_t kMaxWindowText = 31999;

class QuilmConnection {
 public:
  explicit QuilmConnection(LinkApi& api) : api_(&api) {}
  LinkApi& Api() const { return *api_; }
  void setApi(LinkApi& api) { api_ = &api; }

  // The linked client's command box; 0: no client is linked. A send happens only at 1 or more.
  int ClientCmdWnd = 0;
  // The plug-in's own command box, as last registered.
  int OwnCmdWnd = 0;
  // The session name of the top-level window being searched.
  std::string SessionName;

  // Sends one message to the linked client. A result outside 0..1 forgets the client.
  void SendCmd(const std::string& text);
  // "@0": the client forgets the plug-in.
  void Detach();
  // Forgets the linked client and searches every top-level window from `formWindow`'s level;
  // the boxes found, in the order of the search.
  std::vector<SessionEntry> FindClients(int formWindow);
  void SearchChildren(int window, std::vector<SessionEntry>& found);
  std::string GetWinText(int window);

 private:
  LinkApi* api_;
  int walked_ = 0;
};

// What the picker does with the boxes found.
enum class PickerChoice { kNothing, kLinkAtOnce, kShow };
PickerChoice DecidePicker(int entries);

// "@" + the plug-in's command box in decimal: the registration.
std::string RegistrationText(int ownCmdWnd);

}  // namespace quilm
