// "Emotions.dat" and "Macros.dat". The format comes first: where the header ends, what makes a
// record when a file is read and how each record is written. The public readers and writers
// follow it, and last come the fast paths that keep a big file cheap: a bound that sizes the
// lists of a file once, and the buffer a writer measures before it writes into it.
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
// What ends every written macro.
constexpr std::string_view kEndRecord = "\r\n%ENDMACRO%\r\n";

// Small text helpers of the rules, defined further down.
std::string_view TrimmedView(std::string_view text);
bool Blank(std::string_view text);
std::string_view Span(std::string_view text, std::size_t from, std::size_t to);
bool IsEndMacro(std::string_view line);
bool HeadHasStart(std::string_view head);
template <typename Drop>
std::size_t SizeWithout(std::string_view text, Drop drop);
std::size_t LastLineEnd(std::string_view text);
bool HasLineBreak(std::string_view text);

// --- reading -----------------------------------------------------------------------------------

// Walks a file's lines: the header lines go to `onHead`, the lines behind the first "%START%"
// line to `onLine` until it returns false; a further "%START%" line is no record and is skipped
// wherever it stands.
template <typename OnHead, typename OnLine>
void WalkFile(std::string_view contents, OnHead onHead, OnLine onLine) {
  TextLines lines(contents);
  std::string_view line;
  while (lines.Next(line)) {
    onHead(line);
    if (line == kStart) break;
  }
  while (lines.Next(line))
    if (line != kStart && !onLine(line)) return;
}

// The file from `line` (a view into `contents`) to its end: what lies past the records a reader
// takes.
std::string_view FromLine(std::string_view contents, std::string_view line) {
  return contents.substr(static_cast<std::size_t>(line.data() - contents.data()));
}

// An emotion is one line: name + "]" + self text + "|" + at-user text, with a name that is not
// blank and both texts not empty; any other line is no record. `onEntry` gets each one's name,
// self and at-user text. The walk ends at the first record past `limit`: `rest`, when given,
// gets the file from that record's line on.
template <typename OnHead, typename OnEntry>
void WalkEmotions(std::string_view contents, OnHead onHead, OnEntry onEntry, std::string_view* rest = nullptr,
                  std::size_t limit = kMaxDataRecords) {
  std::size_t count = 0;
  WalkFile(contents, onHead, [&](std::string_view line) {
    const std::size_t b = FindByte(line, ']');
    if (b == std::string_view::npos) return true;
    const std::size_t bar = FindByte(line, '|', b + 1);
    if (bar == std::string_view::npos || bar == b + 1 || bar + 1 == line.size()) return true;
    const std::string_view name = Span(line, 0, b);
    if (Blank(name)) return true;
    if (count >= limit) {
      if (rest) *rest = FromLine(contents, line);
      return false;
    }
    const std::string_view self = Span(line, b + 1, bar);
    const std::string_view at = Span(line, bar + 1, line.size());
    ++count;
    onEntry(name, self, at);
    return true;
  });
}

