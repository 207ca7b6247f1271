// Fuzzes the whiteboard's received path: the input is the body of a relayed 0x80 packet (room,
// sender, kind and the stroke, separated by C0 80); it is framed, read, planned and drawn with
// GrafDraw onto a small real canvas (offscreen). Any body from a server must draw without fault
// and in time proportional to its size.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "activities/drawing_canvas.h"
#include "activities/rules/stroke_drawing.h"
#include "activities/rules/stroke_text.h"
#include "core/shared_state.h"
#include "platform/form.h"
#include "platform/picture_box.h"
#include "protocol/notices.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace {

struct Board {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<quilm::Form> form;
  std::unique_ptr<quilm::PictureBox> pc;
  std::unique_ptr<quilm::DrawingCanvas> canvas;
};

Board* board = nullptr;

// The run ends as the program ends: the windows go, then the application object, while the
// toolkit's font caches (kept for the main thread until the application object goes) still
// exist. At the process's exit, after the caches' own holders, they would be left behind.
void EndRun() {
  board->canvas.reset();
  board->pc.reset();
  board->form.reset();
  board->app.reset();
  delete board;
  board = nullptr;
}

Board& Setup() {
  if (board != nullptr) return *board;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "graffiti_fuzz";
  static char* argv[] = {name, nullptr};
  board = new Board;
  board->app = std::make_unique<QApplication>(argc, argv);
  quilm::TheSession().OwnID = "me";
  board->form = std::make_unique<quilm::Form>();
  board->pc = std::make_unique<quilm::PictureBox>(*board->form);
  board->pc->setScaleMode(quilm::vbPixels);
  board->pc->setAutoRedraw(true);
  board->pc->Move(0, 0, 64 * 15, 48 * 15);
  board->canvas = std::make_unique<quilm::DrawingCanvas>(*board->pc);
  // The toolkit makes its font caches when text is first drawn; drawn here, before EndRun is
  // registered, they are still there when it runs (exit runs the last registered first).
  const std::string text = std::string("1") + quilm::kListSep + "0" + quilm::kListSep + "0" +
                           quilm::kListSep + "0" + quilm::kListSep + "Y!";
  quilm::GrafDraw(*board->canvas, text, 1);
  std::atexit(EndRun);
  return *board;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Board& b = Setup();
  const std::string packet =
      quilm::MakePkt(std::string_view(reinterpret_cast<const char*>(data), size), quilm::SvcGraffiti);
  quilm::ParsedPacket parsed;
  quilm::ParsePacketInto(parsed, packet);
  quilm::RunState run;
  const quilm::GraffitiPlan plan = quilm::Graffiti(parsed, false, false, run);
  if (plan.draw) quilm::GrafDraw(*b.canvas, plan.data, plan.kind);
  (void)b.pc->Point(1, 1);
  return 0;
}
