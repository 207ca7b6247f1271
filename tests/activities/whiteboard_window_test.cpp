// The whiteboard window under the offscreen platform, driven through its mouse and key handlers,
// with the recording stand-in for the main window catching the strokes it sends.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "activities/whiteboard_window.h"
#include "core/shared_state.h"
#include "platform/colors.h"
#include "platform/system.h"
#include "render/controls/file_picker.h"
#include "tests/activities/stroke_text.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

namespace fs = std::filesystem;

// Counts the key presses that reach a widget, while it lives.
struct KeysOnTheWay : QObject {
  explicit KeysOnTheWay(QWidget& widget) : watched(&widget) { widget.installEventFilter(this); }
  ~KeysOnTheWay() override {
    if (watched) watched->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
  QPointer<QWidget> watched;
  int presses = 0;
};

class GrafTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    dir_ = fs::path(std::getenv("HOME")) /
           ("graf-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    TheSession().AppDir = dir_.string() + "/";
    g_ = &*Graf();
    g_->Show();  // the user draws on the window on screen
    blank_ = g_->PC.Image().Image();
  }
  void TearDown() override {
    Graf().ForceRelease();
    DirF().Unload();
    PumpPosted();
    ResetSharedState();
  }

  // The strokes sent, without the packet body's kind in front.
  std::vector<std::string> Strokes() const {
    std::vector<std::string> out;
    const std::string prefix = std::string("send \x80 ") + GraffitiBody("");
    for (const std::string& call : link_.calls)
      if (call.rfind(prefix, 0) == 0) out.push_back(call.substr(prefix.size()));
    return out;
  }
  // Chooses a palette cell: column 0 or 1, row 0 to 5.
  void Tool(int cell) { test::ClickAt(g_->TlB, 26.0f * (cell % 2) + 5, 26.0f * (cell / 2) + 5); }
  void Press(int x, int y) { test::PressAt(g_->PC, static_cast<float>(x), static_cast<float>(y)); }
  void Drag(int x, int y) { test::MoveTo(g_->PC, static_cast<float>(x), static_cast<float>(y)); }
  void Release(int x, int y) { test::ReleaseAt(g_->PC, static_cast<float>(x), static_cast<float>(y)); }
  void Color(int preset) { test::Choose(g_->Clr[preset]); }
  bool CanvasBlank() const { return g_->PC.Image().Image() == blank_; }
  long Pixel(int x, int y) const { return g_->PC.Point(static_cast<float>(x), static_cast<float>(y)); }
  long Background() const { return ResolveColor(vbWindowBackground); }
  // Enter or Esc typed into the text box: the window takes them, and they never reach the box.
  // Enter reaching it would end its line; Esc, which a box leaves to what holds it, would go on
  // to the window behind.
  void Key(Qt::Key key) {
    KeysOnTheWay behind(*g_->TXT.Widget()->parentWidget());
    bool reachedBox = true;
    test::PressKeyIn(g_->TXT, key, &reachedBox);
    EXPECT_FALSE(reachedBox);
    EXPECT_EQ(behind.presses, 0);
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The picker, answered with a name in the test's folder (or cancelled with "").
  void AnswerPicker(const std::string& name, const fs::path& folder) {
    Script().AnswerModal([name, folder](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      EXPECT_EQ(picker.FleB.Text(), "Graffiti.BMP");
      if (name.empty()) {
        test::Click(picker.Cncl);
        return;
      }
      picker.SD.setPath(folder.string());
      picker.FleB.setText(name);
      test::Click(picker.GO);
    });
  }

  // Real mouse events at a point of a control, delivered to the window as the window system
  // delivers them: to whatever lies under the point, the pressed control keeping the mouse
  // until the release.
  QPoint At(const Control& c, int x, int y) const {
    return c.Widget()->mapTo(g_->Widget()->window(), QPoint(x, y));
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* top = g_->Widget()->window();
    QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(top->mapToGlobal(at)), button, held,
                  Qt::NoModifier);
    QGuiApplication::sendEvent(top->windowHandle(), &e);
  }
  void Click(QPoint at) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  void DragOver(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }

  FakeMainLink link_;
  GrafWindow* g_ = nullptr;
  QImage blank_;
  fs::path dir_;
};

