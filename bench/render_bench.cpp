// Rendering received lines into the transcript: the cost of one hostile line (thousands of
// smileys, or thousands of format changes) and of ordinary chat lines, through real rich-text
// boxes under Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "core/shared_state.h"
#include "markup/outgoing.h"
#include "markup/styles.h"
#include "platform/richtext/rich_text_box.h"
#include "render/transcript.h"

namespace {

std::string Code(const std::string& code) {
  return "\x1B[" + code + "m";
}

std::string Smileys(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += ":)";
  return out;
}

// About `length` characters where the format changes every few words.
std::string StyledLine(std::size_t length) {
  static const char* const kCodes[] = {"1",  "x1", "2",       "x2", "4",
                                       "x4", "31", "#ff8000", "38", "^Courier New:12"};
  std::string out;
  for (int i = 0; out.size() < length; ++i) out += Code(kCodes[i % 10]) + "word" + std::to_string(i) + " ";
  out.resize(length);
  return out;
}

class Boxes {
 public:
  Boxes() {
    quilm::ResetSharedState();
    quilm::IntColors();
    quilm::IntScrew();
    quilm::TheSettings().OptB |= 0x2;  // smileys as pictures
    window_.resize(600, 400);
    scratch_.setVisible(false);
    target_.Move(0, 0, 580 * 15, 380 * 15);
    target_.setTag("0");
    window_.show();
  }
  void Render(const std::string& text) { quilm::Render(text, scratch_, target_); }
  void Clear() { target_.setTextRTF(""); }

 private:
  QWidget window_;
  quilm::RichTextBox scratch_{&window_};
  quilm::RichTextBox target_{&window_};
};

void RunOnFreshTarget(benchmark::State& state, const std::string& line) {
  Boxes boxes;
  for (auto _ : state) {
    state.PauseTiming();
    boxes.Clear();
    state.ResumeTiming();
    boxes.Render(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}

void BM_SmileyLine(benchmark::State& state) {
  RunOnFreshTarget(state, Smileys(static_cast<int>(state.range(0))));
}
// 16000 is as many as one received line can hold.
BENCHMARK(BM_SmileyLine)->Arg(300)->Arg(3000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_StyledLine(benchmark::State& state) {
  RunOnFreshTarget(state, StyledLine(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_StyledLine)->Arg(3200)->Arg(32000)->Unit(benchmark::kMillisecond);

// Ordinary chat: a name in style 1 and a short line with a smiley, 100 lines into an empty
// transcript.
void BM_ChatLines(benchmark::State& state) {
  Boxes boxes;
  for (auto _ : state) {
    state.PauseTiming();
    boxes.Clear();
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i)
      boxes.Render(Code("%") + "somebody: " + Code("0") + "a line of chat :) number " + std::to_string(i) +
                   "\r\n");
  }
}
BENCHMARK(BM_ChatLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
