#include "contacts/rules/profile_page.h"

#include <algorithm>

#include "core/strings.h"
#include "core/url_policy.h"
#include "markup/tags.h"

namespace quilm {

std::optional<std::string> ProfileRequestStart(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "GET /";
  for (const char ch : id) {
    if (ch == '\r' || ch == '\n') return std::nullopt;
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

namespace {

// Per byte: whether it may stand in a number reference (digits) and in a named one (letters
// and digits). Tables, so that a text full of "&" costs a look-up per byte, not a range test.
struct ReferenceBytes {
  bool digit[256];
  bool alnum[256];
  constexpr ReferenceBytes() : digit(), alnum() {
    for (int c = 0; c < 256; ++c) {
      digit[c] = c >= '0' && c <= '9';
      alnum[c] = digit[c] || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
  }
};

constexpr ReferenceBytes kReferenceBytes;

// The text of a named reference; "" for a name the table does not hold.
std::string NamedReference(const std::string& name) {
  static const struct {
    std::string_view name;
    int code;
  } kNames[] = {{"quot", 34},  {"lt", '<'},    {"gt", '>'},     {"copy", 169},   {"amp", '&'},
                {"reg", 174},  {"nbsp", ' '},  {"times", 215},  {"divide", 247}, {"iexcl", 161},
                {"cent", 162}, {"pound", 163}, {"curren", 164}, {"yen", 165}};
  for (const auto& entry : kNames)
    if (entry.name == name) return Chr(entry.code);
  return {};
}

}  // namespace

std::string DecodeProfileText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The text up to `copied` is in `out`; the rest is copied in whole runs up to each reference.
  size_t copied = 0;
  size_t i = text.find('&');
  while (i != std::string_view::npos) {
    size_t j = i + 1;
    const bool number = j < text.size() && text[j] == '#';
    if (number) ++j;
    const size_t start = j;
    const bool* const allowed = number ? kReferenceBytes.digit : kReferenceBytes.alnum;
    while (j < text.size() && j - start < 11 && allowed[static_cast<unsigned char>(text[j])]) ++j;
    const size_t length = j - start;
    if (length == 0 || j >= text.size() || text[j] != ';' || (!number && length > 10)) {
      // Not a reference: the "&" is text, and the next one may follow at once.
      i = i + 1 < text.size() && text[i + 1] == '&' ? i + 1 : text.find('&', i + 1);
      continue;
    }
    const std::string_view name = text.substr(start, length);
    int code = 0;
    if (number)
      for (const char d : name) code = std::min(1000, code * 10 + (d - '0'));
    // "&#0;" would be the byte 00, which no text holds: it stays as written, as everywhere else
    // the pages' references are read, and so the line still begins with its "&".
    if (number && code == 0) {
      i = text.find('&', j + 1);
      continue;
    }
    out.append(text.substr(copied, i - copied));
    if (number) {
      if (code <= 255) out += static_cast<char>(code);
    } else {
      out += NamedReference(LCase(name));
    }
    copied = j + 1;
    i = text.find('&', copied);
  }
  out.append(text.substr(copied));
  return out;
}

namespace {

enum class Field {
  None,
  Update,
  Id,
  RName,
  Loca,
  Age,
  Stat,
  Sex,
  Occu,
  Nick,
  Since,
  Picture,
  Link,
  Quote,
  Home,
  News,
  Email,
  Interests
};

constexpr std::string_view kCrLf = "\r\n";

// The line from its first character that is not a blank.
std::string_view LTrimView(std::string_view s) {
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// Reads the page's lines as views into the decoded page: a line is copied only into the field
// that keeps it.
struct Reader {
  ProfileFields& f;
  int count = 0;
  Field field = Field::None;
  bool blank = false;
  bool messenger = false;

  // The line without its first k characters.
  static std::string_view Without(std::string_view line, int k) {
    return Len(line) > k ? line.substr(static_cast<size_t>(k)) : std::string_view();
  }

  void Label(Field which, int lineCount) {
    field = which;
    count = lineCount;
  }

  void Step(std::string_view line) {
    if (blank && f.frame.empty()) f.frame = line;
    if (line.starts_with("Last Updated:")) Label(Field::Update, 1);
    if (line == "Yahoo! ID:") Label(Field::Id, 0);
    if (line == "Real Name:") Label(Field::RName, 0);
    if (line == "Location:") Label(Field::Loca, 0);
    if (line == "Age:") Label(Field::Age, 0);
    if (line == "Marital Status:") Label(Field::Stat, 0);
    if (line == "Gender:") Label(Field::Sex, 0);
    if (line == "Occupation:") Label(Field::Occu, 0);
    if (line == "Nickname:") Label(Field::Nick, 0);
    if (line.starts_with("Member Since:")) Label(Field::Since, 1);
    if (line.starts_with("Picture:") && InStr(LCase(line), LCase(f.user)) > 0) Label(Field::Picture, 1);
    if (line.ends_with("Yahoo! Messenger")) {
      Label(Field::None, 0);
      messenger = true;
    }
    if (line.starts_with("\xB7 Cool Link ")) Label(Field::Link, 1);
    if (line.starts_with("Favorite Quote")) Label(Field::Quote, 1);
    if (line.starts_with("\xB7 Home Page")) Label(Field::Home, 1);
    if (line.starts_with("Latest News:")) Label(Field::News, 1);
    if (line == "My Email") Label(Field::Email, 0);
    if (line.starts_with("More About MeHobbies:")) Label(Field::Interests, 1);
    if (count < 1 || count > 10) return;
    Take(line);
  }

  void Take(std::string_view line) {
    const Field was = field;
    field = Field::None;
    switch (was) {
      case Field::None:
        break;
      case Field::Update: {
        const std::string value = Trim(Without(line, 13));
        f.lupd = f.lupd.empty() ? value : value + ", " + f.lupd;
        break;
      }
      case Field::Id:
        f.user = line;
        f.lupd = f.user + "'s profile updated on " + f.lupd;
        break;
      case Field::RName:
        f.rname = line;
        break;
      case Field::Loca:
        f.loca = line;
        break;
      case Field::Age:
        f.age = line;
        break;
      case Field::Stat:
        f.stat = line;
        break;
      case Field::Sex:
        f.sex = line;
        break;
      case Field::Occu:
        f.occu = line;
        break;
      case Field::Nick:
        f.nick = line;
        break;
      case Field::Since:
        f.lupd = "Member since " + Trim(Without(line, 13));
        break;
      case Field::Picture: {
        const int quote = InStr(11, line, "\"");
        if (quote > 0) f.ploc = Mid(line, 10, quote - 10);
        break;
      }
      case Field::Link: {
        // A line too short for the cut is taken whole.
        const std::string_view value = LTrimView(Len(line) < 14 ? line : Without(line, 14));
        if (!value.empty()) f.links.emplace_back(value);
        field = Field::Link;
        break;
      }
      case Field::Quote:
        f.qt = Without(line, 14);
        break;
      case Field::Home:
        f.murl = Without(line, 14);
        break;
      case Field::News:
        Append(f.nws, line, 12);
        field = Field::News;
        break;
      case Field::Email:
        f.eml = line.starts_with("\xB7") ? LTrimView(line.substr(1)) : line;
        break;
      case Field::Interests:
        Append(f.likes, line, 21);
        field = Field::Interests;
        break;
    }
  }

  // The first line of a field loses its label; later lines, and a first line too short to hold
  // the label, are added whole.
  static void Append(std::string& box, std::string_view line, int label) {
    const std::string_view text = box.empty() && Len(line) >= label ? LTrimView(Without(line, label)) : line;
    if (!box.empty()) box += kCrLf;
    box += text;
  }

  void Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimView(line);
    if (line.empty()) blank = true;
    if (count <= 10) ++count;  // above 10 nothing is taken; the count only has to stay there
    if (line.starts_with("&")) {
      count = 2;
      return;
    }
    if (!line.empty()) Step(line);
  }
};

}  // namespace

void ReadD(std::string_view inpp, ProfileFields& fields) {
  const std::string s = DecodeProfileText(inpp);
  Reader reader{fields};
  const std::string_view page = s;
  size_t from = 0;
  for (size_t lf = page.find('\n'); lf != std::string_view::npos; lf = page.find('\n', from)) {
    reader.Line(page.substr(from, lf - from));
    from = lf + 1;
  }
  // The last line counts even without a line end.
  if (from < page.size()) reader.Line(page.substr(from));
  if (reader.messenger) fields.lupd = "Uses Messenger" + std::string(15, ' ') + fields.lupd;
}

std::optional<std::string> ProfileLinkAddress(std::string_view text) {
  const int at = FindURL(text, 0);
  if (at == 0) return std::nullopt;
  const std::string_view rest = text.substr(static_cast<size_t>(at - 1));
  size_t end = 0;
  while (end < rest.size()) {
    const auto c = static_cast<unsigned char>(rest[end]);
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>') break;
    ++end;
  }
  return OpenableUrl(rest.substr(0, end));
}

}  // namespace quilm