TEST_F(GrafTest, MouseStrokesAreSentAndNothingIsDrawnUntilTheRelay) {
  struct Case {
    int cell;
    int preset;  // -1: none picked (colour 0)
    std::vector<char> events;
    std::string stroke;
  };
  // Events over the points (10, 20), (60, 25), (110, 30): press, drags, release at the last.
  const Case cases[] = {
      {0, -1, {'p', 'd', 'r'}, S("2|0|10|20|60|25")},  // the release adds no point
      {1, 1, {'p', 'd', 'r'}, S("9|-16777038|10|20|60|25")},
      {2, 8, {'p', 'd', 'r'}, S("3|-5111808|10|20|false|110|30")},
      {5, 4, {'p', 'd', 'r'}, S("4|-16731648|10|20|true|110|30")},
      {6, 9, {'p', 'r'}, S("5|-256|10|20|false|110|30")},
      {9, 0, {'p', 'r'}, S("6|-16777216|10|20|true|110|30")},
      {10, 7, {'p', 'd', 'r'}, S("7|-14336|10|20")},
      {11, 3, {'p', 'r'}, S("8|-8355712|10|20")},
  };
  const int xs[] = {10, 60, 110}, ys[] = {20, 25, 30};
  for (const Case& c : cases) {
    link_.calls.clear();
    Tool(c.cell);
    if (c.preset >= 0) Color(c.preset);
    size_t at = 0;
    for (char e : c.events) {
      if (e == 'p') Press(xs[0], ys[0]);
      if (e == 'd') {
        ++at;
        Drag(xs[at], ys[at]);
      }
      if (e == 'r') Release(xs[2], ys[2]);
    }
    EXPECT_EQ(Strokes(), std::vector<std::string>{c.stroke}) << c.cell;
  }
  EXPECT_TRUE(CanvasBlank());
  // The right button opens the menu and starts nothing.
  Script().AnswerPopup([](Menu&) {});
  link_.calls.clear();
  test::ClickAt(g_->PC, 5, 5, Qt::RightButton);
  EXPECT_TRUE(Strokes().empty());
}

TEST_F(GrafTest, PreviewsFollowTheDragOverTheCanvasNeverInIt) {
  Color(8);  // "Red"
  Tool(5);   // the filled rectangle
  Press(40, 50);
  Drag(10, 90);
  EXPECT_TRUE(g_->Crc.Visible());
  EXPECT_FALSE(g_->Lin.Visible());
  EXPECT_EQ(g_->Crc.ShapeKind(), vbShapeRectangle);
  EXPECT_EQ(g_->Crc.FillStyle(), vbFSSolid);
  EXPECT_EQ(g_->Crc.FillColor(), RGB(178, 0, 0));
  EXPECT_EQ(std::vector<int>({g_->Crc.Left(), g_->Crc.Top(), g_->Crc.Width(), g_->Crc.Height()}),
            std::vector<int>({10, 50, 30, 40}));
  // Shown over the canvas, not drawn into it.
  EXPECT_EQ(g_->PC.Widget()->grab().toImage().pixelColor(25, 70), QColor(178, 0, 0));
  EXPECT_TRUE(CanvasBlank());
  Release(10, 90);
  EXPECT_FALSE(g_->Crc.Visible());
  EXPECT_EQ(Strokes(), std::vector<std::string>{S("4|-5111808|40|50|true|10|90")});

  Tool(8);  // the half ellipse previews the whole oval
  Press(0, 0);
  EXPECT_EQ(g_->Crc.ShapeKind(), vbShapeOval);
  EXPECT_EQ(g_->Crc.FillStyle(), vbFSTransparent);
  Release(0, 0);
  Tool(2);
  Press(5, 6);
  Drag(70, 80);
  EXPECT_TRUE(g_->Lin.Visible());
  EXPECT_EQ(std::vector<int>({g_->Lin.X1(), g_->Lin.Y1(), g_->Lin.X2(), g_->Lin.Y2()}),
            std::vector<int>({5, 6, 70, 80}));
  Release(70, 80);
  EXPECT_FALSE(g_->Lin.Visible());
  EXPECT_TRUE(CanvasBlank());
}

