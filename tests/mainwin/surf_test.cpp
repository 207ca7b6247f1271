// Browsing together through the loopback chat service: the main window (alice, with the
// browse-together window over a fake browser engine) and a raw peer (bob) that speaks the
// private-message codes as a client does.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <thread>

#include "activities/browse_together_window.h"
#include "markup/styles.h"
#include "protocol/private_messages.h"
#include "tests/loopback/raw_client.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/fake_browser.h"
#include "tests/support/keys.h"

namespace quilm::test {
namespace {

using loopback::test::RawClient;

class Surfing : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    HoldClock();
    TheSettings().OptB = 0;
    alice_ = LogIn();
    bob_ = LogInRaw("bob");
  }
  void TearDown() override {
    bob_.reset();
    SessionTest::TearDown();
  }
  // bob sends alice a control code, as a client does.
  void BobSends(const std::string& code) {
    bob_->Send(SvcPM,
               "bob\x01"
               "alice\x01" +
                   std::string(WireSep) + code);
  }
  // The next control code alice sends bob.
  std::string CodeForBob() {
    const auto p = bob_->Next(SvcPM);
    if (!p) return "(none)";
    const std::vector<std::string> f = loopback::Fields(p->body);
    if (f.size() < 3 || f[0] != "alice" || f[1] != "bob") return "(bad) " + p->body;
    return p->body.substr(p->body.rfind(WireSep) + WireSep.size());
  }
  WebSurfWindow* Window() { return WebSurf().IfLoaded(); }
  std::string Page(const std::string& name) {
    return "http://127.0.0.1:" + std::to_string(service_->WebPort()) + "/surf/" + name;
  }

  FakeBrowsers browsers_;
  ConnectionId alice_ = 0;
  std::unique_ptr<RawClient> bob_;
};

TEST_F(Surfing, AskAcceptFollowAndLeave) {
  q_->ProcInput("/surf bob");
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->Visible());
  EXPECT_TRUE(Shows("You sent a request to Surf the Web with bob"));
  EXPECT_EQ(CodeForBob(), "$SURF");
  BobSends("$SGO");
  ASSERT_TRUE(PumpUntil([&] { return Window()->Users.ListCount() == 1; }));
  EXPECT_EQ(Window()->Users.Text(), "bob");

  // alice opens a page of the service's web side: bob is told the same address.
  browsers_.Opens(Page("harbour.htm"));
  EXPECT_EQ(CodeForBob(), "$SURL." + Page("harbour.htm"));
  // bob opens another: alice's browser opens it; bob's echo of alice's own page is not.
  // The service's pages lie on this computer: the first one asks.
  browsers_.calls.clear();
  Script().AnswerMsgBox(vbYes);
  BobSends("$SURL." + Page("harbour.htm"));
  BobSends("$SURL." + Page("hills.htm"));
  ASSERT_TRUE(PumpUntil([&] { return !browsers_.calls.empty(); }));
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate " + Page("hills.htm")});
  // Opening bob's page here tells him nothing: the next code he gets is the one below.
  browsers_.Opens(Page("hills.htm"));

  // "Alone Here" ends it on both sides.
  Click(Window()->AH);
  EXPECT_EQ(CodeForBob(), "$SURX");
  EXPECT_EQ(Window()->Users.ListCount(), 0);
  // bob is no partner now: his next page is not followed, and he is told so.
  browsers_.calls.clear();
  BobSends("$SURL." + Page("market.htm"));
  EXPECT_EQ(CodeForBob(), "$SURX");
  EXPECT_TRUE(browsers_.calls.empty());
}

TEST_F(Surfing, AcceptingARequestAndClosingTheWindow) {
  Script().AnswerMsgBox(vbYes);
  BobSends("$SURF");
  EXPECT_EQ(CodeForBob(), "$SGO");
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->Visible());
  ASSERT_EQ(Window()->Users.ListCount(), 1);
  EXPECT_EQ(Script().Asked()[0].prompt, "Request from bob to surf the Web with you, Accept?");
  // A page bob opens is opened here (after one question: it is on this computer).
  browsers_.calls.clear();
  Script().AnswerMsgBox(vbYes);
  BobSends("$SURL." + Page("market.htm"));
  ASSERT_TRUE(PumpUntil([&] { return !browsers_.calls.empty(); }));
  EXPECT_EQ(browsers_.calls, std::vector<std::string>{"navigate " + Page("market.htm")});
  // bob leaves, then comes back; closing the window tells him.
  BobSends("$SURX");
  ASSERT_TRUE(PumpUntil([&] { return Window()->Users.ListCount() == 0; }));
  PassSeconds(Quilm::kQuestionPauseSeconds);  // he may ask again
  Script().AnswerMsgBox(vbYes);
  BobSends("$SURF");
  EXPECT_EQ(CodeForBob(), "$SGO");
  ASSERT_TRUE(PumpUntil([&] { return Window()->Users.ListCount() == 1; }));
  WebSurf().Unload();
  EXPECT_EQ(CodeForBob(), "$SURX");
}

