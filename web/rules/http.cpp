#include "web/rules/http.h"

#include <string.h>

#include <algorithm>
#include <optional>

#include "core/numbers.h"
#include "core/shared_state.h"
#include "core/strings.h"

namespace quilm {

namespace {

// The value of each hex digit, -1 for any other byte.
struct HexDigits {
  signed char value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<signed char>(c - 'a' + 10);
  }
};

constexpr HexDigits kHexDigits;

int HexValue(char c) {
  return kHexDigits.value[static_cast<unsigned char>(c)];
}

// Appends the text a reference names ("amp", "#65", in any case): nothing for a name it does not
// know or a number past 255. False, with nothing appended, for a reference that would give the
// byte 00 (a number reference that is no decimal number, or is 0), which then stays as it was
// written. Names are compared case-blind where they stand, without a lower-cased copy.
bool AppendReference(std::string& out, std::string_view name) {
  if (!name.empty() && name[0] == '#') {
    const double code = Val(LCase(name.substr(1)));
    if (!(code > -0.5 && code < 255.5)) return true;
    const long value = CLng(code);
    if (value == 0) return false;
    out += Chr(value);
    return true;
  }
  static constexpr struct {
    std::string_view name;
    unsigned char code;
  } kNames[] = {{"quot", 34},  {"lt", '<'},    {"gt", '>'},     {"copy", 169},   {"amp", '&'},
                {"reg", 174},  {"nbsp", ' '},  {"times", 215},  {"divide", 247}, {"iexcl", 161},
                {"cent", 162}, {"pound", 163}, {"curren", 164}, {"yen", 165}};
  for (const auto& entry : kNames) {
    if (EqualsCI(entry.name, name)) {
      out += static_cast<char>(entry.code);
      return true;
    }
  }
  return true;
}

std::string DecodeReferences(std::string_view s) {
  std::string out;
  // A reference is never shorter than its text, so the text only shrinks.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t amp = s.find('&', i);
    if (amp == std::string_view::npos) break;
    const size_t semi = s.find(';', amp + 1);
    if (semi == std::string_view::npos) break;
    out.append(s.substr(i, amp - i));
    // The search goes on after the replacement, so "&amp;lt;" leaves "&lt;".
    if (!AppendReference(out, s.substr(amp + 1, semi - amp - 1))) out.append(s.substr(amp, semi - amp + 1));
    i = semi + 1;
  }
  out.append(s.substr(i));
  return out;
}

// The first `c` in [from, end), or `end`.
const char* FindByte(const char* from, const char* end, char c) {
  const void* at = memchr(from, c, static_cast<size_t>(end - from));
  return at != nullptr ? static_cast<const char*>(at) : end;
}

std::string DecodeForm(std::string_view s) {
  if (s.empty() || s.find(' ') != std::string_view::npos) return std::string(s);
  // The text only shrinks. Reserved, not sized, so that only what is written is touched.
  std::string out;
  out.reserve(s.size());
  const char* from = s.data();
  const char* const end = from + s.size();
  // Only "+" and "%" change anything: the runs between them are copied whole, and each of the two
  // is searched for again only once passed.
  const char* plus = FindByte(from, end, '+');
  const char* percent = FindByte(from, end, '%');
  while (true) {
    const char* const at = plus < percent ? plus : percent;
    out.append(from, static_cast<size_t>(at - from));
    if (at == end) break;
    from = at + 1;
    if (at == plus) {
      out += ' ';
      plus = FindByte(from, end, '+');
      continue;
    }
    char decoded = '%';
    if (end - at > 2) {
      // The leading hex digits of the two characters. An escape that would give the byte 00
      // ("%zz", "%00") stays as it was written.
      const int high = HexValue(at[1]);
      const int low = HexValue(at[2]);
      const int code = high < 0 ? 0 : low < 0 ? high : high * 16 + low;
      if (code != 0) {
        decoded = static_cast<char>(code);
        from = at + 3;
      }
    }
    out += decoded;
    // Escapes often follow each other: the byte after one is looked at before it is searched for.
    percent = from < end && *from == '%' ? from : FindByte(from, end, '%');
    if (plus < from) plus = FindByte(from, end, '+');
  }
  return out;
}

