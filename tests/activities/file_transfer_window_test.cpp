// Two transfer windows over real sockets on 127.0.0.1: whole files however the stream is cut,
// stop and resume, the existing-file dialog, and every way a transfer can fail.
#include <sys/stat.h>

#include <QTimer>
#include <csignal>

#include "core/strings.h"
#include "platform/end_signals.h"
#include "tests/activities/transfer_fixture.h"
#include "tests/support/user.h"

namespace quilm::test {
namespace {

TEST_F(TransferTest, FilesArriveWholeHoweverTheStreamIsCut) {
  auto gen = std::make_shared<std::mt19937>(11);
  struct Row {
    std::size_t size;
    const char* cut;
  };
  const Row rows[] = {{0, "direct"},    {1, "direct"},      {1023, "one byte"}, {1024, "random"},
                      {1025, "direct"}, {3000, "one byte"}, {70'000, "random"}, {10 * 1024 * 1024, "direct"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.size) + " bytes, " + row.cut);
    const std::string name = "f" + std::to_string(row.size) + ".bin";
    const std::string content = Content(row.size);
    WriteFile(From(name), content);
    std::unique_ptr<Relay> relay;
    if (std::string(row.cut) == "one byte")
      relay = std::make_unique<Relay>(listenPort_, [](std::size_t) { return std::size_t{1}; });
    if (std::string(row.cut) == "random")
      relay = std::make_unique<Relay>(listenPort_, [gen](std::size_t n) { return 1 + (*gen)() % n; });
    // Under each end's box the figures are final and the clock stands: the rate no longer
    // falls, and "Sending file..." is not left under "File sent.".
    const std::string all = GroupedNumber(static_cast<std::int64_t>(row.size)) + " Bytes";
    Script().AnswerMsgBox(vbNo, [&] {  // the completion question: nothing is opened
      EXPECT_EQ(receiver_->ST.Caption(), "File received.");
      EXPECT_EQ(receiver_->BT.Caption(), all);
      EXPECT_FALSE(receiver_->Tmm.Enabled());
    });
    Script().AnswerMsgBox(vbOK, [&] {  // "File sent."
      EXPECT_EQ(sender_->ST.Caption(), "File sent.");
      EXPECT_EQ(sender_->BT.Caption(), all);
      EXPECT_FALSE(sender_->Tmm.Enabled());
    });
    FileTWindow& r = Listen(name, row.size);
    EXPECT_EQ(r.ST.Caption(), "Listening...");
    EXPECT_EQ(r.Caption(), "File Transfer: alice");
    Send(name, relay ? relay->Port() : 0);
    ASSERT_TRUE(PumpUntil([&] { return BothEnded() && Asked("File sent."); }));
    EXPECT_TRUE(ReadFile(To(name)) == content);
    EXPECT_TRUE(Asked(kCompletedQuestion));
    EXPECT_TRUE(Asked("File sent."));
    // The boxes stood over the figures: the windows stay for them to be read.
    ExpectBothKeptThenClose(all);
    EXPECT_EQ(Script().Asked().size(), 2u);
    // Received files are never executable.
    EXPECT_EQ(std::filesystem::status(To(name)).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);
    Script().Reset();
  }
}

TEST_F(TransferTest, StoppedPartWayThenResumed) {
  const std::string content = Content(400'000, 2);
  WriteFile(From("big.bin"), content);
  // READY and 49 requests pass, the 50th is held: the transfer stands at 49 chunks (50,176
  // bytes) until the sender's user stops it, however fast the machine is.
  Relay relay(listenPort_, [](std::size_t n) { return n; });
  relay.HoldRequestsAfter(50);
  FileTWindow& r = Listen("big.bin", content.size());
  FileTWindow& s = Send("big.bin", relay.Port());
  ASSERT_TRUE(PumpUntil([&] { return relay.Holding(); }));
  EXPECT_EQ(r.Link().progress.xBytes, 50'176);
  // Each window shows where the transfer stopped, its clock stopped, under its box.
  for (FileTWindow* w : {&s, &r})
    Script().AnswerMsgBox(vbOK, [w] {
      EXPECT_EQ(w->BT.Caption(), "50,176 Bytes");
      EXPECT_EQ(w->PC.Caption(), "12%");
      EXPECT_EQ(w->ST.Caption(), "Closed.");
      EXPECT_FALSE(w->Tmm.Enabled());
    });
  ClickOn(s.STX);
  ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
  ASSERT_EQ(Script().Asked().size(), 2u);
  EXPECT_EQ(Script().Asked()[0].prompt,
            "You canceled the transfer\r50,176 of 400,000 bytes were transferred.");
  EXPECT_EQ(Script().Asked()[1].prompt,
            "Other side closed connection.\r50,176 of 400,000 bytes were transferred.");
  const std::string partial = ReadFile(To("big.bin"));
  EXPECT_TRUE(partial == content.substr(0, 50'176));
  Script().Reset();

  // Offered again and resumed from what is there. The question names the path as it is.
  Script().AnswerModal([&](Form& form) {
    auto& dialog = static_cast<FileTRWindow&>(form);
    EXPECT_EQ(dialog.ST.Caption(),
              "File " + To("big.bin").string() +
                  " exists.\rExisting file: 50176b\rReceiving file; 400000b\rWhat do you "
                  "want to do?");
    ClickOn(dialog.OP[1]);
  });
  Script().AnswerMsgBox(vbNo);
  Script().AnswerMsgBox(vbOK);
  Listen("big.bin", content.size());
  Send("big.bin");
  ASSERT_TRUE(PumpUntil([&] { return BothEnded() && Asked("File sent."); }));
  EXPECT_TRUE(ReadFile(To("big.bin")) == content);
  ExpectBothKeptThenClose("400,000 Bytes");
}

TEST_F(TransferTest, TheExistingFileDialogClosedOrCancelledWritesNothing) {
  WriteFile(From("a.txt"), "new contents");
  WriteFile(To("a.txt"), "old");
  for (bool byButton : {true, false}) {
    Script().AnswerModal([byButton](Form& form) {
      auto& dialog = static_cast<FileTRWindow&>(form);
      if (byButton)
        Click(dialog.OP[3]);
      else
        dialog.Unload();  // closed from its title bar
    });
    // The sender learns why nothing comes; the receiver's own choice needs no box.
    Script().AnswerMsgBox(vbOK);
    FileTWindow& r = Listen("a.txt", 12);
    Send("a.txt");
    ASSERT_TRUE(PumpUntil([&] { return r.ST.Caption() == "Closed." && !sender_.Loaded(); }));
    EXPECT_EQ(Script().Asked().back().prompt,
              "Tranfer failed!\rThe other side closed the connection before the transfer started.");
    EXPECT_EQ(ReadFile(To("a.txt")), "old");
    EXPECT_TRUE(receiver_.Loaded());
    receiver_.Unload();
    sender_.Unload();
    PumpPosted();
    Script().Reset();
  }
}

// The dialog is shared and only hidden between questions: a button pressed for one question
// must not be where the focus (and so an Enter) starts for the next.
TEST_F(TransferTest, TheExistingFileDialogStartsOnCancelEveryTime) {
  WriteFile(From("a.txt"), "new contents");
  WriteFile(To("a.txt"), "old");
  std::vector<QWidget*> focusAtStart;
  for (int pressed : {1, 0, 2}) {
    SCOPED_TRACE(pressed);
    Script().AnswerModal([&, pressed](Form& form) {
      auto& dialog = static_cast<FileTRWindow&>(form);
      focusAtStart.push_back(dialog.Widget()->focusWidget());
      // The user moves to a button, then leaves with Esc.
      dialog.OP[pressed].Widget()->setFocus(Qt::TabFocusReason);
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dialog.OP[pressed].Widget(), &esc);
    });
    Script().AnswerMsgBox(vbOK);  // the sender's: nothing came
    // Then Enter on the next question, wherever the last one left the focus.
    Script().AnswerModal([&](Form& form) {
      auto& dialog = static_cast<FileTRWindow&>(form);
      focusAtStart.push_back(dialog.Widget()->focusWidget());
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QApplication::sendEvent(
          dialog.Widget()->focusWidget() ? dialog.Widget()->focusWidget() : dialog.Widget(), &enter);
    });
    Script().AnswerMsgBox(vbOK);
    for (int i = 0; i < 2; ++i) {
      FileTWindow& r = Listen("a.txt", 12);
      Send("a.txt");
      ASSERT_TRUE(PumpUntil([&] { return r.ST.Caption() == "Closed." && !sender_.Loaded(); }));
      receiver_.Unload();
      sender_.Unload();
      PumpPosted();
    }
    EXPECT_EQ(ReadFile(To("a.txt")), "old");
    Script().Reset();
  }
  for (QWidget* w : focusAtStart) EXPECT_EQ(w, FileTR()->OP[3].Widget());
}

TEST_F(TransferTest, AReceivedFileIsNeverExecutable) {
  const std::string content = Content(3000, 4);
  WriteFile(From("run.sh"), content);
  ASSERT_EQ(::chmod(From("run.sh").c_str(), 0755), 0);
  // A new file, then an executable one already there replaced (0) and resumed (1).
  for (int choice : {-1, 0, 1}) {
    SCOPED_TRACE(choice);
    if (choice >= 0) {
      WriteFile(To("run.sh"), choice == 0 ? "#!/bin/sh\nrm -rf ~\n" : content.substr(0, 1000));
      ASSERT_EQ(::chmod(To("run.sh").c_str(), 0755), 0);
      Script().AnswerModal([choice](Form& form) { Click(static_cast<FileTRWindow&>(form).OP[choice]); });
    }
    Script().AnswerMsgBox(vbNo);  // not opened
    Script().AnswerMsgBox(vbOK);  // "File sent."
    Listen("run.sh", content.size());
    Send("run.sh");
    ASSERT_TRUE(PumpUntil([&] { return BothEnded() && Asked("File sent."); }));
    ExpectBothKeptThenClose("3,000 Bytes");
    EXPECT_TRUE(ReadFile(To("run.sh")) == content);
    struct stat st {};
    ASSERT_EQ(::stat(To("run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0u) << std::oct << st.st_mode;
    Script().Reset();
  }
}

TEST_F(TransferTest, FailuresAreToldAndNoWindowWaitsForever) {
  const std::string content = Content(300'000, 5);
  WriteFile(From("f.bin"), content);
  {
    SCOPED_TRACE("the receiver clicks its status text");
    Relay relay(listenPort_, [](std::size_t n) { return n; });
    relay.HoldRequestsAfter(21);  // READY and 20 requests: 20 chunks, then the transfer stands
    Script().AnswerMsgBox(vbOK);
    Script().AnswerMsgBox(vbOK);
    FileTWindow& r = Listen("f.bin", content.size());
    Send("f.bin", relay.Port());
    ASSERT_TRUE(PumpUntil([&] { return relay.Holding(); }));
    ClickOn(r.ST);
    relay.Release();  // the abort reaches the sender
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Tranfer failed!\r20,480 of 300,000 bytes were transferred.");
    // The held request reaches the sender ahead of the abort: it sent one chunk more.
    EXPECT_EQ(Script().Asked()[1].prompt,
              "Other side closed connection.\r21,504 of 300,000 bytes were transferred.");
    Script().Reset();
  }
  {
    SCOPED_TRACE("the sender vanishes mid-chunk");
    std::filesystem::remove(To("f.bin"));
    Relay relay(
        listenPort_, [](std::size_t n) { return n; }, 40'000 + 700);
    Script().AnswerMsgBox(vbOK);
    Script().AnswerMsgBox(vbOK);
    Listen("f.bin", content.size());
    Send("f.bin", relay.Port());
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
    EXPECT_EQ(Script().Asked()[0].prompt.substr(0, 16), "Tranfer failed!\r");
    EXPECT_EQ(Script().Asked()[1].prompt.substr(0, 16), "Tranfer failed!\r");
    Script().Reset();
  }
  {
    SCOPED_TRACE("the sender stops part-way");
    std::filesystem::remove(To("f.bin"));
    const std::string chunk = "DATA" + std::string(1024, 'x');
    Script().AnswerMsgBox(vbOK);
    FileTWindow& r = Listen("f.bin", content.size());
    ScriptedSender peer(listenPort_, {kMsgStart, chunk, chunk});
    ASSERT_TRUE(PumpUntil([&] { return peer.Done() && r.Link().progress.xBytes == 2048; }));
    // The sender is silent for good: the progress clock, fast now, counts the ticks to the give-up.
    r.Tmm.setInterval(1);
    ASSERT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
    EXPECT_EQ(Script().Asked()[0].prompt,
              "Tranfer failed!\rNothing came from the other side for a minute.\r2,048 of 300,000 bytes were "
              "transferred.");
    EXPECT_TRUE(peer.Done());
    Script().Reset();
  }
  {
    SCOPED_TRACE("the sender ends early");
    std::filesystem::remove(To("f.bin"));
    const std::string chunk = "DATA" + std::string(1024, 'x');
    Script().AnswerMsgBox(vbOK);
    Listen("f.bin", 5000);
    ScriptedSender peer(listenPort_, {kMsgStart, chunk, chunk, kMsgDone});
    ASSERT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
    // A failure, never the question that offers to open the file.
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].prompt, "Tranfer failed!\rThe transfer ended early: 2,048 of 5,000 bytes.");
    EXPECT_EQ(ReadFile(To("f.bin")), std::string(2048, 'x'));
    Script().Reset();
  }
  {
    SCOPED_TRACE("the sender's file is no longer the size offered");
    std::filesystem::remove(To("f.bin"));
    Script().AnswerMsgBox(vbOK);  // the sender's
    Script().AnswerMsgBox(vbOK);  // "Other side closed connection."
    Listen("f.bin", 400'000);
    FileTWindow& s = *sender_;
    s.FL.setCaption(From("f.bin").string());
    s.FS.setCaption("400000");
    TheSettings().TransferPort = listenPort_;
    s.CMD.setCaption("RS127.0.0.1");
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2 && !receiver_.Loaded(); }));
    EXPECT_EQ(
        Script().Asked()[0].prompt,
        "The file was not sent: it has changed since it was offered (it holds 300,000 bytes, the offer said "
        "400,000).");
    EXPECT_EQ(Script().Asked()[1].prompt.substr(0, 29), "Other side closed connection.");
    EXPECT_EQ(s.ST.Caption(), "Closed.");
    EXPECT_EQ(ReadFile(To("f.bin")), "");
    sender_.Unload();
    PumpPosted();
    Script().Reset();
  }
  {
    SCOPED_TRACE("nobody connects to a listening window");
    Script().AnswerMsgBox(vbOK);
    receiver_->ListenLimit.setInterval(50);
    Listen("f.bin", 10);
    ASSERT_TRUE(PumpUntil([&] { return !receiver_.Loaded(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Nobody connected to receive the file; the transfer was given up.");
    Script().Reset();
  }
  {
    SCOPED_TRACE("nobody listens where the sender connects");
    Script().AnswerMsgBox(vbOK);
    const RefusingPort nobody;
    FileTWindow& s = Send("f.bin", nobody.Port());
    ASSERT_TRUE(PumpUntil([&] { return !Script().Asked().empty(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Could not connect to the other side.");
    EXPECT_EQ(s.ST.Caption(), "Closed.");
    sender_.Unload();
    PumpPosted();
    Script().Reset();
  }
  {
    SCOPED_TRACE("the sender's file cannot be read");
    Script().AnswerMsgBox(vbOK);  // "Error opening file."
    Script().AnswerMsgBox(vbOK);  // "Other side closed connection."
    Listen("g.bin", 3);
    FileTWindow& s = *sender_;
    s.FL.setCaption(From("missing.bin").string());
    s.FS.setCaption("3");
    TheSettings().TransferPort = listenPort_;
    s.CMD.setCaption("RS127.0.0.1");
    ASSERT_TRUE(PumpUntil([&] { return Script().Asked().size() == 2; }));
    // The reason is in the box's text, not only in its title.
    EXPECT_EQ(Script().Asked()[0].prompt, "Error opening file.\rNo such file or directory");
    EXPECT_EQ(Script().Asked()[0].title, "No such file or directory");
    EXPECT_EQ(Script().Asked()[1].prompt.substr(0, 29), "Other side closed connection.");
    EXPECT_EQ(s.ST.Caption(), "Closed.");
  }
}

TEST_F(TransferTest, EveryControlLiesInsideTheWindow) {
  FileTWindow& r = Listen("p.bin", 0);
  const std::vector<std::pair<const char*, Control*>> controls = {
      {"LBL(1)", &r.LBL[1]}, {"FL", &r.FL},         {"FS", &r.FS},  {"Cl", &r.Cl},   {"STX", &r.STX},
      {"FRM", &r.FRM},       {"LBL(0)", &r.LBL[0]}, {"BT", &r.BT},  {"KBS", &r.KBS}, {"TRM", &r.TRM},
      {"BG", &r.BG},         {"ST", &r.ST},         {"AOT", &r.AOT}};
  for (const auto& [name, control] : controls) {
    const QWidget& widget = *control->Widget();
    EXPECT_FALSE(widget.geometry().isEmpty()) << name;
    EXPECT_TRUE(widget.parentWidget()->rect().contains(widget.geometry())) << name;
  }
}

TEST_F(TransferTest, ProgressShowsInTheWindow) {
  FileTWindow& r = Listen("p.bin", 0);
  // A size of 0: nothing to divide by, so no percentage and no time left.
  EXPECT_EQ(r.PC.Caption(), "?");
  EXPECT_EQ(r.BT.Caption(), "0 Bytes");
  EXPECT_EQ(r.KBS.Caption(), "0.0 Kb/s");
  EXPECT_EQ(r.TRM.Caption(), "Unknown.");
  r.Link().progress.xBytes = 512;
  r.FS.setCaption("1024");  // the size starts the progress over
  EXPECT_EQ(r.BT.Caption(), "0 Bytes");
  r.Link().progress.xBytes = 512;
  r.UpDS();
  EXPECT_EQ(r.PC.Caption(), "50%");
  EXPECT_EQ(r.BT.Caption(), "512 Bytes");
}

// The desktop ends the program while the existing-file question is open: the close waits for
// its answer, and the answer counts.
TEST(FileExistsDialog, TheDesktopsEndWaitsForItsAnswer) {
  int closes = 0;
  int answer = -1;
  EndOnSignals([&closes] {
    ++closes;
    QCoreApplication::exit(0);
  });
  Script().AnswerModal([&closes](Form& form) {
    ::raise(SIGTERM);
    ASSERT_TRUE(PumpRoundTrip());
    EXPECT_EQ(closes, 0) << "closed inside the question";
    Click(static_cast<FileTRWindow&>(form).OP[2]);  // Rename
  });
  QTimer::singleShot(0, [&answer] { answer = FileTR()->Ask("File a.txt exists.", nullptr); });
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_EQ(answer, 2);
  EXPECT_EQ(closes, 1);
  EndOnSignals({});
  FileTR().Unload();
}

}  // namespace
}  // namespace quilm::test
