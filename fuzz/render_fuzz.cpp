// Fuzzes the transcript renderer with received display text: codes, tags, smileys, links and
// odd bytes go into a real rich-text box (offscreen) without fault, and the box's measures agree
// with its text, and the transcript is the one that writing the text into the scratch box and
// handing its RTF over gives. The first byte picks the options that change the renderer's path.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/shared_state.h"
#include "core/strings.h"
#include "markup/styles.h"
#include "platform/richtext/rich_text_box.h"
#include "render/transcript.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The largest RTF the boxes remember having read.
constexpr std::size_t kReadMemoLimit = 4096;

QApplication& App() {
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "render_fuzz";
    static char* argv[] = {name, nullptr};
    auto made = std::make_unique<QApplication>(argc, argv);
    quilm::IntColors();
    return made;
  }();
  return *app;
}

// The four boxes an input goes through, made anew for each input and gone with it: whatever a
// box keeps of what it has shown can carry nothing into the next input, and an input that leaves
// memory behind is a leak libFuzzer sees.
struct Boxes {
  Boxes() {
    // Set up as the main window sets up its transcript and scratch box: no undo history. The RTF
    // a box remembers having read is kept small, for the same reason as the renderer's limits
    // below: a text whose RTF is past the box's own limit takes 17 kB of text.
    for (quilm::RichTextBox* box : All()) {
      box->setUndoLimit(0);
      box->setReadMemoLimit(kReadMemoLimit);
    }
  }
  std::array<quilm::RichTextBox*, 4> All() { return {&scratch, &target, &refScratch, &refTarget}; }
  // Gone last: what the boxes handed the event loop to delete as they went goes too.
  struct DeletesPosted {
    ~DeletesPosted() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  } deletesPosted;
  quilm::RichTextBox scratch, target, refScratch, refTarget;
};

// The renderer's read limits, set low so that short inputs reach them: a text past the real
// ones takes 32 kB, and each of its runs through the boxes costs a quarter of a second. The gap
// between them is the real one.
constexpr quilm::RenderLimits kLimits{1267, 500};

// Every character of the code page in every style, the colours, a link, the smileys and a bad
// word: what the fonts and the drawing first load stays loaded, so that an input only meets its
// own allocations and libFuzzer keeps checking each input for leaks.
void LoadWhatDrawingKeeps() {
  std::string all;
  for (int c = 0x20; c < 0x100; ++c) all += static_cast<char>(c);
  std::string text =
      all + "\r\n\x1B[1m" + all + "\x1B[2m" + all + "\x1B[4m" + all + "\x1B[x1m\x1B[x2m\x1B[x4m";
  for (int code = 30; code <= 45; ++code) text += "\x1B[" + std::to_string(code) + "mx";
  text += "\x1B[#FF8000mx <font face=\"Courier\" size=\"20\">y</font> http://www.x.org/ darn\r\n";
  text += ":> :) ;) :d :x :p :| :( :y :*";
  quilm::Settings& s = quilm::TheSettings();
  quilm::TheSession().BadWords = "darn,heck,";
  for (int options = 0; options < 128; options += 9) {
    Boxes b;
    s.OptA = (options & 1 ? 0x8 : 0) | (options & 2 ? 0x20 : 0);
    s.OptB = (options & 4 ? 0x2 : 0) | (options & 8 ? 0x2000 : 0);
    b.target.setTag(options & 16 ? "1" : "0");
    quilm::Render(text, b.scratch, b.target, kLimits);
    quilm::Render(text, b.target, b.target, kLimits);
    b.refTarget.setSelRTF(b.target.TextRTF());
    (void)b.target.TextLength();
    (void)b.target.TextRTFLength();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  App();
  LoadWhatDrawingKeeps();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Boxes b;
  quilm::Settings& s = quilm::TheSettings();
  const uint8_t options = data[0];
  s.OptA = (options & 1 ? 0x8 : 0) | (options & 2 ? 0x20 : 0);
  s.OptB = (options & 4 ? 0x2 : 0) | (options & 8 ? 0x2000 : 0);
  quilm::TheSession().BadWords = "darn,heck,";
  b.target.setTag(options & 16 ? "1" : "0");
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  quilm::Render(text, b.scratch, b.target, kLimits);
  quilm::Render(text, b.refScratch, b.refScratch, kLimits);
  b.refTarget.setSelRTF(b.refScratch.TextRTF());
  std::string shown = b.target.Text();
  std::string rtf = b.target.TextRTF();
  Check(shown == b.refTarget.Text());
  Check(rtf == b.refTarget.TextRTF());
  // The measures are checked on the box as it ends; unchanged, its text and RTF are the ones
  // just compared.
  if (options & 64) {
    quilm::Render(text, b.target, b.target, kLimits);
    shown = b.target.Text();
    rtf = b.target.TextRTF();
  }
  Check(b.target.TextLength() == quilm::Len(shown));
  Check(b.target.TextRTFLength() == quilm::Len(rtf));
  return 0;
}
