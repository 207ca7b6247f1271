// The account-edit host's buddy changes: the buddy list of the account a cookie belongs to
// grows and shrinks here; the chat side reads the same table for its status notices.
#include <algorithm>

#include "core/strings.h"
#include "loopback/directory.h"
#include "loopback/web.h"

namespace quilm::loopback {

namespace {

// Every reply body ends with CRLF, so "OK" is sent as "OK\r\n".
std::string Body(std::string_view text) {
  return std::string(text) + "\r\n";
}

// The cast makes bytes of 0x80 and above count as printable; only bytes below 0x20 are refused.
bool Printable(std::string_view name) {
  return std::none_of(name.begin(), name.end(),
                      [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
}

}  // namespace

// Only the first account whose ID matches, ignoring case, is changed, and false comes back when
// none matches. The duplicate check also ignores case, so adding "Bob" to a list holding "bob"
// fails. The name is stored with the spelling given.
bool Directory::EditBuddy(std::string_view id, std::string_view buddy, bool add) {
  for (Account& account : accounts_) {
    if (!EqualsCI(account.id, id)) continue;
    const auto at = std::find_if(account.buddies.begin(), account.buddies.end(),
                                 [&](const std::string& b) { return EqualsCI(b, buddy); });
    if (add) {
      if (at != account.buddies.end()) return false;
      account.buddies.emplace_back(buddy);
      return true;
    }
    if (at == account.buddies.end()) return false;
    account.buddies.erase(at);
    return true;
  }
  return false;
}

// The account comes from the login cookie, never from the form. A POST adds and reads its form
// from the body. Any other method removes, reads the query and needs ".cmd=d". A missing or
// invalid cookie gets a 403; every later outcome is a 200 whose body starts with ERROR or OK.
WebAnswer AnswerBuddyEdit(const HttpRequest& request, Directory& directory) {
  WebAnswer answer;
  const std::string where = request.method + " " + request.host + request.path;
  const Account* account = directory.CookieOwner(LoginCookieFromHeader(request.Header("Cookie")));
  if (!account) {
    answer.reply = HttpReply(403, "Forbidden", {}, Body("ERROR\r\nNot logged in."));
    answer.logLine = where + ": no valid cookie";
    return answer;
  }
  const bool add = request.method == "POST";
  const std::string form = add ? request.body : request.query;
  const std::string name = Trim(QueryValue(form, ".bdl"));
  const std::string id = account->id;
  // A name that is blank after trimming, holds a control byte, or comes with a removal that lacks
  // ".cmd=d" is refused before the table is touched.
  if (name.empty() || !Printable(name) || (!add && QueryValue(form, ".cmd") != "d")) {
    answer.reply = HttpReply(200, "OK", {}, Body("ERROR\r\nNo buddy named."));
    answer.logLine = where + ": bad buddy request from " + id;
    return answer;
  }
  if (!directory.EditBuddy(id, name, add)) {
    answer.reply = HttpReply(200, "OK", {},
                             Body(add ? "ERROR\r\n" + name + " is already on your list."
                                      : "ERROR\r\n" + name + " is not on your list."));
    answer.logLine = where + ": " + name + (add ? " already a buddy of " : " not a buddy of ") + id;
    return answer;
  }
  answer.reply = HttpReply(200, "OK", {}, Body("OK"));
  answer.logLine =
      where + ": " + name + (add ? " added to the buddies of " : " removed from the buddies of ") + id;
  return answer;
}

// Reports a successful add only for a POST to /config/set_buddygrp whose reply has "OK" right
// after a blank line, as the success body gives. It finds the account and trimmed name again from
// the request. Any other request or reply gives an empty AddedBuddy.
AddedBuddy BuddyAdded(const HttpRequest& request, const WebAnswer& answer, const Directory& directory) {
  if (request.path != "/config/set_buddygrp" || request.method != "POST") return {};
  if (answer.reply.find("\r\n\r\nOK") == std::string::npos) return {};
  const Account* account = directory.CookieOwner(LoginCookieFromHeader(request.Header("Cookie")));
  if (!account) return {};
  return {account->id, Trim(QueryValue(request.body, ".bdl"))};
}

}  // namespace quilm::loopback
