/*
 * Parses raw HTTP requests, decodes forms and queries, picks the log-in cookies out of a Cookie
 * header, escapes HTML and builds plain-text HTTP/1.0 replies; it also answers the account pages.
 * ParseHttpRequest fills an HttpRequest, which the answering code reads through Header and
 * QueryValue. AnswerAccountRequest handles log-in and the buddy list itself, hands buddy edits to
 * AnswerBuddyEdit, and returns 404 for any other path. Every reply comes from HttpReply, with
 * bodies passed through Crlf.
 */
#include "loopback/web.h"

#include <algorithm>

#include "core/strings.h"
#include "loopback/web_account.h"

namespace quilm::loopback {

namespace {

// Host names in requests may carry ":port"; the accepted names are compared without it.
std::string WithoutPort(std::string_view host) {
  // Without a colon, find returns npos and the whole name is kept.
  const size_t colon = host.find(':');
  return std::string(host.substr(0, colon));
}

std::string Crlf(std::string_view s) {
  std::string out;
  // Empty lines are dropped and each kept line ends in CRLF: "ERROR\n\nx" becomes
  // "ERROR\r\nx\r\n".
  for (const std::string& line : Split(s, "\n")) {
    if (!line.empty()) out += line + "\r\n";
  }
  return out;
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
  // Names are compared case-insensitively and the first match wins; a missing header gives an
  // empty string.
  for (const auto& [n, v] : headers) {
    if (EqualsCI(n, name)) return v;
  }
  return {};
}

HttpParse ParseHttpRequest(std::string_view data, HttpRequest& request, size_t maxSize) {
  // A CRLF blank line is looked for first, and a bare LF blank line is accepted instead. Without
  // either, the request waits for more data unless the buffer is already over maxSize.
  size_t end = data.find("\r\n\r\n");
  size_t endLength = 4;
  if (end == std::string_view::npos) {
    end = data.find("\n\n");
    endLength = 2;
  }
  if (end == std::string_view::npos) return data.size() > maxSize ? HttpParse::kBad : HttpParse::kNeedMore;
  if (end + endLength > maxSize) return HttpParse::kBad;
  std::vector<std::string> lines = Split(data.substr(0, end), "\n");
  // Lines are split on LF and lose a trailing CR, so mixed line endings parse the same.
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  const std::vector<std::string> words = Split(lines[0], " ");
  // The request line must have exactly three words: a method, a target and a version beginning
  // with "HTTP/" in any case.
  if (words.size() != 3 || words[0].empty() || words[1].empty() || !EqualsCI(Left(words[2], 5), "HTTP/")) {
    return HttpParse::kBad;
  }
  // The request is reset only after the request line passes, and any header line without a colon
  // then makes the whole request bad.
  request = HttpRequest{};
  request.method = words[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) return HttpParse::kBad;
    request.headers.emplace_back(lines[i].substr(0, colon), Trim(lines[i].substr(colon + 1)));
  }
  std::string target = words[1];
  // The proxy form names the host in the target; the direct form in the Host line.
  if (EqualsCI(Left(target, 7), "http://")) {
    const size_t slash = target.find('/', 7);
    request.host = WithoutPort(target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7));
    target = slash == std::string::npos ? "/" : target.substr(slash);
  } else if (target[0] == '/') {
    request.host = WithoutPort(request.Header("Host"));
  } else {
    return HttpParse::kBad;
  }
  // Path and query split at the first '?'. The query is kept encoded, and QueryValue decodes it.
  const size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string::npos) request.query = target.substr(question + 1);
  // A form's body is part of its request: the request is complete once the body is all in.
  const std::string length = request.Header("Content-Length");
  if (!length.empty()) {
    // At most six digits are accepted, which bounds the length and keeps the sum below from
    // overflowing. The request waits until the whole body has arrived, and bytes beyond the stated
    // length are ignored.
    if (length.size() > 6 || length.find_first_not_of("0123456789") != std::string::npos)
      return HttpParse::kBad;
    const size_t size = std::stoul(length);
    if (end + endLength + size > maxSize) return HttpParse::kBad;
    if (data.size() < end + endLength + size) return HttpParse::kNeedMore;
    request.body = std::string(data.substr(end + endLength, size));
  }
  return HttpParse::kOk;
}