TEST_F(GrafTest, TheTextBox) {
  TheSettings().DefFontName = "Liberation Serif";
  TheSettings().DefFontSize = 14;
  g_->Show();
  Tool(3);
  Press(30, 40);
  Release(30, 40);
  EXPECT_TRUE(g_->TXT.Visible());
  EXPECT_EQ(std::vector<int>({g_->TXT.Left(), g_->TXT.Top()}), std::vector<int>({30, 40}));
  EXPECT_EQ(g_->TXT.FontName(), "Liberation Serif");
  // Enter on the empty box sends nothing and hides nothing.
  Key(Qt::Key_Return);
  EXPECT_TRUE(g_->TXT.Visible());
  EXPECT_TRUE(Strokes().empty());
  const int emptyWidth = g_->TXT.Width();
  g_->TXT.setText(std::string("hello\x01 w\xC0\x80rld"));
  EXPECT_GT(g_->TXT.Width(), emptyWidth);  // the box grows with its text
  Key(Qt::Key_Return);
  EXPECT_FALSE(g_->TXT.Visible());
  EXPECT_EQ(g_->TXT.Text(), "");
  EXPECT_EQ(Strokes(), std::vector<std::string>{S("1|0|30|40|hello w\xC0?rld")});
  // Esc after typing hides the box and sends nothing.
  Press(50, 60);
  Release(50, 60);
  g_->TXT.setText("gone");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(g_->TXT.Visible());
  EXPECT_EQ(g_->TXT.Text(), "");
  EXPECT_EQ(Strokes().size(), 1u);
  // Another tool's press hides it.
  Press(50, 60);
  Release(50, 60);
  Tool(0);
  Press(1, 1);
  EXPECT_FALSE(g_->TXT.Visible());
}

TEST_F(GrafTest, Colours) {
  Color(7);  // "Orange"
  EXPECT_EQ(g_->GrafColor, -14336);
  EXPECT_EQ(g_->GrafDrawColor, RGB(255, 200, 0));
  EXPECT_EQ(g_->CLB.BackColor(), RGB(255, 200, 0));
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(g_->Clr[i].Checked(), i == 7) << i;
  // The marker spans the custom row.
  EXPECT_EQ(g_->CSel.Top(), g_->CL.Height() / 9 / 4);
  EXPECT_GT(g_->CSel.Width(), g_->CL.Width() / 2);

  // The light red cell: row 7, left.
  const int h = g_->CL.Height() / 9;
  test::ClickAt(g_->CL, 5, static_cast<float>(7 * h + h / 2));
  EXPECT_EQ(g_->GrafColor, -65536);
  EXPECT_EQ(g_->GrafDrawColor, RGB(255, 0, 0));
  EXPECT_TRUE(g_->Clr[10].Checked());
  EXPECT_FALSE(g_->Clr[7].Checked());
  EXPECT_EQ(g_->CSel.Top(), 7 * h + h / 4);

  // "OTHER..." keeps the colour and opens the frame; "Ok" takes the bars' colour.
  Color(10);
  EXPECT_TRUE(g_->CLF.Visible());
  EXPECT_EQ(g_->GrafColor, -65536);
  g_->SC[1].setValue(128);
  g_->CS[2].setText("255");
  EXPECT_EQ(g_->SC[2].Value(), 255);
  EXPECT_EQ(g_->CS[1].Text(), "128");
  EXPECT_EQ(g_->ST.BackColor(), RGB(0, 128, 255));
  test::Click(g_->GO);
  EXPECT_FALSE(g_->CLF.Visible());
  EXPECT_EQ(g_->GrafColor, -16744193);
  EXPECT_EQ(g_->GrafDrawColor, RGB(0, 128, 255));
  // A number past the bars' range takes the nearest end.
  g_->CS[0].setText("300");
  EXPECT_EQ(g_->SC[0].Value(), 255);
  EXPECT_EQ(g_->CS[0].Text(), "255");
  // The sample opens the colour dialog; its answer moves the bars. "Ok" closed the frame that
  // holds it: the user opens "OTHER..." again.
  Color(10);
  Script().AnswerColor(RGB(1, 2, 3));
  test::Click(g_->ST);
  EXPECT_EQ(std::vector<int>({g_->SC[0].Value(), g_->SC[1].Value(), g_->SC[2].Value()}),
            std::vector<int>({1, 2, 3}));
  Script().AnswerColor(std::nullopt);
  test::Click(g_->ST);
  EXPECT_EQ(g_->ST.BackColor(), RGB(1, 2, 3));
}

