#include "editor/rules/data_files.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/byte_scan.h"
#include "core/strings.h"
#include "protocol/text_file.h"

namespace quilm {

namespace {

constexpr std::string_view kStart = "%START%";
constexpr std::string_view kEndMacro = "%ENDMACRO%";

// The text without its spaces at the ends, as a view into it.
std::string_view TrimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool Blank(std::string_view text) {
  for (const char c : text)
    if (c != ' ') return false;
  return true;
}

// The part of `text` from `from` (at most its size) to `to` (at most its size, not below `from`).
std::string_view Span(std::string_view text, std::size_t from, std::size_t to) {
  return std::string_view(text.data() + from, to - from);
}

// "%ENDMACRO%" in any case, compared byte by byte so that no upper-cased copy is made.
bool IsEndMacro(std::string_view line) {
  if (line.size() != kEndMacro.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (UpperByte(static_cast<unsigned char>(line[i])) != static_cast<unsigned char>(kEndMacro[i]))
      return false;
  return true;
}

// An emotion entry takes a line with a "]" and a "|" of its own, so the fewest of those bound
// the entries, and a list of them is sized once instead of grown and moved. All four bytes are
// counted in one pass, eight bytes to a load.
std::size_t EmotionsBound(std::string_view contents) {
  const char* s = contents.data();
  const std::size_t n = contents.size();
  std::size_t ends = 0, brackets = 0, bars = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t w = LoadWord(s + i);
    ends += static_cast<std::size_t>(std::popcount(EqualBytes(w, '\n') | EqualBytes(w, '\r')));
    brackets += static_cast<std::size_t>(std::popcount(EqualBytes(w, ']')));
    bars += static_cast<std::size_t>(std::popcount(EqualBytes(w, '|')));
  }
  for (; i < n; ++i) {
    ends += s[i] == '\n' || s[i] == '\r';
    brackets += s[i] == ']';
    bars += s[i] == '|';
  }
  return std::min({ends + 1, brackets, bars, kMaxDataRecords});
}

// Walks a file's lines: the header lines go to `onHead`, the lines behind the first "%START%"
// line to `onLine`; a further "%START%" line is no record and is skipped wherever it stands.
template <typename OnHead, typename OnLine>
void WalkFile(std::string_view contents, OnHead onHead, OnLine onLine) {
  TextLines lines(contents);
  std::string_view line;
  while (lines.Next(line)) {
    onHead(line);
    if (line == kStart) break;
  }
  while (lines.Next(line))
    if (line != kStart) onLine(line);
}

// Hands each emotion line that makes an entry to `onEntry` as its name, self and at-user text.
template <typename OnHead, typename OnEntry>
void WalkEmotions(std::string_view contents, OnHead onHead, OnEntry onEntry) {
  std::size_t count = 0;
  WalkFile(contents, onHead, [&](std::string_view line) {
    if (count >= kMaxDataRecords) return;
    const std::size_t b = FindByte(line, ']');
    if (b == std::string_view::npos) return;
    const std::size_t bar = FindByte(line, '|', b + 1);
    if (bar == std::string_view::npos || bar == b + 1 || bar + 1 == line.size()) return;
    const std::string_view name = Span(line, 0, b);
    if (Blank(name)) return;
    const std::string_view self = Span(line, b + 1, bar);
    const std::string_view at = Span(line, bar + 1, line.size());
    ++count;
    onEntry(name, self, at);
  });
}

// Hands each macro to `onName` as its name when its first line is read, and each of its content
// lines that is not blank to `onLine`.
template <typename OnHead, typename OnName, typename OnLine>
void WalkMacros(std::string_view contents, OnHead onHead, OnName onName, OnLine onLine) {
  bool open = false;  // inside a record
  std::size_t count = 0;
  WalkFile(contents, onHead, [&](std::string_view line) {
    if (open) {
      if (IsEndMacro(line)) {
        open = false;
      } else if (!Blank(line)) {
        onLine(line);
      }
      return;
    }
    if (IsEndMacro(line)) return;
    const std::size_t b = FindByte(line, ']');
    if (b == std::string_view::npos || count >= kMaxDataRecords) return;
    ++count;
    onName(Span(line, 0, b));
    const std::string_view first = Span(line, b + 1, line.size());
    if (!Blank(first)) onLine(first);
    open = true;
  });
}

// Collects the header lines, each followed by CR LF, and whether a "%START%" line ended them.
template <typename Entry>
auto HeadInto(DataFile<Entry>& file) {
  return [&file](std::string_view line) {
    file.head += line;
    file.head += kCrLf;
    file.started = line == kStart;
  };
}

constexpr auto kNoHead = [](std::string_view) {};

// The header as written: a header that no "%START%" line ends gets one.
bool HeadHasStart(std::string_view head) {
  TextLines lines(head);
  for (std::string_view line; lines.Next(line);)
    if (line == kStart) return true;
  return false;
}

void WriteHead(std::string& out, std::string_view head, bool trimSpaces) {
  if (head.empty()) {
    out += kStart;
    out += kCrLf;
    return;
  }
  if (head.size() >= 2 && head.substr(head.size() - 2) == kCrLf) head.remove_suffix(2);
  if (trimSpaces) {
    const std::size_t last = head.find_last_not_of(' ');
    head = head.substr(0, last == std::string_view::npos ? 0 : last + 1);
  }
  const std::size_t from = out.size();
  out += head;
  out += kCrLf;
  // Trimming can make the last line the marker itself.
  if (!HeadHasStart(std::string_view(out).substr(from))) {
    out += kStart;
    out += kCrLf;
  }
}

// Copies `text` to `at` and gives the place after it.
char* Put(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The size of `text` without the bytes at its end for which `drop` holds.
template <typename Drop>
std::size_t SizeWithout(std::string_view text, Drop drop) {
  std::size_t n = text.size();
  while (n > 0 && drop(text[n - 1])) --n;
  return n;
}

// Where the last CR or LF of `text` stands, or npos.
std::size_t LastLineEnd(std::string_view text) {
  std::size_t last = std::string_view::npos;
  for (const char end : {'\r', '\n'}) {
    const void* at = memrchr(text.data(), end, text.size());
    if (at == nullptr) continue;
    const auto where = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    if (last == std::string_view::npos || where > last) last = where;
  }
  return last;
}

// What ends every written macro.
constexpr std::string_view kEndRecord = "\r\n%ENDMACRO%\r\n";

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

EmotionFile ReadEmotions(std::string_view contents) {
  EmotionFile file;
  file.entries.reserve(EmotionsBound(contents));
  WalkEmotions(contents, HeadInto(file),
               [&file](std::string_view name, std::string_view self, std::string_view at) {
                 file.entries.push_back(EmoEntry{std::string(name), std::string(self), std::string(at)});
               });
  return file;
}

MacroFile ReadMacros(std::string_view contents) {
  // A first walk counts the macros and each one's lines, so that every list is allocated once
  // at its size instead of grown and moved.
  std::vector<std::size_t> sizes;
  WalkMacros(
      contents, kNoHead, [&sizes](std::string_view) { sizes.push_back(0); },
      [&sizes](std::string_view) { ++sizes.back(); });
  MacroFile file;
  file.entries.reserve(sizes.size());
  WalkMacros(
      contents, HeadInto(file),
      [&file, &sizes](std::string_view name) {
        MacEntry& m = file.entries.emplace_back();
        m.name = name;
        m.lines.reserve(sizes[file.entries.size() - 1]);
      },
      [&file](std::string_view line) { file.entries.back().lines.emplace_back(line); });
  return file;
}

std::optional<MacEntry> FindMacro(std::string_view contents, std::string_view name) {
  std::optional<MacEntry> found;
  bool reading = false;  // the lines being read are the found macro's
  WalkMacros(
      contents, kNoHead,
      [&](std::string_view macro) {
        reading = !found && macro == name && !Blank(macro);
        if (reading) found.emplace().name = macro;
      },
      [&](std::string_view line) {
        if (reading) found->lines.emplace_back(line);
      });
  return found;
}

std::string WriteEmotions(std::string_view head, const std::vector<EmoEntry>& entries) {
  std::size_t size = head.size() + 2 * (kStart.size() + 2);
  for (const EmoEntry& e : entries) size += e.name.size() + e.self.size() + e.at.size() + 4;
  std::string out;
  out.reserve(size);
  WriteHead(out, head, true);
  // The records are copied into room made for them at once, then the room left over is cut.
  const std::size_t from = out.size();
  out.resize(size);
  char* at = out.data() + from;
  for (const EmoEntry& e : entries) {
    at = Put(at, TrimmedView(e.name));
    *at++ = ']';
    at = Put(at, e.self);
    *at++ = '|';
    at = Put(at, e.at);
    *at++ = '\r';
    *at++ = '\n';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

std::string WriteMacros(std::string_view head, const std::vector<MacEntry>& entries) {
  std::size_t size = head.size() + 2 * (kStart.size() + 2);
  for (const MacEntry& m : entries) {
    size += m.name.size() + 1 + kEndMacro.size() + 4;
    for (const std::string& line : m.lines) size += line.size() + 2;
  }
  std::string out;
  out.reserve(size);
  WriteHead(out, head, false);
  // The records are copied into room made for them at once, then the room left over is cut.
  const std::size_t from = out.size();
  out.resize(size);
  char* at = out.data() + from;
  for (const MacEntry& m : entries) {
    // The record is written in place and then cut back.
    char* const record = at;
    at = Put(at, TrimmedView(m.name));
    *at++ = ']';
    for (const std::string& line : m.lines) {
      at = Put(at, line);
      *at++ = '\r';
      *at++ = '\n';
    }
    std::string_view written(record, static_cast<std::size_t>(at - record));
    written = written.substr(0, SizeWithout(written, [](char c) { return c == '\r' || c == '\n'; }));
    // The spaces at the end go, unless that would turn the last line into a marker line.
    const std::string_view trimmed = written.substr(0, SizeWithout(written, [](char c) { return c == ' '; }));
    const std::size_t lineStart = LastLineEnd(trimmed);
    const std::string_view lastLine =
        lineStart == std::string_view::npos ? std::string_view() : trimmed.substr(lineStart + 1);
    at = record + (lastLine == kStart || IsEndMacro(lastLine) ? written : trimmed).size();
    at = Put(at, kEndRecord);
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

std::string MacroTextOf(const MacEntry& entry) {
  std::string text;
  for (const std::string& line : entry.lines) {
    text += line;
    text += kCrLf;
  }
  return text;
}

std::vector<std::string> MacroLinesOf(std::string_view text) {
  return TextFileLines(text);
}

std::vector<std::string> EmotionNames(std::string_view contents) {
  std::vector<std::string> names;
  names.reserve(EmotionsBound(contents));
  WalkEmotions(contents, kNoHead, [&names](std::string_view name, std::string_view, std::string_view) {
    names.emplace_back(name);
  });
  return names;
}

std::vector<std::string> MacroNames(std::string_view contents) {
  std::vector<std::string> names;
  WalkMacros(
      contents, kNoHead,
      [&names](std::string_view name) {
        if (!Blank(name)) names.emplace_back(name);
      },
      [](std::string_view) {});
  return names;
}

std::string EmotionText(std::string_view contents, std::string_view word, bool atUser) {
  std::optional<std::string> found;
  WalkEmotions(contents, kNoHead, [&](std::string_view name, std::string_view self, std::string_view at) {
    if (!found && EqualsCI(name, word)) found.emplace(atUser ? at : self);
  });
  return found.value_or(std::string());
}

std::string EmotionProblem(const EmoEntry& e) {
  if (Blank(e.name)) return "An emotion needs a name.";
  if (InStr(e.name, "]") > 0) return "An emotion's name cannot hold \"]\".";
  if (HasLineBreak(e.name) || HasLineBreak(e.self) || HasLineBreak(e.at))
    return "An emotion cannot hold a line break.";
  if (InStr(e.self, "|") > 0) return "An emotion's self content cannot hold \"|\".";
  if (e.self.empty() || e.at.empty()) return "An emotion needs both a self and an at-user content.";
  return {};
}

std::string MacroProblem(std::string_view name, std::string_view text) {
  if (Blank(name)) return "A macro needs a name.";
  if (InStr(name, "]") > 0 || HasLineBreak(name)) return "A macro's name cannot hold \"]\" or a line break.";
  TextLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (IsEndMacro(line) || line == kStart)
      return "A macro line cannot read \"" + std::string(line) +
             "\": it would end the macro when the file is read.";
  }
  return {};
}

}  // namespace quilm