std::string FormDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());  // decoding never lengthens a text
  // The bytes between one "+" or "%" and the next go over as a run.
  size_t plus = text.find('+');
  size_t percent = text.find('%');
  size_t i = 0;
  while (i < text.size()) {
    // Each marker position is searched again only after it has been passed, so the runs between
    // markers are copied whole.
    if (plus < i) plus = text.find('+', i);
    if (percent < i) percent = text.find('%', i);
    const size_t next = std::min({plus, percent, text.size()});
    out.append(text.substr(i, next - i));
    i = next;
    if (i == text.size()) break;
    if (text[i] == '+') {
      out += ' ';
    } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
    ++i;
  }
  return out;
}

std::string QueryValue(std::string_view query, std::string_view name) {
  for (const std::string& pair : Split(query, "&")) {
    const size_t eq = pair.find('=');
    // Names are decoded and compared exactly, with case. The first match wins, pairs without '='
    // are skipped, and a missing name gives an empty string.
    if (eq != std::string::npos && FormDecode(pair.substr(0, eq)) == name) {
      return FormDecode(pair.substr(eq + 1));
    }
  }
  return {};
}

std::string LoginCookieFromHeader(std::string_view cookieHeader) {
  std::string out;
  for (const std::string& part : Split(cookieHeader, ";")) {
    const std::string value = Trim(part);
    // Only the Y and T cookies are kept, in their order: "a=1; Y=v; T=w" gives "Y=v; T=w".
    if (Left(value, 2) == "Y=" || Left(value, 2) == "T=") {
      if (!out.empty()) out += "; ";
      out += value;
    }
  }
  return out;
}

std::string HtmlText(std::string_view text, bool quotes) {
  std::string out;
  for (const char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '"' && quotes) {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string HttpReply(int code, std::string_view reason, const std::vector<std::string>& headerLines,
                      std::string_view body) {
  // Every reply is HTTP/1.0 and text/plain, with a Content-Length; the extra header lines go after
  // it.
  std::string out = "HTTP/1.0 " + std::to_string(code) + " " + std::string(reason) + "\r\n";
  out += "Content-Type: text/plain\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  for (const std::string& line : headerLines) out += line + "\r\n";
  out += "\r\n";
  out.append(body);
  return out;
}

WebAnswer AnswerAccountRequest(const HttpRequest& request, Directory& directory,
                               const std::function<std::string()>& newToken) {
  WebAnswer answer;
  const std::string where = request.method + " " + request.host + request.path;
  if (request.path == "/config/login") {
    const std::string login = QueryValue(request.query, "login");
    std::string spelling;
    const Account* account = directory.FindAccount(login, &spelling);
    // A wrong ID or password still gets status 200, with an ERROR body that the client reads.
    if (!account || account->password != QueryValue(request.query, "passwd")) {
      answer.reply = HttpReply(200, "OK", {}, Crlf("ERROR\nInvalid ID or password."));
      answer.logLine = where + " login=" + login + ": refused";
      return answer;
    }
    const std::string token1 = newToken();
    const std::string token2 = newToken();
    // The directory builds the cookie from two fresh tokens, and each of its header values gets
    // its own Set-Cookie line with path=/.
    const std::string cookie = directory.IssueCookie(*account, token1, token2);
    std::vector<std::string> headers;
    for (const std::string& value : Directory::CookieHeaderValues(cookie)) {
      headers.push_back("Set-Cookie: " + value + "; path=/");
    }
    answer.reply = HttpReply(200, "OK", headers, Crlf("OK"));
    answer.logLine = where + " login=" + login + ": cookie issued";
    return answer;
  }
  if (request.path == "/config/get_buddylist") {
    // Only the Y and T parts of the Cookie header are checked, and a missing or unknown cookie
    // gets 403.
    const Account* account = directory.CookieOwner(LoginCookieFromHeader(request.Header("Cookie")));
    if (!account) {
      answer.reply = HttpReply(403, "Forbidden", {}, Crlf("ERROR\nNot logged in."));
      answer.logLine = where + ": no valid cookie";
      return answer;
    }
    const std::string body = BuddyListBody(*account);
    answer.reply = HttpReply(200, "OK", {}, Crlf(body));
    answer.logLine = where + ": buddy list of " + account->id;
    return answer;
  }
  if (request.path == "/config/set_buddygrp") return AnswerBuddyEdit(request, directory);
  answer.reply = HttpReply(404, "Not Found", {}, Crlf("Not found."));
  answer.logLine = where + ": not found";
  return answer;
}

}  // namespace quilm::loopback