TEST_F(GrafTest, TheColourChoiceShowsWholeAndLeavesTheCanvasToDrawOn) {
  g_->Show();
  ASSERT_TRUE(PumpUntil([&] { return g_->Widget()->window()->windowHandle()->isExposed(); }));
  // At its first size the window shows the whole palette: a click on its last row takes that
  // row's colour (bright white, on the right).
  EXPECT_LE(g_->CL.Top() + g_->CL.Height(), static_cast<int>(g_->ScaleHeight()));
  const int w = g_->CL.Width() / 2, h = g_->CL.Height() / 9;
  Click(At(g_->CL, w + w / 2, 8 * h + h / 2));
  EXPECT_EQ(g_->GrafColor, -1);
  // The custom row opens "Pick a color:"; the canvas around it still takes strokes.
  Click(At(g_->CL, w, h / 2));
  ASSERT_TRUE(g_->CLF.Visible());
  const QRect frame = g_->CLF.Widget()->geometry();
  EXPECT_LT(frame.width(), g_->WD.Width());
  EXPECT_LT(frame.height(), g_->WD.Height());
  const QRect view(At(g_->WD, 0, 0), QSize(g_->WD.Width() - 16, g_->WD.Height() - 16));
  const QPoint corners[] = {view.topLeft() + QPoint(5, 5), view.topRight() + QPoint(-25, 5),
                            view.bottomLeft() + QPoint(5, -25), view.bottomRight() + QPoint(-25, -25)};
  for (const QPoint& at : corners) {
    ASSERT_FALSE(frame.contains(at));
    link_.calls.clear();
    DragOver(at, at + QPoint(20, 20));
    EXPECT_EQ(Strokes().size(), 1u) << at.x() << "," << at.y();
  }
  // Its bars and "Ok" answer real clicks: the frame closes with the colour it shows.
  Click(At(g_->GO, 5, 5));
  EXPECT_FALSE(g_->CLF.Visible());
  EXPECT_EQ(g_->GrafColor, -16777216);
}

TEST_F(GrafTest, AFilledHalfEllipseIsDrawnFilled) {
  g_->Show();
  Click(At(g_->TlB, 26 + 13, 4 * 26 + 13));  // the filled half ellipse
  DragOver(At(g_->PC, 100, 100), At(g_->PC, 180, 140));
  ASSERT_EQ(Strokes(), std::vector<std::string>{S("6|0|100|100|true|180|140")});
  g_->GrafDraw(Strokes()[0], 1);  // as the relay draws it
  // Dragged down: the lower half, filled between its arc and its diameter.
  EXPECT_EQ(Pixel(140, 130), vbBlack);
  EXPECT_EQ(Pixel(120, 125), vbBlack);
  EXPECT_EQ(Pixel(140, 110), Background());
}

TEST_F(GrafTest, ReceivedStrokesOnTheRealCanvas) {
  const long bg = Background();
  g_->GrafDraw(S("2|-16777038|10|10|20|10|20|20"), 1);
  EXPECT_EQ(Pixel(15, 10), RGB(0, 0, 178));
  EXPECT_EQ(Pixel(20, 15), RGB(0, 0, 178));
  EXPECT_EQ(Pixel(15, 15), bg);
  g_->GrafDraw(S("4|-16731648|100|100|true|150|130"), 1);
  EXPECT_EQ(Pixel(100, 100), RGB(0, 178, 0));
  EXPECT_EQ(Pixel(125, 115), RGB(0, 178, 0));
  EXPECT_EQ(Pixel(150, 130), RGB(0, 178, 0));
  EXPECT_EQ(Pixel(151, 131), bg);
  g_->GrafDraw(S("4|-5111808|200|100|false|250|130"), 1);  // only the outline
  EXPECT_EQ(Pixel(200, 115), RGB(178, 0, 0));
  EXPECT_EQ(Pixel(225, 115), bg);
  g_->GrafDraw(S("5|-16777216|300|100|false|300|140"), 1);  // one x: a vertical line
  EXPECT_TRUE(Pixel(300, 120) == vbBlack || Pixel(299, 120) == vbBlack);
  EXPECT_EQ(Pixel(303, 120), bg);
  g_->GrafDraw(S("5|-16777216|300|200|false|340|200"), 1);  // one y: a horizontal line
  EXPECT_TRUE(Pixel(320, 200) == vbBlack || Pixel(320, 199) == vbBlack);
  EXPECT_EQ(Pixel(320, 203), bg);
  g_->GrafDraw(S("7|-16777038|400|100"), 1);
  EXPECT_EQ(Pixel(402, 108), RGB(255, 255, 0));   // the yellow face, whatever the colour
  EXPECT_EQ(Pixel(400, 108), vbBlack);            // its rim
  g_->GrafDraw(S("9|-16777038|10|10|60|10"), 1);  // the eraser paints white, 10 wide
  EXPECT_EQ(Pixel(35, 14), vbWhite);
  EXPECT_EQ(Pixel(35, 6), vbWhite);
  g_->GrafDraw(S("6|-16777216|500|100|false|540|120"), 1);  // dragged down: the lower half
  EXPECT_EQ(Pixel(520, 120), vbBlack);
  EXPECT_EQ(Pixel(520, 100), bg);
  g_->GrafDraw(S("1|-5111808|600|100|HHHH"), 1);
  bool inked = false;
  for (int x = 600; x < 640 && !inked; ++x)
    for (int y = 100; y < 125 && !inked; ++y) {
      const long c = Pixel(x, y);
      inked = (c & 0xFF) > 120 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;  // red ink
    }
  EXPECT_TRUE(inked);
  // After the stamp's red, a blue pen draws blue.
  g_->GrafDraw(S("8|-16777216|700|100"), 1);
  g_->GrafDraw(S("2|-16777038|700|150|740|150"), 1);
  EXPECT_EQ(Pixel(720, 150), RGB(0, 0, 178));
  test::Choose(g_->ECl);
  EXPECT_TRUE(CanvasBlank());
}

