#pragma once
// The account window as the main window's start-up and shut-down reach it. Kept apart from the
// main window's own header: the account replies and the chat packets each have a "LoginReply"
// of their own.
namespace quilm {

class FormHolderBase;

// Ticks "Always retrieve account when loading" and writes "***" into the window's status
// label, which starts the retrieval.
void StartAccountRetrieval();

// The window's holder, for unloading it.
FormHolderBase& AccountWindow();

}  // namespace quilm
