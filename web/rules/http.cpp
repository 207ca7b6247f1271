#include "web/rules/http.h"

#include <optional>

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"

namespace quilm {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Replaces every occurrence of `find` without regard to case, never rescanning what it put in.
std::string ReplaceCI(std::string_view s, std::string_view find, std::string_view with) {
  std::string out;
  int from = 1;
  for (int at = InStrCI(from, s, find); at > 0; at = InStrCI(from, s, find)) {
    out += Mid(s, from, at - from);
    out += with;
    from = at + Len(find);
  }
  out += Mid(s, from);
  return out;
}

// The text a reference names ("amp", "#65"): "" for a name it does not know or a number past
// 255; nothing at all for a reference that would give the byte 00 (a number reference that
// is no decimal number, or is 0), which then stays as it was written.
std::optional<std::string> ReferenceText(const std::string& name) {
  if (!name.empty() && name[0] == '#') {
    const double code = Val(name.substr(1));
    if (!(code > -0.5 && code < 255.5)) return std::string();
    const long value = CLng(code);
    if (value == 0) return std::nullopt;
    return Chr(value);
  }
  static const struct {
    std::string_view name;
    int code;
  } kNames[] = {{"quot", 34},  {"lt", '<'},    {"gt", '>'},     {"copy", 169},   {"amp", '&'},
                {"reg", 174},  {"nbsp", ' '},  {"times", 215},  {"divide", 247}, {"iexcl", 161},
                {"cent", 162}, {"pound", 163}, {"curren", 164}, {"yen", 165}};
  for (const auto& entry : kNames) {
    if (entry.name == name) return Chr(entry.code);
  }
  return std::string();
}

std::string DecodeReferences(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t amp = s.find('&', i);
    if (amp == std::string_view::npos) break;
    const size_t semi = s.find(';', amp + 1);
    if (semi == std::string_view::npos) break;
    out.append(s.substr(i, amp - i));
    // The search goes on after the replacement, so "&amp;lt;" leaves "&lt;".
    const std::optional<std::string> text = ReferenceText(LCase(s.substr(amp + 1, semi - amp - 1)));
    out += text ? *text : std::string(s.substr(amp, semi - amp + 1));
    i = semi + 1;
  }
  out.append(s.substr(i));
  return out;
}

std::string DecodeForm(std::string_view s) {
  if (s.find(' ') != std::string_view::npos) return std::string(s);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size()) {
      // The leading hex digits of the two characters. An escape that would give the byte 00
      // ("%zz", "%00") stays as it was written.
      const int high = HexValue(s[i + 1]);
      const int low = HexValue(s[i + 2]);
      const int code = high < 0 ? 0 : low < 0 ? high : high * 16 + low;
      if (code == 0) {
        out += c;
        continue;
      }
      out += static_cast<char>(code);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

WebTarget WebHostPort(std::string_view hostSetting) {
  WebTarget target{std::string(hostSetting), 80};
  const size_t colon = hostSetting.rfind(':');
  if (colon == std::string_view::npos) return target;
  const std::string_view digits = hostSetting.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return target;
  int port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return target;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return target;
  target.host = std::string(hostSetting.substr(0, colon));
  target.port = port;
  return target;
}

WebTarget WebConnectTarget(std::string_view hostSetting) {
  const Settings& set = TheSettings();
  if (Has(set.OptA, kUseProxy)) return {set.ProxyHost, set.ProxyPort};
  return WebHostPort(hostSetting);
}

std::string HTTPHdr(std::string_view start, std::string_view body, std::string_view host, bool withCookie) {
  return HTTPHdrWith(start, body, host,
                     withCookie ? std::optional<std::string_view>(TheSession().LoginCookie) : std::nullopt,
                     TheSession().OwnID);
}

std::string HTTPHdrWith(std::string_view start, std::string_view body, std::string_view host,
                        std::optional<std::string_view> cookie, std::string_view ownId) {
  const Settings& set = TheSettings();
  // A line break inside a value would end its header line and start one of the sender's
  // choosing: such a request is not built at all.
  if (HasLineBreak(start) || HasLineBreak(host) || HasLineBreak(set.HomeURL)) return {};
  if (cookie && (HasLineBreak(*cookie) || HasLineBreak(ownId))) return {};
  const std::string tail =
      std::string(" HTTP/1.0") + std::string(kCrLf) + "Referer: " + set.HomeURL + std::string(kCrLf);
  std::string out;
  if (Has(set.OptA, kUseProxy)) {
    // The proxy needs the host in the request line; a start without a path keeps the
    // direct form.
    const size_t slash = start.find('/');
    if (slash != std::string_view::npos) {
      out = std::string(start.substr(0, slash)) + "HTTP://" + std::string(host) +
            std::string(start.substr(slash));
    } else {
      out = std::string(start);
    }
    out += tail + "Proxy-";
  } else {
    out = std::string(start) + tail;
  }
  out += "Connection: Close\r\n";
  out += "User-Agent: Mozilla (Quilm)\r\n";
  out += "Host: " + std::string(host) + "\r\n";
  out += "Accept: */*\r\n";
  if (cookie)
    out += "Cookie: " + std::string(*cookie) + "; PU=t=1; CHT=chid=" + std::string(ownId) + "&face=\r\n";
  if (!body.empty()) {
    out += "Content-type: application/x-www-form-urlencoded\r\n";
    out += "Content-length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += std::string(body) + "\r\n";
  }
  out += "\r\n";
  return out;
}

std::string URLEnc(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string UnEsc(std::string_view text, int mode) {
  if (mode == 1) return DecodeReferences(text);
  if (mode == 0) return DecodeForm(text);
  return {};
}

std::string StripHTML(std::string_view text) {
  const std::string s = ReplaceCI(ReplaceCI(text, "<IMG SRC=", "Picture:"), "<br>", kCrLf);
  std::string out;
  size_t i = 0;
  // The first ">" at or after the position last searched from: once there is none, there is
  // none further on either, so a text full of "<" is not searched to its end again and again.
  size_t gt = 0;
  while (i < s.size()) {
    const size_t lt = s.find('<', i);
    if (lt == std::string::npos) break;
    out.append(s, i, lt - i);
    if (gt != std::string::npos && gt <= lt) gt = s.find('>', lt + 1);
    // An unclosed "<" takes the character after it along.
    i = gt == std::string::npos ? lt + 2 : gt + 1;
  }
  if (i < s.size()) out.append(s, i, std::string::npos);
  return out;
}

std::string GetFld(std::string_view text, int n) {
  if (n < 1) return {};
  int field = 1;
  size_t from = 0;
  while (field < n) {
    const size_t comma = text.find(',', from);
    if (comma == std::string_view::npos) return {};
    from = comma + 1;
    ++field;
  }
  const size_t comma = text.find(',', from);
  return Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
}

}  // namespace quilm
