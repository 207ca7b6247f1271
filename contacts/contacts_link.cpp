/*
 * Stores the single installed ContactsLink pointer, null until SetContactsLink replaces it.
 */
#include "contacts/contacts_link.h"

namespace quilm {
namespace {

ContactsLink* installed = nullptr;

}  // namespace

ContactsLink* TheContactsLink() {
  return installed;
}

void SetContactsLink(ContactsLink* link) {
  installed = link;
}

}  // namespace quilm
