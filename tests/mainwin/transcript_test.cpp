// The main window's transcript: trimmed at its size limit, read-only to the keyboard, no undo
// history, following its end through resizes, and held by the wheel like by the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

#include "render/transcript.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

class TranscriptTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    q_->Show();
    ASSERT_TRUE(PumpUntil([&] { return q_->TXT.Widget()->isVisible(); }));
  }
  QTextEdit* Edit() { return static_cast<QTextEdit*>(q_->TXT.Widget()); }
  QScrollBar* Bar() { return Edit()->verticalScrollBar(); }
  void Lines(int from, int count) {
    for (int i = from; i < from + count; ++i)
      AddChat(E("1") + "bob: " + E("x1") + "line " + std::to_string(i) + "\r\n");
  }
  static std::string E(const std::string& code) { return "\x1B[" + code + "m"; }
};

TEST_F(TranscriptTest, TrimmedWhenItsRichTextReachesTheLimit) {
  TheSettings().TrnSize = 12000;
  Lines(0, 600);
  EXPECT_LT(q_->TXT.TextRTFLength(), 12000);
  EXPECT_EQ(q_->TXT.TextRTFLength(), Len(q_->TXT.TextRTF()));
  EXPECT_TRUE(Shows("bob: line 599\r\n"));
  EXPECT_FALSE(Shows("bob: line 0\r\n"));
  // The transcript never begins with an empty line.
  EXPECT_NE(Shown().substr(0, 2), "\r\n");
}

// The service relays a room line of 65,000 characters whole; the transcript shows what one
// reading of it holds, and the line says how much more there was.
TEST_F(TranscriptTest, ARoomLineTooLongToShowSaysItIsCut) {
  const ConnectionId alice = LogIn();
  service_->Inject(alice, Talk("bob", std::string(65'000, 'w')));
  const std::string note = " more characters of this line are not shown]";
  ASSERT_TRUE(PumpUntil([&] { return Shows(note); }));
  const std::string shown = Shown();
  const std::size_t from = shown.find(Says("bob", "w").substr(0, 11));
  ASSERT_NE(from, std::string::npos);
  const std::size_t at = shown.find(" [... ", from);
  ASSERT_NE(at, std::string::npos);
  const auto shownW = static_cast<std::size_t>(
      std::count(shown.begin() + static_cast<long>(from), shown.begin() + static_cast<long>(at), 'w'));
  // The rest of the w's and the closing quote.
  EXPECT_EQ(shown.substr(at + 6, shown.find(note, at) - at - 6), std::to_string(65'000 - shownW + 1))
      << shownW;
}

TEST_F(TranscriptTest, TheKeyboardNeitherTypesNorUndoes) {
  Lines(0, 3);
  const std::string before = Shown();
  Edit()->setFocus();
  for (const auto& [key, text, mods] :
       std::vector<std::tuple<int, QString, Qt::KeyboardModifiers>>{{Qt::Key_X, "x", Qt::NoModifier},
                                                                    {Qt::Key_Backspace, "", Qt::NoModifier},
                                                                    {Qt::Key_Delete, "", Qt::NoModifier},
                                                                    {Qt::Key_Return, "\r", Qt::NoModifier},
                                                                    {Qt::Key_Z, "", Qt::ControlModifier},
                                                                    {Qt::Key_X, "", Qt::ControlModifier},
                                                                    {Qt::Key_V, "", Qt::ControlModifier}}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(Edit(), &press);
  }
  EXPECT_EQ(Shown(), before);
  EXPECT_FALSE(Edit()->document()->isUndoRedoEnabled());
  EXPECT_FALSE(static_cast<QTextEdit*>(q_->TmTX.Widget())->document()->isUndoRedoEnabled());
  // Selecting and copying still work.
  QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(Edit(), &all);
  EXPECT_EQ(q_->TXT.SelLength(), Len(before));
}

TEST_F(TranscriptTest, FollowingStaysAtTheEndThroughResizes) {
  Lines(0, 200);
  ASSERT_EQ(q_->TXT.Tag(), "0");
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{6000, 4000}, {12000, 9000}, {8000, 5000}}) {
    const int before = Edit()->width();
    q_->Move(q_->Left(), q_->Top(), w, h);
    // The transcript has its new size; the events that lay its text out again follow.
    ASSERT_TRUE(PumpUntil([&] { return Edit()->width() != before; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(q_->TXT.AtEnd()) << w << "x" << h;
    EXPECT_GT(Bar()->maximum(), 0);
  }
}

TEST_F(TranscriptTest, TheWheelHoldsTheViewAwayFromTheEndAndReleasesItThere) {
  Lines(0, 200);
  ASSERT_TRUE(q_->TXT.AtEnd());
  ASSERT_EQ(q_->TXT.Tag(), "0");
  // The user scrolls up: the view is held where it is while lines arrive.
  Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(q_->TXT.Tag(), "1");
  const int held = Bar()->value();
  Lines(200, 20);
  EXPECT_EQ(Bar()->value(), held);
  EXPECT_TRUE(Shows("bob: line 219\r\n"));
  // Back at the end, the transcript follows again.
  Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(q_->TXT.Tag(), "0");
  Lines(220, 20);
  EXPECT_TRUE(q_->TXT.AtEnd());
  // A pause the user chose is not lifted by scrolling to the end.
  q_->TXT.setTag("1");
  Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(q_->TXT.Tag(), "1");
}

}  // namespace
}  // namespace quilm::test