// Two byte searches rather than a set search, which would test every byte against the set.
bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// Per byte of form encoding: what it starts with (itself, "+" for a blank, or "%") and how many
// bytes it takes (1, or 3 with its two hex digits), so that encoding looks bytes up instead of
// testing each against the ranges that stay.
struct FormTables {
  char first[256];
  unsigned char length[256];
  constexpr FormTables() : first(), length() {
    for (int c = 0; c < 256; ++c) {
      const bool plain =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
      first[c] = plain ? static_cast<char>(c) : c == ' ' ? '+' : '%';
      length[c] = plain || c == ' ' ? 1 : 3;
    }
  }
};

constexpr FormTables kForm;

// The start of a replaced tag at `at` (a "<"): an image tag's start becomes "Picture:", a
// line-break tag CR LF; nothing for any other "<".
std::optional<std::string_view> TagReplacement(std::string_view s, size_t at, size_t& length) {
  static constexpr std::string_view kImage = "<IMG SRC=";
  static constexpr std::string_view kBreak = "<br>";
  // Most tags are told apart by the letter after the "<" alone.
  // (Only "I" and "i" give "i" with the case bit set, only "B" and "b" give "b".)
  const unsigned char letter = at + 1 < s.size() ? static_cast<unsigned char>(s[at + 1]) | 0x20 : 0;
  if (letter == 'i' && EqualsCI(s.substr(at, kImage.size()), kImage)) {
    length = kImage.size();
    return std::string_view("Picture:");
  }
  if (letter == 'b' && EqualsCI(s.substr(at, kBreak.size()), kBreak)) {
    length = kBreak.size();
    return std::string_view(kCrLf);
  }
  return std::nullopt;
}

// Where an image tag's rest that follows the picture's address begins, for the address starting
// at `at`: a quoted address ends with its quote, another at a blank or the tag's ">". The rest
// of the tag up to its ">" is dropped: its other attributes are no text of the page. npos when
// the tag does not end (then all of it stays, as it was written).
size_t ImageTagRest(std::string_view s, size_t at, size_t& addressEnd) {
  if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
    const size_t close = s.find(s[at], at + 1);
    if (close == std::string_view::npos) return std::string_view::npos;
    addressEnd = close + 1;
  } else {
    addressEnd = std::min(s.find_first_of(" \t\r\n>", at), s.size());
  }
  return s.find('>', addressEnd);
}

}  // namespace

WebTarget WebHostPort(std::string_view hostSetting) {
  const auto whole = [&] { return WebTarget{std::string(hostSetting), 80}; };
  // The last ":" found by the C library: a byte loop would test every byte of a long setting.
  const void* found = hostSetting.empty() ? nullptr : memrchr(hostSetting.data(), ':', hostSetting.size());
  if (found == nullptr) return whole();
  const size_t colon = static_cast<size_t>(static_cast<const char*>(found) - hostSetting.data());
  const std::string_view digits = hostSetting.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return whole();
  int port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return whole();
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return whole();
  return {std::string(hostSetting.substr(0, colon)), port};
}

WebTarget WebConnectTarget(std::string_view hostSetting) {
  const Settings& set = TheSettings();
  if (Has(set.OptA, kUseProxy)) return {set.ProxyHost, set.ProxyPort};
  return WebHostPort(hostSetting);
}

std::string HTTPHdr(std::string_view start, std::string_view body, std::string_view host, bool withCookie) {
  return HTTPHdrWith(start, body, host,
                     withCookie ? std::optional<std::string_view>(TheSession().LoginCookie) : std::nullopt,
                     TheSession().LogonID);
}

