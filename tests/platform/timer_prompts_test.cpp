/*
 * Checks the program's timers, prompts, clipboard and screen pointer against the real event loop
 * and the scripted prompt answers. The timer tests pump events until a condition holds, and
 * measure quiet stretches by ticks of a helper timer rather than by wall time. The prompt tests
 * queue answers in the shared script before each call. The script hands the answers out by kind
 * and in order, records every prompt it is asked, and fails the test on a prompt it cannot answer.
 * The spi header supplies the macros that catch those expected failures.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

#include "core/shared_state.h"
#include "platform/form.h"
#include "platform/prompts.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "tests/support/pump.h"
#include "tests/support/scripted_prompts.h"

namespace quilm {
namespace {

TEST(Timers, FireThroughTheEventLoopOnlyWhileEnabledWithAnInterval) {
  Timer timer;
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.setInterval(5);
  // Three ticks prove the interval alone is enough to start the timer, with no separate enable.
  ASSERT_TRUE(test::PumpUntil([&] { return ticks >= 3; }));

  timer.setEnabled(false);
  // Counted after disabling, so any tick from here on would come from the disabled timer.
  const int stopped = ticks;
  ASSERT_TRUE(test::PumpTimerTicks(5, 3));  // a timer of the same interval fires meanwhile
  EXPECT_EQ(ticks, stopped);

  timer.setEnabled(true);
  timer.setInterval(0);  // no interval: no ticks, even while enabled
  ASSERT_TRUE(test::PumpTimerTicks(5, 3));
  EXPECT_EQ(ticks, stopped);
}

TEST(Timers, AHandlerThatPumpsEventsIsNotEnteredAgainByItsOwnTimer) {
  Timer timer;
  int depth = 0, deepest = 0, ticks = 0;
  timer.onTimer = [&] {
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    if (ticks == 1) test::PumpTimerTicks(2, 5);  // as a handler showing a modal box would
    --depth;
  };
  timer.setInterval(2);
  ASSERT_TRUE(test::PumpUntil([&] { return ticks >= 2; }));
  // A depth of 2 would mean a tick entered the handler while its first call was still pumping. The
  // second tick counted can therefore only come after that call returned.
  EXPECT_EQ(deepest, 1);
}

TEST(Prompts, ScriptedAnswersReachTheCallerAndPromptsAreRecorded) {
  auto& script = test::Script();
  script.AnswerMsgBox(vbNo);
  script.AnswerInput(std::string("Gone fishing"));
  // This second input answer goes to PasswordBox below, which takes input answers too; nullopt
  // stands for Cancel and comes back as an empty string.
  script.AnswerInput(std::nullopt);
  script.AnswerColor(0x123456L);
  script.AnswerColor(std::nullopt);
  script.AnswerFile("/tmp/Graffiti.BMP");

  EXPECT_EQ(MsgBox("Really?", vbYesNo + vbQuestion + vbDefaultButton2, "Quilm"), vbNo);
  EXPECT_EQ(InputBox("Enter your away message:", "", "<b><red>I'm not here"), "Gone fishing");
  EXPECT_EQ(PasswordBox("Password:"), "");  // cancelled
  EXPECT_EQ(ChooseColor(0xFFFFFF), std::optional<long>(0x123456L));
  EXPECT_EQ(ChooseColor(0xFFFFFF), std::nullopt);
  EXPECT_EQ(ChooseSaveFile({"Save", "Bitmaps|*.bmp", "/tmp", "Graffiti.BMP", "picture"}),
            "/tmp/Graffiti.BMP");

  // Every prompt is recorded in the order asked, so the third entry is the password box and the
  // sixth is the save chooser.
  ASSERT_EQ(script.Asked().size(), 6u);
  EXPECT_EQ(script.Asked()[0].style, vbYesNo + vbQuestion + vbDefaultButton2);
  EXPECT_EQ(script.Asked()[0].title, "Quilm");
  EXPECT_EQ(script.Asked()[1].defaultText, "<b><red>I'm not here");
  EXPECT_EQ(script.Asked()[1].title, AppTitle());  // the program's name when none is given
  EXPECT_EQ(script.Asked()[2].kind, "password");
  EXPECT_EQ(script.Asked()[5].kind, "save");
}

// The desktop's file chooser starts by the same rule as the program's picker: where the user
// last picked for the purpose, else in the folder given beside it, else in the user's home.
TEST(Prompts, TheFileChooserStartsAtTheLastPickForItsPurpose) {
  // Clears the remembered picks so the first chooser has no history; the reset at the end keeps
  // later tests from inheriting "/tmp".
  ResetSharedState();
  auto& script = test::Script();
  const std::string home = getenv("HOME");
  // Only the second answer names a file. Trace: a missing folder falls back to home, "/tmp" is
  // used as given, the "picture" save then starts at the remembered "/tmp", and "transcript" has
  // no pick and no folder, so it starts at home.
  for (const char* answer : {"", "/tmp/a.bmp", "", ""}) script.AnswerFile(answer);
  ChooseOpenFile({"Open", "", "/no/such/folder", "", "picture"});
  ChooseOpenFile({"Open", "", "/tmp", "", "picture"});
  ChooseSaveFile({"Save", "", "", "b.bmp", "picture"});
  ChooseSaveFile({"Save", "", "", "b.bmp", "transcript"});
  ASSERT_EQ(script.Asked().size(), 4u);
  EXPECT_EQ(script.Asked()[0].folder, home);
  EXPECT_EQ(script.Asked()[1].folder, "/tmp");
  EXPECT_EQ(script.Asked()[2].folder, "/tmp");
  EXPECT_EQ(script.Asked()[3].folder, home);
  ResetSharedState();
}

TEST(Prompts, AnUnscriptedOrMismatchedPromptFailsTheTestAndTakesTheSafeWayOut) {
  int answer = 0;
  // With no answer queued, the box takes the least harmful button of its set: vbNo for Yes/No, and
  // vbCancel when Cancel is offered.
  EXPECT_NONFATAL_FAILURE(answer = MsgBox("Delete everything?", vbYesNo), "unexpected prompt");
  EXPECT_EQ(answer, vbNo);
  EXPECT_NONFATAL_FAILURE(answer = MsgBox("Save?", vbYesNoCancel), "unexpected prompt");
  EXPECT_EQ(answer, vbCancel);

  test::Script().AnswerMsgBox(vbOK);
  std::string typed = "x";
  // A queued answer of another kind is not consumed. The input box fails, returns an empty string,
  // and leaves the answer queued.
  EXPECT_NONFATAL_FAILURE(typed = InputBox("Name?"), "met a scripted msgbox answer");
  EXPECT_EQ(typed, "");
  EXPECT_EQ(MsgBox("Done"), vbOK);  // the mismatched answer is still there for its own prompt

  FormHolder<Form> dialog;
  dialog->setCaption("Preferences:");
  EXPECT_NONFATAL_FAILURE(dialog->Show(vbModal), "unexpected prompt: modal \"Preferences:\"");
  EXPECT_FALSE(dialog->Visible());
  // An empty handler leaves the modal form open, which the script reports as a failure of its own.
  test::Script().AnswerModal([](Form&) {});
  EXPECT_NONFATAL_FAILURE(dialog->Show(vbModal), "was left open");
}

// The prompts open, one inside another: boxes and modal windows count while they are open.
TEST(Prompts, TheirDepthCountsWhatIsOpen) {
  EXPECT_EQ(PromptDepth(), 0);
  std::vector<int> seen;
  // The handler runs while the box is open, so the prompts it opens nest inside it. The modal
  // form's answer records depth 2 and hides the form, and the input box then takes its queued
  // answer.
  test::Script().AnswerMsgBox(vbOK, [&seen] {
    seen.push_back(PromptDepth());
    test::Script().AnswerModal([&seen](Form& form) {
      seen.push_back(PromptDepth());
      form.Hide();
    });
    test::Script().AnswerInput("x");
    FormHolder<Form> modal;
    modal->Show(vbModal);
    InputBox("inner");
  });
  MsgBox("outer");
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  // Every prompt has closed again, including the nested ones.
  EXPECT_EQ(PromptDepth(), 0);
}

TEST(Clipboard, HoldsTextUntilCleared) {
  // The text ends in a byte outside ASCII and must come back unchanged.
  ClipboardSetText("http://example.invalid/\x80");
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_EQ(ClipboardGetText(), "http://example.invalid/\x80");
  ClipboardClear();
  // A cleared clipboard reads as empty text rather than failing.
  EXPECT_FALSE(ClipboardHasText());
  EXPECT_EQ(ClipboardGetText(), "");
}

TEST(ScreenPointer, HourglassAndBackToDefault) {
  setScreenMousePointer(vbHourglass);
  // Setting the hourglass twice must not need two resets: a single vbDefault below restores the
  // normal cursor.
  setScreenMousePointer(vbHourglass);
  EXPECT_EQ(ScreenMousePointer(), vbHourglass);
  setScreenMousePointer(vbDefault);
  EXPECT_EQ(ScreenMousePointer(), vbDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // every hourglass was taken back
}

}  // namespace
}  // namespace quilm
