// "BLEND!" on the macro page: colouring a selection from the blend queue through the
// rich-text box (BlendItX), against inserting the same coloured runs straight into a bare Qt
// text document in the same run. Prints the rate ratio (goal: at least 0.2) for a 490-character
// selection from a 10-colour queue, and for 40 characters in parts of one (one run a character),
// with the box in a shown window and in one that is not shown.
#include <QApplication>
#include <QColor>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/rich_box_view.h"
#include "editor/rules/blend.h"
#include "platform/richtext/rich_text_box.h"

namespace {

// The fastest of many rounds of each, taken in turns, so that both sides meet the same
// neighbours on a shared machine. `prepare` runs before each round, outside the clock.
std::pair<double, double> FastestInTurns(const std::function<void()>& prepare,
                                         const std::function<void()>& first,
                                         const std::function<void()>& second, int rounds) {
  auto seconds = [](const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  double a = 1e9, b = 1e9;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    a = std::min(a, seconds(first));
    b = std::min(b, seconds(second));
  }
  return {a, b};
}

void Compare(const char* what, int length, int repeats, bool shown) {
  std::vector<quilm::QueueColor> queue;
  for (int i = 0; i < 10; ++i) queue.push_back({i * 25, 128, 255 - i * 25});
  // Words of chat, as a macro holds them.
  const std::string words = "the quick brown fox jumps over the lazy dog and greets everybody in the room ";
  std::string text;
  for (int i = 0; i < length; ++i) text += words[static_cast<std::size_t>(i) % words.size()];
  const int partSize = *quilm::PartSize(length, 0, 512);

  // The same runs, worked out once for the bare document.
  std::vector<std::pair<QString, QColor>> runs;
  for (const quilm::BlendSegment& seg : quilm::BlendSegments(length, static_cast<int>(queue.size()))) {
    for (const quilm::ColorPart& part : quilm::ColorParts(
             text.substr(static_cast<std::size_t>(seg.start), static_cast<std::size_t>(seg.length)),
             queue[static_cast<std::size_t>(seg.from)], queue[static_cast<std::size_t>(seg.to)], partSize)) {
      const long c = part.color;
      runs.emplace_back(QString::fromLatin1(part.text.data(), static_cast<int>(part.text.size())),
                        QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                               static_cast<int>((c >> 16) & 0xFF)));
    }
  }

  QWidget window;
  window.resize(500, 200);
  if (shown) window.show();
  // Each round starts with a fresh box and a fresh document. A box keeps the text and the undo
  // steps of every edit it took, and one box through thousands of blends would measure that
  // growing history; the bare document drops its own at every clear.
  std::unique_ptr<quilm::RichTextBox> box;
  std::unique_ptr<QTextDocument> doc;
  const auto [ours, bare] = FastestInTurns(
      [&] {
        box.reset();
        box = std::make_unique<quilm::RichTextBox>(&window);
        box->Move(0, 0, 480 * 15, 180 * 15);
        if (shown) box->Widget()->show();
        doc = std::make_unique<QTextDocument>();
      },
      [&] {
        for (int r = 0; r < repeats; ++r) {
          box->setTextRTF("");
          quilm::RichBoxView view(*box);
          quilm::BlendItX(view, 0, text, queue, partSize);
        }
      },
      [&] {
        for (int r = 0; r < repeats; ++r) {
          doc->clear();
          QTextCursor cursor(doc.get());
          QTextCharFormat format;
          for (const auto& [chunk, colour] : runs) {
            format.setForeground(colour);
            cursor.insertText(chunk, format);
          }
        }
      },
      15);
  if (box->Text() != text) std::printf("  (the box does not hold the text)\n");
  std::printf(
      "%s, box %s: BlendItX %.1f us, bare document %.1f us a selection; rate ratio %.2f (goal >= 0.2)\n",
      what, shown ? "shown" : "not shown", ours / repeats * 1e6, bare / repeats * 1e6, bare / ours);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // A shown box lays the blended paragraph out once, and showing it again reuses the shapes of
  // that layout; the bare document never lays anything out. The box in a window that is not
  // shown measures the rest.
  for (bool shown : {true, false}) {
    Compare("490 characters, 10 colours", 490, 200, shown);
    Compare("40 characters, one a part", 40, 200, shown);
  }
  return 0;
}