std::string HTTPHdrWith(std::string_view start, std::string_view body, std::string_view host,
                        std::optional<std::string_view> cookie, std::string_view ownId) {
  const Settings& set = TheSettings();
  // A line break inside a value would end its header line and start one of the sender's
  // choosing: such a request is not built at all.
  if (HasLineBreak(start) || HasLineBreak(host) || HasLineBreak(set.HomeURL)) return {};
  if (cookie && (HasLineBreak(*cookie) || HasLineBreak(ownId))) return {};
  std::string out;
  // One allocation for the whole request, however long its values.
  out.reserve(start.size() + 2 * host.size() + set.HomeURL.size() + body.size() +
              (cookie ? cookie->size() + ownId.size() : 0) + 256);
  if (Has(set.OptA, kUseProxy)) {
    // The proxy needs the host in the request line; a start without a path keeps the
    // direct form.
    const size_t slash = start.find('/');
    if (slash != std::string_view::npos) {
      out.append(start.substr(0, slash));
      out += "HTTP://";
      out.append(host);
      out.append(start.substr(slash));
    } else {
      out.append(start);
    }
  } else {
    out.append(start);
  }
  out += " HTTP/1.0";
  out += kCrLf;
  out += "Referer: ";
  out += set.HomeURL;
  out += kCrLf;
  if (Has(set.OptA, kUseProxy)) out += "Proxy-";
  out += "Connection: Close\r\n";
  out += "User-Agent: Mozilla (Quilm)\r\n";
  out += "Host: ";
  out.append(host);
  out += "\r\n";
  out += "Accept: */*\r\n";
  if (cookie) {
    out += "Cookie: ";
    out.append(*cookie);
    out += "; PU=t=1; CHT=chid=";
    out.append(ownId);
    out += "&face=\r\n";
  }
  if (!body.empty()) {
    out += "Content-type: application/x-www-form-urlencoded\r\n";
    out += "Content-length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    out += "\r\n";
  }
  out += "\r\n";
  return out;
}

namespace {

// Writes the form encoding of `c` at `to` (three bytes, of which its length count) and returns
// where the next one goes.
[[gnu::always_inline]] inline char* PutFormByte(char* to, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  to[0] = kForm.first[c];
  to[1] = kHex[c >> 4];
  to[2] = kHex[c & 0x0F];
  return to + kForm.length[c];
}

}  // namespace

std::string URLEnc(std::string_view text) {
  const auto* from = reinterpret_cast<const unsigned char*>(text.data());
  const size_t count = text.size();
  // Both passes take eight bytes a step: on a long text the loop's own test would otherwise
  // cost as much as the byte it steps over.
  size_t size = 0;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    size += kForm.length[from[i]] + kForm.length[from[i + 1]] + kForm.length[from[i + 2]] +
            kForm.length[from[i + 3]] + kForm.length[from[i + 4]] + kForm.length[from[i + 5]] +
            kForm.length[from[i + 6]] + kForm.length[from[i + 7]];
  }
  for (; i < count; ++i) size += kForm.length[from[i]];
  // Every byte writes three and moves on by its length, so the loop tests nothing but its end;
  // the two spare bytes take the last byte's unused digits.
  std::string out(size + 2, '\0');
  char* to = out.data();
  i = 0;
  for (; i + 8 <= count; i += 8) {
    to = PutFormByte(to, from[i]);
    to = PutFormByte(to, from[i + 1]);
    to = PutFormByte(to, from[i + 2]);
    to = PutFormByte(to, from[i + 3]);
    to = PutFormByte(to, from[i + 4]);
    to = PutFormByte(to, from[i + 5]);
    to = PutFormByte(to, from[i + 6]);
    to = PutFormByte(to, from[i + 7]);
  }
  for (; i < count; ++i) to = PutFormByte(to, from[i]);
  out.resize(size);
  return out;
}

std::string UnEsc(std::string_view text, int mode) {
  if (mode == 1) return DecodeReferences(text);
  if (mode == 0) return DecodeForm(text);
  return {};
}

