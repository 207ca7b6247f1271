#pragma once
// What the contact windows ask of the main window, which installs these at start (tests put
// recording ones in their place). Nothing here knows the main window's class.
#include <functional>
#include <string>

#include "protocol/filters.h"

namespace quilm {

class Form;

struct ContactsLinks {
  // Writes a command into the main window's command box ("*" + a typed line, "PM", ...).
  std::function<void(const std::string& command)> command;
  // Pops up the main window's user menu over `over`; it acts on the picked user CurUser.
  std::function<void(Form& over)> userMenu;
  // A name entered or left the ignore list: marks its room-list entries, mutes or unmutes its
  // voice and tells a linked program, as a single ignore does.
  std::function<void(const std::string& name, const IgnoreOutcome& outcome)> ignoreChanged;
};

void SetContactsLinks(ContactsLinks links);
const ContactsLinks& TheContactsLinks();

// Writes a command into the main window's command box (nothing while none is installed).
void MainCommand(const std::string& command);

}  // namespace quilm
