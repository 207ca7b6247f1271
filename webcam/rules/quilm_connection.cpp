/*
 * Carries out the link's rules through whatever LinkApi it was given. It sends into the linked
 * client's box. It finds clients by walking the top-level windows and, inside those captioned as a
 * session, their child windows. One walk count, reset on each search, covers both levels.
 */
#include "webcam/rules/quilm_connection.h"

#include "core/strings.h"

namespace quilm {

void QuilmConnection::SendCmd(const std::string& text) {
  // Yielding comes first, even with no client linked, so that queued events run before the send.
  api_->Yield();
  if (ClientCmdWnd < 1) return;
  const int result = api_->SetText(ClientCmdWnd, text);
  if (result < 0 || result > 1) ClientCmdWnd = 0;
}

void QuilmConnection::Detach() {
  SendCmd("@0");
}

std::vector<SessionEntry> QuilmConnection::FindClients(int formWindow) {
  ClientCmdWnd = 0;
  std::vector<SessionEntry> found;
  walked_ = 0;
  for (int w = api_->GetWindow(formWindow, LinkApi::GW_HWNDFIRST); w != 0 && walked_ < kMaxWindowsWalked;
       w = api_->GetWindow(w, LinkApi::GW_HWNDNEXT)) {
    ++walked_;
    const std::string t = GetWinText(w);
    if (Left(t, 7) == "Quilm -") {
      // Skips "Quilm - ": "Quilm - bob" gives session name "bob".
      SessionName = Mid(t, 9);
      SearchChildren(w, found);
    }
  }
  return found;
}

void QuilmConnection::SearchChildren(int window, std::vector<SessionEntry>& found) {
  const std::string className = Left(api_->GetClassName(window), 256);
  const std::string text = GetWinText(window);
  // A matching box is recorded and its children are not searched. Past kMaxSessions the walk goes
  // on but records nothing more.
  if (InStr(UCase(className), "TEXTBOX") > 0 && text == "?") {
    if (found.size() < kMaxSessions) found.push_back({SessionName, window});
    return;
  }
  // The children are collected first and searched after, as the windows stood.
  std::vector<int> children;
  for (int c = api_->GetWindow(window, LinkApi::GW_CHILD); c != 0 && walked_ < kMaxWindowsWalked;
       c = api_->GetWindow(c, LinkApi::GW_HWNDNEXT)) {
    ++walked_;
    children.push_back(c);
  }
  for (const int c : children) SearchChildren(c, found);
}

std::string QuilmConnection::GetWinText(int window) {
  // Handle 0 gives "" without asking the link.
  if (window == 0) return {};
  return Left(api_->WindowText(window), static_cast<int>(kMaxWindowText));
}

PickerChoice DecidePicker(int entries) {
  if (entries == 1) return PickerChoice::kLinkAtOnce;
  return entries == 0 ? PickerChoice::kNothing : PickerChoice::kShow;
}

std::string RegistrationText(int ownCmdWnd) {
  return "@" + std::to_string(ownCmdWnd);
}

}  // namespace quilm
