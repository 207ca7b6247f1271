#pragma once
// The hand-built HTTP/1.0 requests of the web windows and the small text procedures they use
// on what they send and receive. Pure text in and out (plus the shared settings the request
// reads), so that every web window builds its request the same way.
#include <optional>
#include <string>
#include <string_view>

#include "core/options.h"

namespace quilm {

// OptA bit: web requests go through the HTTP proxy (ProxyHost, ProxyPort).
inline constexpr long kUseProxy = optA::kUseProxy;

// Where a web window connects.
struct WebTarget {
  std::string host;
  int port = 80;
};

// A web host setting split into its name and port: "host:port", or "host" for port 80. A text
// after the last ":" that is no port (1 to 65535) leaves the whole text as the name.
WebTarget WebHostPort(std::string_view hostSetting);

// The connection target for a request to the web host `hostSetting`: the host itself, or the
// proxy while the proxy option is on.
WebTarget WebConnectTarget(std::string_view hostSetting);

// The request text: `start` is the method, a blank and the target ("GET /c/roomlist"), `body`
// the form body ("" for none), `host` the real web host (never the proxy's), `withCookie` adds
// the log-in cookie line. With the proxy option the request line names the host in an
// absolute target and the connection line is the proxy's. Reads OptA, HomeURL, LoginCookie
// and the log-on alias (LogonID). A start, host, home address, cookie or ID holding CR or LF gives "" (no
// request).
std::string HTTPHdr(std::string_view start, std::string_view body, std::string_view host, bool withCookie);
// What a window shows when HTTPHdr or HTTPHdrWith refused to make its request.
inline constexpr std::string_view kRequestRefused =
    "The request was not sent: a setting or the log-in cookie holds a line break.";

// The same with the cookie line's values given (no cookie line when `cookie` is empty): for a
// request that must carry a cookie not yet taken into the session.
std::string HTTPHdrWith(std::string_view start, std::string_view body, std::string_view host,
                        std::optional<std::string_view> cookie, std::string_view ownId);

// What the first line of a web host's reply says: a reply is read only after a status line of
// the form "HTTP/x.y NNN". A redirect is not followed, and the user is told so.
enum class StatusLine {
  kIncomplete,  // the line is not whole yet and could still be one
  kRead,        // a status line that is no redirect: the reply is read
  kNotHttp,     // no status line
  kRedirect,    // 3xx
};
// Judges the start of a reply (the bytes received so far); `code` gets the status.
StatusLine JudgeStatusLine(std::string_view replyStart, int* code = nullptr);
// Where a reply's header block ends: at its first blank line, whether its lines end in CR LF or
// in LF alone. Gives the end of the last header line (npos when no blank line came yet) and
// sets `bodyStart` to just past the blank line.
std::size_t HeaderEnd(std::string_view reply, std::size_t& bodyStart);

// What a window shows for a reply that is not read.
inline constexpr std::string_view kReplyNotHttp =
    "The host's reply had no HTTP status line: it was not read.";
// "The host sent the page elsewhere (HTTP 302): not followed."
std::string RedirectNotFollowed(int code);

// Form encoding: letters, digits and "." stay, a blank becomes "+", every other byte "%XX".
std::string URLEnc(std::string_view text);

// Decoding: mode 1 replaces HTML character references, mode 0 undoes form encoding (a text
// holding a blank is taken as already decoded); any other mode gives "". It never gives the
// byte 00: a reference or escape that would is left as it was written.
std::string UnEsc(std::string_view text, int mode);

// Removes tags from an HTML fragment; a line-break tag becomes CR LF and an image tag's start
// "Picture:".
std::string StripHTML(std::string_view text);

// The n-th comma-separated field (from 1), trimmed of blanks; "" past the last field.
std::string GetFld(std::string_view text, int n);

}  // namespace quilm
