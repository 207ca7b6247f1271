// The colour blender driven offscreen: the queue and the colour being edited, the mode and count,
// the schemes, what OK publishes, the activation that follows the options, and the reduced form
// the stand-alone editor program uses.
#include "editor/colour_blender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "core/options.h"
#include "core/shared_state.h"
#include "tests/support/activation.h"
#include "tests/support/fake_main_link.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

class BlenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedState(); }
  void TearDown() override { CB().Unload(); }
  static std::vector<std::string> Queue(const CBWindow& cb) {
    std::vector<std::string> items;
    for (int i = 0; i < cb.Colors.ListCount(); ++i) items.push_back(cb.Colors.List(i));
    return items;
  }
  // The user clicks into `box`, replaces its text by typing, and leaves it for the "Add" button:
  // the box hears of the leaving from the toolkit, in the window shown and active.
  static void Type(CBWindow& form, TextBox& box, const std::string& text) {
    if (QApplication::activeWindow() != form.Widget()) {
      ASSERT_TRUE(ShowActivated(form));
    }
    ASSERT_TRUE(FocusOn(box));
    QTest::keyClick(box.Widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box.Widget(), QString::fromStdString(text));
    ASSERT_EQ(box.Text(), text);
    ASSERT_TRUE(FocusOn(form.Ad));
  }
  FakeMainLink main_;
};