// A macro starts at a line with a "]": its name before it, its first content line behind it.
// Content lines follow until a line "%ENDMACRO%" in any case; blank ones are dropped. A
// "%ENDMACRO%" line outside a macro and a line without "]" there are no records. `onName` gets
// each macro's name when its first line is read, `onLine` each content line that is kept. The
// walk ends at the first record past `limit`: `rest`, when given, gets the file from that record's
// line on.
template <typename OnHead, typename OnName, typename OnLine>
void WalkMacros(std::string_view contents, OnHead onHead, OnName onName, OnLine onLine,
                std::string_view* rest = nullptr, std::size_t limit = kMaxDataRecords) {
  bool open = false;  // inside a record
  std::size_t count = 0;
  WalkFile(contents, onHead, [&](std::string_view line) {
    if (open) {
      if (IsEndMacro(line)) {
        open = false;
      } else if (!Blank(line)) {
        onLine(line);
      }
      return true;
    }
    if (IsEndMacro(line)) return true;
    const std::size_t b = FindByte(line, ']');
    if (b == std::string_view::npos) return true;
    if (count >= limit) {
      if (rest) *rest = FromLine(contents, line);
      return false;
    }
    ++count;
    onName(Span(line, 0, b));
    const std::string_view first = Span(line, b + 1, line.size());
    if (!Blank(first)) onLine(first);
    open = true;
    return true;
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

// --- writing -----------------------------------------------------------------------------------

// The header as written: its last line end and (for emotions) the spaces at its end go, then it
// ends with a line end; a header that no "%START%" line ends gets one. An empty header is the
// "%START%" line alone.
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

// Records are written through `out`, which takes each piece in order: a text, a byte, or a name
// to be written without the spaces at its ends (see RecordBuffer).

// An emotion: its name without the spaces at its ends, "]", the self text, "|", the at-user
// text, and a line end.
template <typename Out>
void WriteEmotion(Out& out, const EmoEntry& e) {
  out.PutTrimmed(e.name);
  out.Put(']');
  out.Put(e.self);
  out.Put('|');
  out.Put(e.at);
  out.Put(kCrLf);
}

// How much of a written macro record stays: the line ends at its end go, and so do the spaces
// there, unless without them its last line would read as a marker line.
std::size_t MacroRecordKept(std::string_view record) {
  const std::string_view written =
      record.substr(0, SizeWithout(record, [](char c) { return c == '\r' || c == '\n'; }));
  const std::string_view trimmed = written.substr(0, SizeWithout(written, [](char c) { return c == ' '; }));
  const std::size_t lineStart = LastLineEnd(trimmed);
  const std::string_view lastLine =
      lineStart == std::string_view::npos ? std::string_view() : trimmed.substr(lineStart + 1);
  return (lastLine == kStart || IsEndMacro(lastLine) ? written : trimmed).size();
}

// A macro: its name without the spaces at its ends, "]", its lines each followed by a line end
// (the record then cut back as MacroRecordKept says), and a line "%ENDMACRO%".
template <typename Out>
void WriteMacro(Out& out, const MacEntry& m) {
  const auto record = out.Mark();
  out.PutTrimmed(m.name);
  out.Put(']');
  for (const std::string& line : m.lines) {
    out.Put(line);
    out.Put(kCrLf);
  }
  out.CutBack(record, MacroRecordKept);
  out.Put(kEndRecord);
}

// Fast paths, defined at the end.
std::size_t EmotionsBound(std::string_view contents, std::size_t limit);
std::vector<std::size_t> MacroLineCounts(std::string_view contents, std::size_t limit);
template <typename Entry, typename Record>
std::string WriteFile(std::string_view head, bool trimHead, const std::vector<Entry>& entries,
                      std::string_view rest, Record record);

}  // namespace

EmotionFile ReadEmotions(std::string_view contents, std::size_t maxRecords) {
  EmotionFile file;
  file.entries.reserve(EmotionsBound(contents, maxRecords));
  std::string_view rest;
  WalkEmotions(
      contents, HeadInto(file),
      [&file](std::string_view name, std::string_view self, std::string_view at) {
        file.entries.push_back(EmoEntry{std::string(name), std::string(self), std::string(at)});
      },
      &rest, maxRecords);
  file.rest = rest;
  return file;
}

MacroFile ReadMacros(std::string_view contents, std::size_t maxRecords) {
  const std::vector<std::size_t> lineCounts = MacroLineCounts(contents, maxRecords);
  MacroFile file;
  file.entries.reserve(lineCounts.size());
  std::string_view rest;
  WalkMacros(
      contents, HeadInto(file),
      [&file, &lineCounts](std::string_view name) {
        MacEntry& m = file.entries.emplace_back();
        m.name = name;
        m.lines.reserve(lineCounts[file.entries.size() - 1]);
      },
      [&file](std::string_view line) { file.entries.back().lines.emplace_back(line); }, &rest, maxRecords);
  file.rest = rest;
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

std::string WriteEmotions(std::string_view head, const std::vector<EmoEntry>& entries,
                          std::string_view rest) {
  return WriteFile(head, true, entries, rest, [](auto& out, const EmoEntry& e) { WriteEmotion(out, e); });
}

std::string WriteMacros(std::string_view head, const std::vector<MacEntry>& entries, std::string_view rest) {
  return WriteFile(head, false, entries, rest, [](auto& out, const MacEntry& m) { WriteMacro(out, m); });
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

std::vector<std::string> EmotionNames(std::string_view contents, std::size_t maxRecords) {
  std::vector<std::string> names;
  names.reserve(EmotionsBound(contents, maxRecords));
  WalkEmotions(
      contents, kNoHead,
      [&names](std::string_view name, std::string_view, std::string_view) { names.emplace_back(name); },
      nullptr, maxRecords);
  return names;
}

std::vector<std::string> MacroNames(std::string_view contents, std::size_t maxRecords) {
  std::vector<std::string> names;
  WalkMacros(
      contents, kNoHead,
      [&names](std::string_view name) {
        if (!Blank(name)) names.emplace_back(name);
      },
      [](std::string_view) {}, nullptr, maxRecords);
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

bool SameName(std::string_view a, std::string_view b) {
  return EqualsCI(TrimmedView(a), TrimmedView(b));
}

std::string FreeName(std::string_view base, std::string_view separator,
                     const std::function<bool(std::string_view)>& taken) {
  std::string name(base);
  for (int n = 2; taken(name); ++n) name = std::string(base) + std::string(separator) + std::to_string(n);
  return name;
}

namespace {

// --- text helpers ------------------------------------------------------------------------------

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

bool HeadHasStart(std::string_view head) {
  TextLines lines(head);
  for (std::string_view line; lines.Next(line);)
    if (line == kStart) return true;
  return false;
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

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// --- fast paths --------------------------------------------------------------------------------

// An emotion entry takes a line with a "]" and a "|" of its own, so the fewest of those bound
// the entries, and a list of them is sized once instead of grown and moved. All four bytes are
// counted in one pass, eight bytes to a load.
std::size_t EmotionsBound(std::string_view contents, std::size_t limit) {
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
  return std::min({ends + 1, brackets, bars, limit});
}

// How many lines each macro of a file keeps, in file order: a first walk, so that every list of
// a macro file is allocated once at its size instead of grown and moved.
std::vector<std::size_t> MacroLineCounts(std::string_view contents, std::size_t limit) {
  std::vector<std::size_t> counts;
  WalkMacros(
      contents, kNoHead, [&counts](std::string_view) { counts.push_back(0); },
      [&counts](std::string_view) { ++counts.back(); }, nullptr, limit);
  return counts;
}

// Takes the pieces of records and only counts them: the size a file's records take at most.
struct RecordMeasure {
  std::size_t size = 0;
  void Put(std::string_view text) { size += text.size(); }
  void Put(char) { ++size; }
  void PutTrimmed(std::string_view text) { size += text.size(); }  // not trimmed: the most
  int Mark() const { return 0; }
  template <typename Kept>
  void CutBack(int, Kept) {}  // the most is the record uncut
};

// Copies the pieces of records into room made for them at once; Finish cuts the room left over.
class RecordBuffer {
 public:
  RecordBuffer(std::string& out, std::size_t room) : out_(out), from_(out.size()) {
    out_.resize(from_ + room);
    at_ = out_.data() + from_;
  }
  void Put(std::string_view text) {
    if (!text.empty()) std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Put(char c) { *at_++ = c; }
  // The text without the spaces at its ends.
  void PutTrimmed(std::string_view text) { Put(TrimmedView(text)); }
  char* Mark() const { return at_; }
  // Cuts what was written since `record` to the size `kept` gives for it.
  template <typename Kept>
  void CutBack(char* record, Kept kept) {
    at_ = record + kept(std::string_view(record, static_cast<std::size_t>(at_ - record)));
  }
  void Finish() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

 private:
  std::string& out_;
  std::size_t from_;
  char* at_ = nullptr;
};

// The header, the records and the rest behind them, written into one string allocated once: the
// records are measured first, then written where they go.
template <typename Entry, typename Record>
std::string WriteFile(std::string_view head, bool trimHead, const std::vector<Entry>& entries,
                      std::string_view rest, Record record) {
  RecordMeasure measure;
  for (const Entry& e : entries) record(measure, e);
  // The header as written takes at most its own size, a line end and a "%START%" line.
  const std::size_t headMost = head.size() + 2 * (kStart.size() + std::string_view(kCrLf).size());
  std::string out;
  out.reserve(headMost + measure.size + rest.size());
  WriteHead(out, head, trimHead);
  RecordBuffer buffer(out, measure.size);
  for (const Entry& e : entries) record(buffer, e);
  buffer.Finish();
  out += rest;
  return out;
}

}  // namespace

}  // namespace quilm
