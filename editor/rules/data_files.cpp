#include "editor/rules/data_files.h"

#include "core/strings.h"
#include "protocol/text_file.h"

namespace quilm {

namespace {

constexpr std::string_view kStart = "%START%";
constexpr std::string_view kEndMacro = "%ENDMACRO%";

bool Blank(std::string_view text) {
  return Trim(text).empty();
}

bool IsEndMacro(std::string_view line) {
  return UCase(line) == kEndMacro;
}

// Splits a file into its header and the lines behind it; a further "%START%" line is no record
// and is skipped wherever it stands.
template <typename Entry, typename OnLine>
DataFile<Entry> ReadFile(std::string_view contents, OnLine onLine) {
  DataFile<Entry> file;
  for (const std::string& line : TextFileLines(contents)) {
    if (!file.started) {
      file.head += line;
      file.head += kCrLf;
      file.started = line == kStart;
      continue;
    }
    if (line == kStart) continue;
    onLine(file, line);
  }
  return file;
}

// The header as written: a header that no "%START%" line ends gets one.
bool HeadHasStart(std::string_view head) {
  for (const std::string& line : TextFileLines(head))
    if (line == kStart) return true;
  return false;
}

std::string WrittenHead(std::string_view head, bool trimSpaces) {
  if (head.empty()) return std::string(kStart) + std::string(kCrLf);
  std::string out(head);
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, kCrLf) == 0) out.resize(out.size() - 2);
  if (trimSpaces) out = RTrim(out);
  out += kCrLf;
  // Trimming can make the last line the marker itself.
  if (!HeadHasStart(out)) {
    out += kStart;
    out += kCrLf;
  }
  return out;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

EmotionFile ReadEmotions(std::string_view contents) {
  return ReadFile<EmoEntry>(contents, [](EmotionFile& file, const std::string& line) {
    if (file.entries.size() >= kMaxDataRecords) return;
    const int b = InStr(line, "]");
    if (b == 0) return;
    const int bar = InStr(b, line, "|");
    if (bar == 0) return;
    EmoEntry e{Left(line, b - 1), Mid(line, b + 1, bar - b - 1), Mid(line, bar + 1)};
    if (Blank(e.name) || e.self.empty() || e.at.empty()) return;
    file.entries.push_back(std::move(e));
  });
}

MacroFile ReadMacros(std::string_view contents) {
  bool open = false;  // inside a record
  return ReadFile<MacEntry>(contents, [&open](MacroFile& file, const std::string& line) {
    if (open) {
      if (IsEndMacro(line)) {
        open = false;
      } else if (!Blank(line)) {
        file.entries.back().lines.push_back(line);
      }
      return;
    }
    if (IsEndMacro(line)) return;
    const int b = InStr(line, "]");
    if (b == 0 || file.entries.size() >= kMaxDataRecords) return;
    MacEntry m{Left(line, b - 1), {}};
    const std::string first = Mid(line, b + 1);
    if (!Blank(first)) m.lines.push_back(first);
    file.entries.push_back(std::move(m));
    open = true;
  });
}

std::string WriteEmotions(std::string_view head, const std::vector<EmoEntry>& entries) {
  std::string out = WrittenHead(head, true);
  for (const EmoEntry& e : entries) {
    out += Trim(e.name) + "]" + e.self + "|" + e.at;
    out += kCrLf;
  }
  return out;
}

std::string WriteMacros(std::string_view head, const std::vector<MacEntry>& entries) {
  std::string out = WrittenHead(head, false);
  for (const MacEntry& m : entries) {
    std::string record = Trim(m.name) + "]" + MacroTextOf(m);
    const std::size_t last = record.find_last_not_of("\r\n");
    record.resize(last == std::string::npos ? 0 : last + 1);
    // The spaces at the end go, unless that would turn the last line into a marker line.
    const std::string trimmed = RTrim(record);
    const std::size_t lineStart = trimmed.find_last_of("\r\n");
    const std::string lastLine =
        lineStart == std::string::npos ? std::string() : trimmed.substr(lineStart + 1);
    out += lastLine == kStart || IsEndMacro(lastLine) ? record : trimmed;
    out += kCrLf;
    out += kEndMacro;
    out += kCrLf;
  }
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
  for (EmoEntry& e : ReadEmotions(contents).entries) names.push_back(std::move(e.name));
  return names;
}

std::vector<std::string> MacroNames(std::string_view contents) {
  std::vector<std::string> names;
  for (MacEntry& m : ReadMacros(contents).entries)
    if (!Blank(m.name)) names.push_back(std::move(m.name));
  return names;
}

std::string EmotionText(std::string_view contents, std::string_view word, bool atUser) {
  for (const EmoEntry& e : ReadEmotions(contents).entries)
    if (EqualsCI(e.name, word)) return atUser ? e.at : e.self;
  return {};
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
  for (const std::string& line : MacroLinesOf(text)) {
    if (IsEndMacro(line) || line == kStart)
      return "A macro line cannot read \"" + line + "\": it would end the macro when the file is read.";
  }
  return {};
}

}  // namespace quilm