// A left click at the centre of `control`, given to its window as the window system gives it, so
// that the window finds the widget under the point itself.
void ClickAtCentreOf(Control& control) {
  QWidget* widget = control.Widget();
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  ASSERT_NE(window, nullptr);
  const QPointF at = widget->mapTo(top, widget->rect().center());
  const QPointF global = top->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

TEST_F(BlenderTest, TheFadeTagBoxTakesAClickAtItsCentre) {
  CBWindow& cb = *CB();
  cb.Show();
  ASSERT_EQ(cb.UFT.Value(), vbUnchecked);
  ClickAtCentreOf(cb.UFT);
  EXPECT_EQ(cb.UFT.Value(), vbChecked);
  ClickAtCentreOf(cb.UFT);
  EXPECT_EQ(cb.UFT.Value(), vbUnchecked);
}

TEST_F(BlenderTest, EditingTheQueue) {
  CBWindow& cb = *CB();
  EXPECT_EQ(cb.SavP.List(0), "(Default)");
  EXPECT_EQ(cb.SavP.ListIndex(), 0);
  EXPECT_TRUE(Queue(cb).empty());

  Type(cb, cb.CS[0], "5");
  Type(cb, cb.CS[1], "128");
  Type(cb, cb.CS[2], "255");
  EXPECT_EQ(cb.SC[1].Value(), 128);
  EXPECT_EQ(cb.ST.BackColor(), 5 + 128 * 256 + 255 * 65536);
  Click(cb.Ad);
  EXPECT_EQ(Queue(cb), (std::vector<std::string>{"-005-128-255-"}));
  EXPECT_EQ(TheSettings().BlendColors, std::string("\x05\x80\xFF", 3));
  EXPECT_EQ(TheSettings().BlendSchemes[0].Colors, TheSettings().BlendColors)
      << "the scheme follows the queue";

  // Out-of-range numbers are brought into 0 to 255 when the box is left.
  Type(cb, cb.CS[0], "300");
  EXPECT_EQ(cb.CS[0].Text(), "255");
  EXPECT_EQ(cb.SC[0].Value(), 255);
  Type(cb, cb.CS[0], "-5");
  EXPECT_EQ(cb.CS[0].Text(), "0");

  // One colour forces "Smooth blend"; with two the mode stays as chosen.
  cb.BLOP[1].setValue(true);
  EXPECT_TRUE(cb.BLOP[0].Value());
  Click(cb.Ad);
  cb.BLOP[1].setValue(true);
  EXPECT_TRUE(cb.BLOP[1].Value());
  EXPECT_TRUE(cb.BLAlt.Enabled());
  Type(cb, cb.BLAlt, "0");
  EXPECT_EQ(cb.BLAlt.Text(), "1");
  EXPECT_EQ(TheSettings().AltStep, 1);
  Type(cb, cb.BLAlt, "999");
  EXPECT_EQ(cb.BLAlt.Text(), "255");
  EXPECT_EQ(TheSettings().AltStep, 255);

  // Selecting an item moves the bars; Modify and Remove act on it.
  EXPECT_FALSE(cb.Mdf.Enabled());
  cb.Colors.setListIndex(0);
  EXPECT_TRUE(cb.Mdf.Enabled());
  EXPECT_EQ(cb.SC[2].Value(), 255);
  Type(cb, cb.CS[1], "7");
  Click(cb.Mdf);
  EXPECT_EQ(Queue(cb)[0], "-005-007-255-");
  cb.Colors.setListIndex(1);
  Click(cb.Rm);
  EXPECT_EQ(Queue(cb), (std::vector<std::string>{"-005-007-255-"}));
  EXPECT_EQ(cb.Colors.ListIndex(), 0) << "the item before it is selected";

  // Clear asks; it empties the queue, the scheme follows, and OK publishes the empty queue.
  Script().AnswerMsgBox(vbNo);
  Click(cb.CClr);
  EXPECT_EQ(Queue(cb).size(), 1u);
  Script().AnswerMsgBox(vbYes);
  Click(cb.CClr);
  EXPECT_TRUE(Queue(cb).empty());
  EXPECT_FALSE(cb.Rm.Enabled());
  EXPECT_TRUE(TheSettings().BlendSchemes[0].Colors.empty());
  Click(cb.Qt);
  EXPECT_EQ(TheSettings().BlendColors, "");
}

TEST_F(BlenderTest, SchemesAndWhatOkPublishes) {
  CBWindow& cb = *CB();
  cb.Show();
  Script().AnswerInput("  warm  ");
  ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);
  EXPECT_EQ(Script().Asked().back().defaultText, "Scheme #1");
  EXPECT_EQ(cb.SavP.Text(), "warm");
  EXPECT_EQ(Queue(cb), (std::vector<std::string>{"-255-000-000-", "-000-000-255-"}));
  for (const char* name : {"b", "c", "d"}) {
    Script().AnswerInput(name);
    ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);
  }
  Script().AnswerInput(std::nullopt);
  ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);  // cancelled: nothing
  EXPECT_EQ(cb.SavP.ListCount(), 5);

  // "Rename" and "Remove" only for a saved scheme.
  cb.SavP.setListIndex(0);
  Script().AnswerPopup([](Menu&) {});
  Click(cb.SOp);
  EXPECT_FALSE(cb.RnS.Enabled());
  EXPECT_FALSE(cb.RmS.Enabled());
  cb.SavP.setListIndex(2);
  Script().AnswerPopup([](Menu&) {});
  Click(cb.SOp);
  EXPECT_TRUE(cb.RmS.Enabled());
  Script().AnswerInput("B!");
  ChooseFrom(cb.SOp, cb.RnS, Qt::LeftButton);
  EXPECT_EQ(cb.SavP.List(2), "B!");
  EXPECT_EQ(TheSettings().BlendSchemes[2].Name, "B!");
  ChooseFrom(cb.SOp, cb.RmS,
             Qt::LeftButton);  // the third of five: the second is selected, the rows behind move up
  EXPECT_EQ(cb.SavP.ListIndex(), 1);
  EXPECT_EQ(TheSettings().BlendSchemes[2].Name, "c");
  EXPECT_EQ(TheSettings().BlendSchemes[3].Name, "d");

  // OK publishes the choice, the count and the two option bits, and no other bit.
  TheSettings().OptC = 0x0004;
  cb.BLOP[1].setValue(true);
  cb.UFT.setValue(vbChecked);
  cb.BLAlt.setText("3");
  Click(cb.Qt);
  const Settings& set = TheSettings();
  EXPECT_EQ(set.BlendSel, 1);
  EXPECT_EQ(set.BlendCount, 4);
  EXPECT_EQ(set.AltStep, 3);
  EXPECT_EQ(set.OptC, 0x0004 | optC::kBlendAlternate | optC::kBlendColors);
  EXPECT_EQ(set.BlendColors, std::string("\xFF\0\0\0\0\xFF", 6));
  EXPECT_FALSE(cb.Visible());

  // Opening again shows what the options say, whatever the controls showed.
  cb.BLOP[0].setValue(true);
  cb.UFT.setValue(vbUnchecked);
  Script().AnswerModal([](Form& form) { Click(static_cast<CBWindow&>(form).Qt); });
  cb.ShowModal(nullptr);
  EXPECT_TRUE(cb.BLOP[1].Value());
  EXPECT_EQ(cb.UFT.Value(), vbChecked);

  // A 101st scheme is refused, and said so.
  cb.Show();
  while (cb.SavP.ListCount() < kMaxSchemes) {
    Script().AnswerInput("more");
    ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);
  }
  Script().AnswerMsgBox(vbOK);
  ChooseFrom(cb.SOp, cb.NwS, Qt::LeftButton);
  EXPECT_EQ(cb.SavP.ListCount(), kMaxSchemes);
}

TEST_F(BlenderTest, TheSampleShowsTheBlendAndItsHint) {
  CBWindow& cb = *CB();
  TheSettings().OptD |= optD::kTimestamp;
  cb.Colors.AddItem("-255-000-000-");
  cb.Colors.AddItem("-000-000-255-");
  cb.UpDS();
  cb.UpDS();
  EXPECT_EQ(cb.Sampl.Text(), "The quick brown fox jumpes over the lazy dog.") << "no time stamp creeps in";
  cb.Sampl.setSelStart(1);
  EXPECT_EQ(cb.Sampl.SelColor(), 0x0000FFL);
  cb.Sampl.setSelStart(cb.Sampl.TextLength());
  EXPECT_GT(cb.Sampl.SelColor().value_or(0) >> 16, 0xF0) << "blue at the end";
  cb.Show();
  Hover(cb.SOp);
  EXPECT_EQ(main_.status, "Options for scheme list..");
}

