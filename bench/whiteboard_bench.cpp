// Received whiteboard strokes: 10,000 pen strokes of 50 points each through the whole received
// path (the packets cut from the bytes as the main window reads them, the whiteboard's plan,
// the field reader, GrafDraw, the whiteboard's canvas), against the same polylines drawn straight
// with QPainter on a QImage of the canvas's size in the same run. Prints the rate ratio (goal:
// at least 0.5). Then the same strokes, with a talk line after every tenth, reach the whole client
// from the loopback chat service in one write: prints how long until the last talk line shows
// and the longest stall of the event loop meanwhile (the transcript keeps flowing).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/rules/stroke_text.h"
#include "activities/whiteboard_window.h"
#include "bench/client_session.h"
#include "core/random.h"
#include "core/shared_state.h"
#include "core/strings.h"
#include "loopback/packets.h"
#include "loopback/service.h"
#include "mainwin/quilm.h"
#include "markup/styles.h"
#include "platform/system.h"
#include "protocol/notices.h"
#include "protocol/packet.h"
#include "protocol/wire.h"

namespace {

constexpr int kStrokes = 10000;
constexpr int kPoints = 50;

struct Stroke {
  int32_t wire;
  std::vector<QPoint> points;
};

// Strokes that wander over the canvas, in the preset colours.
std::vector<Stroke> MakeStrokes(int width, int height) {
  std::vector<Stroke> strokes;
  // The same strokes in every run, from the program's one random source.
  quilm::Randomize(12345);
  auto next = [](int range) { return quilm::RandomInt(0, range - 1); };
  for (int s = 0; s < kStrokes; ++s) {
    Stroke stroke;
    stroke.wire = quilm::kGrafPresets[static_cast<size_t>(s % 10)].wire;
    int x = next(width), y = next(height);
    for (int p = 0; p < kPoints; ++p) {
      x = std::clamp(x + next(21) - 10, 0, width - 1);
      y = std::clamp(y + next(21) - 10, 0, height - 1);
      stroke.points.emplace_back(x, y);
    }
    strokes.push_back(std::move(stroke));
  }
  return strokes;
}

std::string StrokeText(const Stroke& stroke) {
  std::string text = "2";
  text += quilm::kListSep;
  text += std::to_string(stroke.wire);
  for (const QPoint& p : stroke.points) {
    text += quilm::kListSep + std::to_string(p.x()) + quilm::kListSep + std::to_string(p.y());
  }
  return text;
}

// The packet the service relays: room, sender, then the kind and the stroke as sent.
std::string Relayed(const Stroke& stroke) {
  std::string kindAndData = "1";
  kindAndData += quilm::WireSep;
  kindAndData += StrokeText(stroke);
  return quilm::loopback::Graffiti("Lobby", "bob", kindAndData);
}

double Best(int rounds, const std::function<void()>& run) {
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quilm::TheSession().AppDir = quilm::AppPath();
  quilm::IntColors();

  quilm::GrafWindow& board = *quilm::Graf();
  const int width = board.PC.Width(), height = board.PC.Height();
  const std::vector<Stroke> strokes = MakeStrokes(width, height);
  std::string bytes;
  for (const Stroke& s : strokes) bytes += Relayed(s);

  // Baseline: the polylines straight onto an image of the canvas's size.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  const double bareMs = Best(3, [&] {
    QPainter p(&image);
    for (const Stroke& s : strokes) {
      const long c = quilm::ARGB2Clr(s.wire);
      p.setPen(QPen(QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                           static_cast<int>((c >> 16) & 0xFF)),
                    1));
      p.drawPolyline(s.points.data(), static_cast<int>(s.points.size()));
    }
  });

  // The received path: the bytes cut into packets as one read, each read, planned and drawn.
  int drawn = 0;
  const double pathMs = Best(3, [&] {
    quilm::PacketReader reader;
    quilm::PacketBatch batch(reader, bytes);
    quilm::ParsedPacket packet;
    quilm::RunState run;
    for (size_t i = 0; i < batch.size(); ++i) {
      quilm::ParsePacketInto(packet, batch, i);
      const quilm::GraffitiPlan plan = quilm::Graffiti(packet, false, board.EID.Checked(), run);
      if (plan.draw) board.GrafDraw(plan.data, plan.kind);
      ++drawn;
    }
    board.PC.Image();  // the drawing as it stands, painted out
  });
  std::printf("%d received pen strokes of %d points on a %d x %d canvas\n", kStrokes, kPoints, width, height);
  std::printf("  QPainter polylines on a QImage: %8.1f ms\n", bareMs);
  std::printf("  packet to canvas:               %8.1f ms  rate ratio %.2f (goal >= 0.5)\n", pathMs,
              bareMs / pathMs);
  if (drawn != 3 * kStrokes) std::printf("  (only %d strokes drawn)\n", drawn);

  // The whole client: the strokes, with talk lines among them, from the loopback service.
  {
    quilm::bench::ClientSession session;
    if (!session.LogIn()) return 1;
    std::string stream;
    for (int i = 0; i < kStrokes; ++i) {
      stream += Relayed(strokes[static_cast<size_t>(i)]);
      if (i % 10 == 9)
        stream += quilm::loopback::TalkLine(quilm::SvcTalk, "Lobby", "bob", "line " + std::to_string(i));
    }
    session.Inject(std::move(stream));
    const auto [ms, stall] = session.PumpUntilShown("line " + std::to_string(kStrokes - 1) + "\"");
    std::printf("  through the client with %d talk lines among them: %8.1f ms, longest stall %.0f ms\n",
                kStrokes / 10, ms, stall);
  }
  quilm::UnloadAllForms();
  return 0;
}
