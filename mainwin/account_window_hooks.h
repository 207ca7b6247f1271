#pragma once
// The account window as the main window's start-up and shut-down reach it. Kept apart from the
// main window's own header: the account replies and the chat packets each have a "LoginReply"
// of their own.
#include <string>

namespace quilm {

class FormHolderBase;

// Ticks "Always retrieve account when loading" and writes "***" into the window's status
// label, which starts the retrieval.
void StartAccountRetrieval();

// The stored password reached the session after the log-on dialog gave the window the older
// one (it is read from the protected field at the end of the preferences file): the window's
// box takes it too, now or when the window is made.
void AccountPasswordRead(const std::string& password);

// SkinFile changed: the window, when it is loaded, shows the new picture.
void AccountSkinChanged();

// The window's holder, for unloading it.
FormHolderBase& AccountWindow();

}  // namespace quilm