// The close box is Cancel: the window, which lives on, and the blend settings are as they were
// when it opened, whatever was changed in it meanwhile.
TEST_F(BlenderTest, TheCloseBoxIsCancel) {
  CBWindow& cb = *CB();
  cb.Colors.AddItem("-255-000-000-");
  cb.Colors.AddItem("-000-000-255-");
  cb.UpDS();
  const Settings before = TheSettings();
  Script().AnswerModal([](Form& form) {
    auto& b = static_cast<CBWindow&>(form);
    Click(b.Ad);
    Click(b.BLOP[1]);
    Click(b.UFT);
    Script().AnswerInput("warm");
    ChooseFrom(b.SOp, b.NwS, Qt::LeftButton);
    ASSERT_EQ(b.SavP.ListCount(), 2);
    b.Widget()->close();
  });
  EXPECT_FALSE(cb.ShowModal(nullptr));
  EXPECT_TRUE(CB().Loaded());
  EXPECT_FALSE(cb.Visible());
  EXPECT_EQ(Queue(cb), (std::vector<std::string>{"-255-000-000-", "-000-000-255-"}));
  EXPECT_EQ(cb.SavP.ListCount(), 1);
  EXPECT_TRUE(cb.BLOP[0].Value());
  EXPECT_FALSE(cb.BLAlt.Enabled());
  EXPECT_EQ(cb.UFT.Value(), vbUnchecked);
  const Settings& set = TheSettings();
  EXPECT_EQ(set.BlendColors, before.BlendColors);
  EXPECT_EQ(set.AltStep, before.AltStep);
  EXPECT_EQ(set.BlendSchemes[0].Colors, before.BlendSchemes[0].Colors);
  EXPECT_EQ(set.BlendSchemes[1].Name, "");
  EXPECT_EQ(set.OptC, before.OptC);
  // OK after all: it counts.
  Script().AnswerModal([](Form& form) { Click(static_cast<CBWindow&>(form).Qt); });
  EXPECT_TRUE(cb.ShowModal(nullptr));
}

// Clear shows the empty queue at once: the sample loses its colours, and "Alternate by", which
// needs two colours, goes.
TEST_F(BlenderTest, ClearShowsTheEmptyQueueAtOnce) {
  CBWindow& cb = *CB();
  cb.Show();
  Click(cb.Ad);
  Type(cb, cb.CS[0], "255");
  Click(cb.Ad);
  Click(cb.BLOP[1]);
  ASSERT_TRUE(cb.BLAlt.Enabled());
  cb.Sampl.setSelStart(0);
  cb.Sampl.setSelLength(cb.Sampl.TextLength());
  ASSERT_EQ(cb.Sampl.SelColor(), std::nullopt) << "blended";
  Script().AnswerMsgBox(vbYes);
  Click(cb.CClr);
  cb.Sampl.setSelStart(0);
  cb.Sampl.setSelLength(cb.Sampl.TextLength());
  EXPECT_NE(cb.Sampl.SelColor(), std::nullopt) << "one colour: the blend is gone";
  EXPECT_EQ(cb.Sampl.Text(), "The quick brown fox jumpes over the lazy dog.");
  EXPECT_TRUE(cb.BLOP[0].Value());
  EXPECT_FALSE(cb.BLAlt.Enabled());
}

TEST_F(BlenderTest, TheReducedBlenderKeepsOnlyTheQueue) {
  FormHolder<CBWindow> reduced([] { return std::make_unique<CBWindow>(BlenderOptions{true}); });
  CBWindow& cb = *reduced;
  EXPECT_EQ(cb.SavP.ListCount(), 0);
  for (Control* c : std::initializer_list<Control*>{&cb.SavP, &cb.SOp, &cb.Mdf, &cb.BLOP[0], &cb.BLAlt,
                                                    &cb.Sampl, &cb.UFT})
    EXPECT_FALSE(c->Visible());
  Type(cb, cb.CS[0], "9");
  Click(cb.Ad);
  cb.Colors.setListIndex(0);
  EXPECT_TRUE(cb.Rm.Enabled());
  Click(cb.ST);  // no colour dialog
  const Settings before = TheSettings();
  Click(cb.Qt);
  EXPECT_EQ(TheSettings().BlendColors, before.BlendColors) << "OK publishes nothing";
  EXPECT_EQ(cb.Queue(), (std::vector<QueueColor>{{9, 0, 0}}));
  reduced.Unload();
}

}  // namespace
}  // namespace quilm::test