TEST_F(GrafTest, SaveAsBmpWritesABitmapWhateverTheName) {
  g_->GrafDraw(S("4|-16731648|0|0|true|50|30"), 1);
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"picture", "picture.BMP"}, {"picture.png", "picture.png"}, {"pic.t", "pic.t"}};
  for (const auto& c : cases) {
    AnswerPicker(c.typed, dir_);
    test::Choose(g_->ESB);
    const std::string bytes = Read(dir_ / c.written);
    ASSERT_GT(bytes.size(), 54u) << c.written;
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    QImage saved;
    ASSERT_TRUE(saved.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                   static_cast<int>(bytes.size()), "BMP"));
    EXPECT_EQ(saved.size(), g_->PC.Image().Image().size());
    EXPECT_EQ(saved.pixelColor(25, 15), QColor(0, 178, 0));
  }
  // Cancel writes nothing; a file that cannot be written is reported.
  const auto before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  AnswerPicker("", dir_);
  test::Choose(g_->ESB);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before);
  fs::create_directories(dir_ / "taken.BMP");
  AnswerPicker("taken.BMP", dir_);
  Script().AnswerMsgBox(vbOK);
  test::Choose(g_->ESB);
  EXPECT_EQ(Script().Asked().back().prompt, "Error: I had a problen saving the bitmap.");
}

TEST_F(GrafTest, SaveAsBmpIntoAnAccentedFolder) {
  g_->GrafDraw(S("4|-16731648|0|0|true|50|30"), 1);
  // "Téléchargements" on disk (UTF-8); the picker gives the program's 8-bit path.
  const fs::path folder = dir_ /
                          "T\xC3\xA9l\xC3\xA9"
                          "chargements";
  fs::create_directories(folder);
  Script().AnswerModal([this](Form& form) {
    auto& picker = static_cast<DirFWindow&>(form);
    ASSERT_TRUE(picker.SD.setPath(dir_.string() + "/T\xE9l\xE9"
                                                  "chargements"));
    picker.FleB.setText("\xE9t\xE9");
    test::Click(picker.GO);
  });
  test::Choose(g_->ESB);  // a failure would show a box nobody scripted
  const std::string bytes = Read(folder / "\xC3\xA9t\xC3\xA9.BMP");
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
}

TEST_F(GrafTest, ClosingHidesAndKeepsEverything) {
  g_->Show();
  g_->GrafDraw(S("2|0|1|1|9|9"), 1);
  test::Choose(g_->EID);
  EXPECT_TRUE(g_->EID.Checked());
  EXPECT_FALSE(Graf().Unload(vbFormControlMenu));
  EXPECT_FALSE(g_->Visible());
  EXPECT_EQ(&*Graf(), g_);
  EXPECT_TRUE(g_->EID.Checked());
  EXPECT_EQ(Pixel(5, 5), vbBlack);
}

TEST_F(GrafTest, TheViewportScrollsOverTheScreenSizedCanvas) {
  g_->Show();
  EXPECT_EQ(g_->PC.Width(), ScreenWidth() / TwipsPerPixelX());
  EXPECT_EQ(g_->PC.Height(), ScreenHeight() / TwipsPerPixelY());
  ASSERT_GT(g_->HS.Max(), 0);
  ASSERT_GT(g_->VS.Max(), 0);
  g_->HS.setValue(g_->HS.Max());
  g_->VS.setValue(g_->VS.Max());
  // The canvas's bottom right corner shows just above and left of the bars.
  EXPECT_EQ(g_->PC.Left() + g_->PC.Width(), g_->VS.Left());
  EXPECT_EQ(g_->PC.Top() + g_->PC.Height(), g_->HS.Top());
}

}  // namespace
}  // namespace quilm::test
