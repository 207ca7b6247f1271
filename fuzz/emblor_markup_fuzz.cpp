// Fuzzes the stand-alone editor's markup procedures and preview scanner over any macro text a
// file may hold: tags to codes (with and without the leading byte 00), stripping, and the runs
// of the preview, which never hold more text than they were given, never an empty run, only
// colours of three bytes, and no line longer than the preview's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editorapp/rules/markup_procedures.h"
#include "editorapp/rules/preview_runs.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The preview's line limit, set low so that short inputs reach its cuts: they work the same at
// any length, and a line past the real limit takes 32 kB.
constexpr std::size_t kMaxLine = 300;

// The preview takes a leading byte 00 off the text itself; no text previewed here is used again.
void Preview(std::string& text) {
  const std::size_t given = text.size();
  std::size_t shown = 0;
  std::size_t line = 0;  // the shown line's characters so far, its line break not counted
  for (const quilm::emblor::PreviewRun& run : quilm::emblor::PreviewRuns(text, nullptr, kMaxLine)) {
    Check(!run.text.empty());
    Check(run.color >= 0 && run.color <= 0xFFFFFF);
    shown += run.text.size();
    const bool ends = run.text.size() >= 2 && run.text.compare(run.text.size() - 2, 2, "\r\n") == 0;
    line += run.text.size() - (ends ? 2 : 0);
    Check(line <= kMaxLine);
    if (ends) line = 0;
  }
  Check(shown <= given);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilm::emblor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  EmblorGbl gbl;
  IntColors(gbl, "/");
  // Kept from one input to the next and written whole for each.
  static std::string zeroed;
  zeroed.clear();
  zeroed += '\0';
  zeroed += text;
  std::string kept = TagsToCodes(zeroed, gbl.ColorTags);
  Check(zeroed == text);
  Preview(kept);
  // The conversion gave back the text as it came, so it is converted again as plain text
  // without a copy of its own, unless it starts with a byte 00 itself: that byte would be taken
  // off before the text is previewed as it stands.
  std::string copy;
  std::string& plain = !text.empty() && text.front() == '\0' ? copy.assign(text) : zeroed;
  const std::string codes = TagsToCodes(plain, gbl.ColorTags);
  Check(StripCodes(codes).size() <= codes.size());
  Check(ReplaceText(text, "a", "").size() <= text.size());
  Check(zeroed == text);
  Preview(zeroed);
  return 0;
}
