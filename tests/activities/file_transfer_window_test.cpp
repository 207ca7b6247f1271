// Two transfer windows over real sockets on 127.0.0.1: whole files however the stream is cut,
// stop and resume, the existing-file dialog, and every way a transfer can fail.
#include <sys/stat.h>

#include "core/strings.h"
#include "tests/activities/transfer_fixture.h"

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
    Script().AnswerMsgBox(vbNo);  // the completion question: nothing is opened
    Script().AnswerMsgBox(vbOK);  // "File sent."
    FileTWindow& r = Listen(name, row.size);
    EXPECT_EQ(r.ST.Caption(), "Listening...");
    EXPECT_EQ(r.Caption(), "File Transfer: alice");
    Send(name, relay ? relay->Port() : 0);
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
    EXPECT_TRUE(ReadFile(To(name)) == content);
    EXPECT_TRUE(Asked(kCompletedQuestion));
    EXPECT_TRUE(Asked("File sent."));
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
  // The sender's user stops part-way.
  Script().AnswerMsgBox(vbOK);  // "You canceled the transfer"
  Script().AnswerMsgBox(vbOK);  // "Other side closed connection."
  FileTWindow& r = Listen("big.bin", content.size());
  FileTWindow& s = Send("big.bin");
  ASSERT_TRUE(PumpUntil([&] { return r.Link().progress.xBytes > 50'000; }));
  s.STX.Click();
  ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
  EXPECT_EQ(Script().Asked()[0].prompt, "You canceled the transfer");
  EXPECT_EQ(Script().Asked()[1].prompt, "Other side closed connection.");
  const std::string partial = ReadFile(To("big.bin"));
  ASSERT_GT(partial.size(), 50'000u);
  ASSERT_LT(partial.size(), content.size());
  EXPECT_TRUE(content.compare(0, partial.size(), partial) == 0);
  Script().Reset();

  // Offered again and resumed from what is there.
  Script().AnswerModal([&](Form& form) {
    auto& dialog = static_cast<FileTRWindow&>(form);
    EXPECT_EQ(dialog.ST.Caption(), "File " + UCase(To("big.bin").string()) +
                                       " exists.\rExisting file: " + std::to_string(partial.size()) +
                                       "b\rReceiving file; 400000b\rWhat do you want to do?");
    dialog.OP[1].Click();
  });
  Script().AnswerMsgBox(vbNo);
  Script().AnswerMsgBox(vbOK);
  Listen("big.bin", content.size());
  Send("big.bin");
  ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
  EXPECT_TRUE(ReadFile(To("big.bin")) == content);
}

TEST_F(TransferTest, TheExistingFileDialogClosedOrCancelledWritesNothing) {
  WriteFile(From("a.txt"), "new contents");
  WriteFile(To("a.txt"), "old");
  for (bool byButton : {true, false}) {
    Script().AnswerModal([byButton](Form& form) {
      auto& dialog = static_cast<FileTRWindow&>(form);
      if (byButton)
        dialog.OP[3].Click();
      else
        dialog.Unload();  // closed from its title bar
    });
    FileTWindow& r = Listen("a.txt", 12);
    FileTWindow& s = Send("a.txt");
    ASSERT_TRUE(PumpUntil([&] { return r.ST.Caption() == "Closed." && s.ST.Caption() == "Closed."; }));
    EXPECT_EQ(ReadFile(To("a.txt")), "old");
    EXPECT_TRUE(receiver_.Loaded() && sender_.Loaded());
    receiver_.Unload();
    sender_.Unload();
    PumpPosted();
    Script().Reset();
  }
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
      Script().AnswerModal([choice](Form& form) { static_cast<FileTRWindow&>(form).OP[choice].Click(); });
    }
    Script().AnswerMsgBox(vbNo);  // not opened
    Script().AnswerMsgBox(vbOK);  // "File sent."
    Listen("run.sh", content.size());
    Send("run.sh");
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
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
    Script().AnswerMsgBox(vbOK);
    Script().AnswerMsgBox(vbOK);
    FileTWindow& r = Listen("f.bin", content.size());
    Send("f.bin");
    ASSERT_TRUE(PumpUntil([&] { return r.Link().progress.xBytes > 20'000; }));
    r.ST.onClick();
    ASSERT_TRUE(PumpUntil([&] { return BothGone(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Tranfer failed!");
    EXPECT_EQ(Script().Asked()[1].prompt, "Other side closed connection.");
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
    EXPECT_EQ(Script().Asked()[0].prompt, "Tranfer failed!");
    EXPECT_EQ(Script().Asked()[1].prompt, "Tranfer failed!");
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
    FileTWindow& s = Send("f.bin", FreePort());
    ASSERT_TRUE(PumpUntil([&] { return !Script().Asked().empty(); }));
    EXPECT_EQ(Script().Asked()[0].prompt, "Could not connect to the other side.");
    EXPECT_EQ(s.ST.Caption(), "Closed.");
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
    EXPECT_EQ(Script().Asked()[0].prompt, "Error opening file.");
    EXPECT_EQ(Script().Asked()[0].title, "No such file or directory");
    EXPECT_EQ(Script().Asked()[1].prompt, "Other side closed connection.");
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

}  // namespace
}  // namespace quilm::test
