#pragma once
// "Emotions.dat" and "Macros.dat": the one reader and the one writer of both files, used by the
// client's main window, its emotion lookup and macro runner, the editor and the stand-alone
// editor program. A file is a header (free text lines ending with the first line that is
// exactly "%START%") followed by records; lines end in CR LF when written and in CR LF, CR or
// LF when read. Nothing here touches the disk: callers read and save the bytes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm {

// A line name + "]" + self text + "|" + at-user text.
struct EmoEntry {
  std::string name;  // as read, spaces included; trimmed when written
  std::string self;
  std::string at;
  friend bool operator==(const EmoEntry&, const EmoEntry&) = default;
};

// A line name + "]" + first content line, further content lines, and a line "%ENDMACRO%".
struct MacEntry {
  std::string name;                // as read; trimmed when written
  std::vector<std::string> lines;  // the content lines that are not blank, in order
  friend bool operator==(const MacEntry&, const MacEntry&) = default;
};

template <typename Entry>
struct DataFile {
  std::string head;      // the header lines, each followed by CR LF
  bool started = false;  // a "%START%" line ended the header (otherwise the whole file is header)
  std::vector<Entry> entries;
  // The file from the first record past the readers' limit on, as it was read: the writers put it
  // back behind the records, so that a save loses none of them.
  std::string rest;
  friend bool operator==(const DataFile&, const DataFile&) = default;
};
using EmotionFile = DataFile<EmoEntry>;
using MacroFile = DataFile<MacEntry>;

// Records past this many are not read (a file that large is no user's file); they are kept as the
// file's rest. The readers take a smaller limit where one is given, so that a fuzzing target
// reaches it with short inputs.
inline constexpr std::size_t kMaxDataRecords = 32767;

// Every entry in file order, up to `maxRecords`. An emotion line is an entry only with a "]", a
// "|" after it, a name that is not blank and a self and at-user text that are not empty. A macro
// whose name is blank is read (its lines go with it) but no list shows it.
EmotionFile ReadEmotions(std::string_view contents, std::size_t maxRecords = kMaxDataRecords);
MacroFile ReadMacros(std::string_view contents, std::size_t maxRecords = kMaxDataRecords);

// The files as the editor writes them, the records followed by `rest` (a file's rest as read). A
// header without a "%START%" line gets one, so that the records behind it are found again.
std::string WriteEmotions(std::string_view head, const std::vector<EmoEntry>& entries,
                          std::string_view rest = {});
std::string WriteMacros(std::string_view head, const std::vector<MacEntry>& entries,
                        std::string_view rest = {});

// The first macro whose name is `name` exactly, read without building the others; a macro
// whose name is blank is never found.
std::optional<MacEntry> FindMacro(std::string_view contents, std::string_view name);

// A macro's text as the editor holds it: each line followed by CR LF; and back into lines as
// the writer cuts them (a text's CR, LF or CR LF each end a line).
std::string MacroTextOf(const MacEntry& entry);
std::vector<std::string> MacroLinesOf(std::string_view text);

// The names the client's lists show: entries whose name is not blank, in file order, of the
// first `maxRecords` records.
std::vector<std::string> EmotionNames(std::string_view contents, std::size_t maxRecords = kMaxDataRecords);
std::vector<std::string> MacroNames(std::string_view contents, std::size_t maxRecords = kMaxDataRecords);

// The custom emotion lookup: the self or at-user text of the first entry whose name equals
// `word` without regard to case; empty when there is none.
std::string EmotionText(std::string_view contents, std::string_view word, bool atUser);

// What would keep an entry from being read back as it stands, as a message for the user; empty
// when it reads back. Names must not be blank nor hold "]"; an emotion's texts must not be
// empty and its self text holds no "|"; no emotion text holds a line break, and no macro line
// reads "%ENDMACRO%" (any case) or exactly "%START%".
std::string EmotionProblem(const EmoEntry& entry);
std::string MacroProblem(std::string_view name, std::string_view text);

// Whether two names name the same record: the client finds records by name without regard to
// case, and names are trimmed when written.
bool SameName(std::string_view a, std::string_view b);
// `base`, or `base` + `separator` + 2, 3, ... : the first of them that `taken` does not hold.
std::string FreeName(std::string_view base, std::string_view separator,
                     const std::function<bool(std::string_view)>& taken);

}  // namespace quilm
