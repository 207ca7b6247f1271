#pragma once
// The web side of the loopback service: HTTP/1.0 requests as the client's web windows send them
// (through a proxy, "GET http://host/path HTTP/1.0", or directly with a Host line), and the
// account web host's two answers: the log-in that sets the cookie, and the buddy list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "loopback/directory.h"

namespace quilm::loopback {

struct HttpRequest {
  std::string method;
  std::string host;  // without a port
  std::string path;  // without the query
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // a form's body, read by ParseHttpRequest once it is all in

  // The value of a header line (name compared without regard to case), or empty.
  std::string Header(std::string_view name) const;
};

enum class HttpParse { kNeedMore, kOk, kBad };

// Reads the request line and header lines of `data` (up to the empty line). Requests longer
// than `maxSize` are bad.
HttpParse ParseHttpRequest(std::string_view data, HttpRequest& request, size_t maxSize = 16384);

// Form decoding: "+" is a blank, "%" and two hex digits a byte.
std::string FormDecode(std::string_view text);
// The decoded value of `name` in a query ("a=1&b=2"), or empty.
std::string QueryValue(std::string_view query, std::string_view name);
// The log-in cookie inside a Cookie header line: its "Y=" and "T=" parts joined by "; ".
std::string LoginCookieFromHeader(std::string_view cookieHeader);

// Text for a page: "&" and the angle brackets as entities; with `quotes`, the double quote too,
// for a value inside a quoted attribute.
std::string HtmlText(std::string_view text, bool quotes = false);

// A complete HTTP/1.0 reply.
std::string HttpReply(int code, std::string_view reason, const std::vector<std::string>& headerLines,
                      std::string_view body);

// What the account web host answers: the reply and a line for the log (no password, no cookie).
struct WebAnswer {
  std::string reply;
  std::string logLine;
};

// The account-edit host's "/config/set_buddygrp": an add (POST form) or a remove (GET query)
// on the list of the account the cookie belongs to.
WebAnswer AnswerBuddyEdit(const HttpRequest& request, Directory& directory);

// The account and the buddy that an answered add put on the account's list (the service tells
// that user whether the new buddy is on line); both empty for any other request or answer.
struct AddedBuddy {
  std::string owner, buddy;
};
AddedBuddy BuddyAdded(const HttpRequest& request, const WebAnswer& answer, const Directory& directory);

// Answers a request for one of the account web host's pages. `newToken` makes random tokens for
// cookies.
WebAnswer AnswerAccountRequest(const HttpRequest& request, Directory& directory,
                               const std::function<std::string()>& newToken);

}  // namespace quilm::loopback