// bob's request comes up while alice types "okay" and Enter: the keys go on into the chat, none
// answers the request, which waits until alice turns to it and clicks an answer.
TEST_F(Surfing, ARequestThatComesUpWhileAliceTypesTakesNoneOfHerKeys) {
  ASSERT_TRUE(ShowActivated(*q_));
  ASSERT_TRUE(FocusOn(q_->IPt));
  TypeKeys("o");
  Script().ShowRealBoxes(true);
  bool shown = false;
  Script().InspectRealBoxes([&](QDialog& dialog) {
    shown = true;
    auto& box = static_cast<QMessageBox&>(dialog);
    // Should the window system make it the active window as it opens (as it has by the time it
    // shows it), alice's window gets it back, however late the program gets to that activation
    // on a loaded machine: the stall holds it in the queue meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(PumpUntil([&] { return box.windowHandle() && box.windowHandle()->isExposed(); }));
    ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == q_->Widget(); }));
    EXPECT_EQ(QApplication::focusWidget(), q_->IPt.Widget());
    TypeKeys("kay");
    PressEnter();
    ASSERT_TRUE(PumpUntil([&] { return Shows("You say, \"okay\""); }));
    // Keys the window system hands the box all the same go on into the chat.
    QTest::keyClick(box.defaultButton(), 'y');
    QTest::keyClick(box.defaultButton(), 'n');
    QTest::keyClick(box.defaultButton(), Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return Shows("You say, \"yn\""); }));
    EXPECT_EQ(box.clickedButton(), nullptr);
    EXPECT_TRUE(box.isVisible());
    // alice turns to it: its buttons have no letter shortcuts; a click answers.
    QTest::mouseClick(&box, Qt::LeftButton);
    QTest::keyClick(&box, 'y');
    QTest::keyClick(&box, 'n');
    for (QAbstractButton* button : box.buttons())
      EXPECT_FALSE(button->isDown()) << button->text().toStdString();
    EXPECT_EQ(box.clickedButton(), nullptr);
    QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
    EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Yes));
  });
  Script().AnswerMsgBox(vbNo);
  BobSends("$SURF");
  EXPECT_EQ(CodeForBob(), "$SNO");
  EXPECT_TRUE(shown);
  EXPECT_EQ(Script().Asked()[0].style & vbRaisedByOthers, vbRaisedByOthers);
}

TEST_F(Surfing, DeniedRequestsAndUninvitedAcceptances) {
  const auto from = [&](const std::string& user, const std::string& text) {
    service_->Inject(alice_, loopback::PrivateMessage(user, "alice", text));
  };
  const std::string code(WireSep);
  // Refusals from a user never invited put up no box, however many come.
  for (int i = 0; i < 20; ++i) from("mallory", code + "$SNO");
  from("mallory", "read this");
  ASSERT_TRUE(PumpUntil([&] { return Shows("mallory tells you, \"read this\""); }));
  EXPECT_EQ(q_->QuestionsWaiting(), 0u);
  EXPECT_TRUE(Script().Asked().empty());

  // bob's refusal answers alice's invitation: it shows once, however often it comes.
  q_->ProcInput("/surf bob");
  EXPECT_EQ(CodeForBob(), "$SURF");
  Script().AnswerMsgBox(vbOK);
  BobSends("$SNO");
  BobSends("$SNO");
  BobSends("$SGO");  // nor does an acceptance after it count
  bob_->Send(SvcPM,
             "bob\x01"
             "alice\x01"
             "read this");
  // (The queue asks on a timer of its own, which a loaded machine may run after the message.)
  ASSERT_TRUE(
      PumpUntil([&] { return Shows("bob tells you, \"read this\"") && q_->QuestionsWaiting() == 0; }));
  ASSERT_EQ(Script().Asked().size(), 1u);
  EXPECT_EQ(Script().Asked()[0].prompt, "Web surf was denied");
  EXPECT_EQ(Window()->Users.ListCount(), 0);

  // A "$SGO" from a user never asked makes nobody a partner; one that answers an invitation does.
  from("mallory", code + "$SGO");
  q_->ProcInput("/surf bob");
  EXPECT_EQ(CodeForBob(), "$SURF");
  BobSends("$SGO");
  ASSERT_TRUE(PumpUntil([&] { return Window()->Users.ListCount() == 1; }));
  EXPECT_EQ(Window()->Users.List(0), "bob");
}

TEST_F(Surfing, ANameAskedWithDisplayCodesIsRecordedAsAsked) {
  q_->ProcInput("/surf " + StyleCode(4) + "bob\x1B[0m");
  EXPECT_EQ(CodeForBob(), "$SURF");
  BobSends("$SGO");
  ASSERT_TRUE(PumpUntil([&] { return Window()->Users.ListCount() == 1; }));
  EXPECT_EQ(Window()->Users.List(0), "bob");
}

TEST_F(Surfing, LinksOpenInTheSurfBoxWhenAsked) {
  TheSettings().OptB = 0x100;
  TheMainLink().SurfTo("http://127.0.0.1/surf/");
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->Visible());
  EXPECT_EQ(browsers_.calls.back(), "navigate http://127.0.0.1/surf/");
}

}  // namespace
}  // namespace quilm::test