std::string StripHTML(std::string_view text) {
  // First the image and line-break tags are replaced, in one pass over the places of "<"; a
  // text without them is not copied. Neither replacement holds a "<", so they cannot make a tag.
  std::string replaced;
  bool anyReplaced = false;
  size_t copied = 0;
  for (size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
    size_t length = 0;
    const std::optional<std::string_view> with = TagReplacement(text, lt, length);
    if (!with) continue;
    if (!anyReplaced) replaced.reserve(text.size());
    anyReplaced = true;
    replaced.append(text.substr(copied, lt - copied));
    replaced.append(*with);
    copied = lt + length;
    if (with->starts_with("Picture:")) {
      size_t addressEnd = 0;
      const size_t gt = ImageTagRest(text, copied, addressEnd);
      if (gt != std::string_view::npos) {
        replaced.append(text.substr(copied, addressEnd - copied));
        copied = gt;  // the ">" stays, as after a quoted address
      }
    }
    lt = copied - 1;
  }
  if (anyReplaced) replaced.append(text.substr(copied));
  const std::string_view s = anyReplaced ? std::string_view(replaced) : text;
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  // The first ">" at or after the position last searched from: once there is none, there is
  // none further on either, so a text full of "<" is not searched to its end again and again.
  size_t gt = 0;
  while (i < s.size()) {
    const size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) break;
    out.append(s.substr(i, lt - i));
    if (gt != std::string_view::npos && gt <= lt) gt = s.find('>', lt + 1);
    // An unclosed "<" takes the character after it along.
    i = gt == std::string_view::npos ? lt + 2 : gt + 1;
  }
  if (i < s.size()) out.append(s.substr(i));
  return out;
}

std::size_t HeaderEnd(std::string_view reply, std::size_t& bodyStart) {
  for (size_t lf = reply.find('\n'); lf != std::string_view::npos; lf = reply.find('\n', lf + 1)) {
    size_t next = lf + 1;
    if (next < reply.size() && reply[next] == '\r') ++next;
    if (next < reply.size() && reply[next] == '\n') {
      bodyStart = next + 1;
      return lf > 0 && reply[lf - 1] == '\r' ? lf - 1 : lf;
    }
  }
  return std::string_view::npos;
}

StatusLine JudgeStatusLine(std::string_view replyStart, int* code) {
  // "HTTP/" digits "." digits " " three digits, then a blank or the line's end.
  const size_t lf = replyStart.find('\n');
  const bool whole = lf != std::string_view::npos;
  std::string_view line = whole ? replyStart.substr(0, lf) : replyStart;
  if (!line.empty() && line.back() == '\r' && whole) line.remove_suffix(1);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  // Each step either fails on what is there or runs out of text: then only a whole line fails.
  const auto out = [&] { return i >= line.size(); };
  const auto incomplete = [&] { return whole ? StatusLine::kNotHttp : StatusLine::kIncomplete; };
  for (const char c : std::string_view("HTTP/")) {
    if (out()) return incomplete();
    if (line[i++] != c) return StatusLine::kNotHttp;
  }
  for (int part = 0; part < 2; ++part) {
    const size_t digits = i;
    while (!out() && isDigit(line[i]) && i - digits < 3) ++i;
    if (out()) return incomplete();
    if (i == digits || line[i++] != (part == 0 ? '.' : ' ')) return StatusLine::kNotHttp;
  }
  int status = 0;
  for (int k = 0; k < 3; ++k) {
    if (out()) return incomplete();
    if (!isDigit(line[i])) return StatusLine::kNotHttp;
    status = status * 10 + (line[i++] - '0');
  }
  if (!out() && line[i] != ' ') return StatusLine::kNotHttp;
  if (out() && !whole) return StatusLine::kIncomplete;  // a fourth digit may follow
  if (code) *code = status;
  return status / 100 == 3 ? StatusLine::kRedirect : StatusLine::kRead;
}

std::string RedirectNotFollowed(int code) {
  return "The host sent the page elsewhere (HTTP " + std::to_string(code) + "): not followed.";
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
