/*
 * Keeps one ContactsLinks set, built on first use; SetContactsLinks replaces it whole, and
 * MainCommand calls its command hook only when one is set.
 */
#include "contacts/contacts_links.h"

namespace quilm {

namespace {
ContactsLinks& Links() {
  static ContactsLinks links;
  return links;
}
}  // namespace

void SetContactsLinks(ContactsLinks links) {
  Links() = std::move(links);
}

const ContactsLinks& TheContactsLinks() {
  return Links();
}

void MainCommand(const std::string& command) {
  if (Links().command) Links().command(command);
}

}  // namespace quilm
