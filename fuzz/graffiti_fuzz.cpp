// Fuzzes the whiteboard's received path: the input is the body of a relayed 0x80 packet (room,
// sender, kind and the stroke, separated by C0 80); it is framed, read, planned and drawn with
// GrafDraw onto a small real canvas (offscreen). Any body from a server must draw without fault
// and in time proportional to its size.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "activities/drawing_canvas.h"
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

Board& Setup() {
  static Board board = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "graffiti_fuzz";
    static char* argv[] = {name, nullptr};
    Board b;
    b.app = std::make_unique<QApplication>(argc, argv);
    quilm::TheSession().OwnID = "me";
    b.form = std::make_unique<quilm::Form>();
    b.pc = std::make_unique<quilm::PictureBox>(*b.form);
    b.pc->setScaleMode(quilm::vbPixels);
    b.pc->setAutoRedraw(true);
    b.pc->Move(0, 0, 64 * 15, 48 * 15);
    b.canvas = std::make_unique<quilm::DrawingCanvas>(*b.pc);
    return b;
  }();
  return board;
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
