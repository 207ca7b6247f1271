// File offers between two clients through the loopback chat service: offers both ways, every
// size, refusals, answers, the folder and the name a file is saved under.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "platform/services/url_opener.h"
#include "tests/mainwin/transfers_fixture.h"

namespace quilm::test {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Content(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 1024) % 251);
  return s;
}

const char* kCompleted =
    "File tranfer completed!\rIt came from the address 127.0.0.1.\rDo you want to run/open the file?";

// alice leaves her windows open with their final figures: once all three show one, each next
// offer takes the first of them.
TEST_F(FileTransfers, AliceOffersAndBobReceivesEverySize) {
  int offers = 0;
  for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 10u * 1024 * 1024}) {
    SCOPED_TRACE(size);
    const int slot = offers < kTransferSlots ? offers : 0;
    ++offers;
    const std::string name = "f" + std::to_string(size) + ".bin";
    const std::string content = Content(size);
    std::ofstream(dir_ / "alice" / name, std::ios::binary) << content;
    EXPECT_EQ(AliceOffers(dir_ / "alice" / name), "$FILE." + name + "\x02" + std::to_string(size));
    ASSERT_TRUE(AliceWindow(slot));
    EXPECT_EQ(AliceWindow(slot)->ST.Caption(), "Waiting...");
    EXPECT_EQ(AliceWindow(slot)->Caption(), "File Transfer: bob");

    // bob listens, then accepts with his address.
    FileTWindow& b = *bobWindow_;
    b.FL.setCaption((dir_ / "bob" / name).string());
    b.FS.setCaption(std::to_string(size));
    b.CMD.setCaption("RX");
    b.Usr.setCaption("alice");
    b.Show();
    Script().AnswerMsgBox(vbNo);  // bob's completion question
    Script().AnswerMsgBox(vbOK);  // alice's "File sent."
    BobSends("$FGO" + EncodeAddress("127.0.0.1"));
    ASSERT_TRUE(PumpUntil([&] {
      return Script().Asked().size() >= 2 && (!AliceWindow(slot) || AliceWindow(slot)->Link().Completed());
    }));
    const auto& asked = Script().Asked();
    EXPECT_EQ(asked[asked.size() - 2].prompt, kCompleted);
    EXPECT_EQ(asked.back().prompt, "File sent.");
    EXPECT_TRUE(ReadAll(dir_ / "bob" / name) == content);
    ASSERT_TRUE(AliceWindow(slot) && AliceWindow(slot)->Visible());
    EXPECT_EQ(AliceWindow(slot)->ST.Caption(), "File sent.");
    ASSERT_TRUE(Click(bobWindow_->Cl));
    PumpPosted();
    ASSERT_FALSE(bobWindow_.Loaded());
    Script().Reset();
  }
}

TEST_F(FileTransfers, BobOffersAndAliceReceivesIntoTheChosenFolder) {
  const std::string content = Content(5000);
  std::ofstream(dir_ / "bob" / "notes.txt", std::ios::binary) << content;
  Script().AnswerMsgBox(vbYes);
  Pick((dir_ / "alice").string() + "/");
  BobSends(
      "$FILE.notes.txt\x02"
      "5000");
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  // The window listened before the answer went out.
  ASSERT_TRUE(AliceWindow(0));
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Listening...");
  EXPECT_EQ(AliceWindow(0)->FL.Caption(), (dir_ / "alice" / "notes.txt").string());

  FileTWindow& b = *bobWindow_;
  b.FL.setCaption((dir_ / "bob" / "notes.txt").string());
  b.FS.setCaption("5000");
  b.Usr.setCaption("alice");
  b.Show();
  Script().AnswerMsgBox(vbNo);
  Script().AnswerMsgBox(vbOK);
  b.CMD.setCaption("RS" + DecodeAddress(answer.substr(4)));
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(0); }));
  EXPECT_TRUE(ReadAll(dir_ / "alice" / "notes.txt") == content);
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "File received.");
}

// Questions others raise wait in one queue, one box up at a time, whoever asks: a transfer's
// question waits behind bob's request, and the answer to that request acts when it is given.
TEST_F(FileTransfers, EachAnswerActsWhenGivenWhileTheNextQuestionWaits) {
  std::ofstream(dir_ / "bob" / "notes.txt", std::ios::binary) << "abcd";
  Script().AnswerMsgBox(vbYes);
  Pick((dir_ / "alice").string() + "/");
  BobSends(
      "$FILE.notes.txt\x02"
      "4");
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  Script().ShowRealBoxes(true);
  Script().AnswerMsgBoxLater();
  BobSends("$SURF");
  ASSERT_TRUE(PumpUntil([] { return Script().RaisedBox() != nullptr; }));
  QMessageBox* surf = Script().RaisedBox();
  FileTWindow& b = *bobWindow_;
  b.FL.setCaption((dir_ / "bob" / "notes.txt").string());
  b.FS.setCaption("4");
  b.Usr.setCaption("alice");
  b.Show();
  b.CMD.setCaption("RS" + DecodeAddress(answer.substr(4)));
  // The file's question, and bob's "File sent.", wait behind the request.
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(0) && RaisedQuestionsWaiting() == 3; }));
  // (The offer, the folder picker, the request.)
  EXPECT_EQ(Script().Asked().size(), 3u);
  EXPECT_EQ(Script().RaisedBox(), surf);
  Script().AnswerMsgBoxLater();
  Script().AnswerMsgBox(vbOK);
  QTest::mouseClick(surf->button(QMessageBox::No), Qt::LeftButton);
  // The refusal goes out now, while the next question is up.
  EXPECT_EQ(BobGets(), "$SNO");
  ASSERT_NE(Script().RaisedBox(), nullptr);
  EXPECT_EQ(Script().RaisedBox()->text().toStdString(), kCompleted);
  EXPECT_EQ(Script().Asked().size(), 4u);
  QTest::mouseClick(Script().RaisedBox()->button(QMessageBox::No), Qt::LeftButton);
  ASSERT_EQ(Script().Asked().size(), 5u);
  EXPECT_EQ(Script().Asked()[4].prompt, "File sent.");
  EXPECT_EQ(RaisedQuestionsWaiting(), 0);
}

TEST_F(FileTransfers, OffersAreRefusedWithAnAnswer) {
  // A name that is not a bare file name is refused without a question, and the transcript says
  // that it came.
  BobSends(
      "$FILE.../evil\x02"
      "5");
  EXPECT_EQ(BobGets(), "$FNO");
  EXPECT_NE(
      Shown().find("bob offered you a file that cannot be received (\"../evil\", 5 bytes); it was refused."),
      std::string::npos)
      << Shown();
  // Declined.
  Script().AnswerMsgBox(vbNo);
  BobSends(
      "$FILE.a.txt\x02"
      "5");
  EXPECT_EQ(BobGets(), "$FNO");
  // Accepted, then the folder choice cancelled.
  Script().AnswerMsgBox(vbYes);
  Pick("");
  BobSends(
      "$FILE.a.txt\x02"
      "5");
  EXPECT_EQ(BobGets(), "$FNO");
  EXPECT_FALSE(AliceWindow(0) && AliceWindow(0)->Visible());
}

TEST_F(FileTransfers, AnswersReachOnlyAWaitingOfferToThatUser) {
  std::ofstream(dir_ / "alice" / "a.txt") << "abc";
  ASSERT_EQ(AliceOffers(dir_ / "alice" / "a.txt"),
            "$FILE.a.txt\x02"
            "3");
  // An acceptance from someone else, and a refusal when nothing waits for carol: nothing.
  service_->Inject(alice_, loopback::PrivateMessage(
                               "carol", "alice", std::string(WireSep) + "$FGO" + EncodeAddress("127.0.0.1")));
  service_->Inject(alice_, loopback::PrivateMessage("carol", "alice", std::string(WireSep) + "$FNO"));
  Flush(alice_);
  PumpPosted();
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Waiting...");
  // "Ignore File transfers" keeps offers out, never the answers to alice's own: bob's refusal
  // (his name in other letters) closes the window.
  TheSettings().OptB = 0x1000;
  Script().AnswerMsgBox(vbOK);
  BobSends("$FNO", "BOB");
  ASSERT_TRUE(PumpUntil([&] { return Script().Asked().back().prompt == "File transfer was denied"; }));
  EXPECT_FALSE(q_->FTWin[0].Loaded());
}

TEST_F(FileTransfers, AConversationWindowOffersToItsPartner) {
  std::ofstream(dir_ / "alice" / "c.txt") << "abc";
  PMEnWindow& w = *q_->PMs.PMWin[0];
  w.Users.setText("bob");
  w.Show();
  Pick((dir_ / "alice" / "c.txt").string());
  Choose(w.SFl);
  EXPECT_EQ(BobGets(),
            "$FILE.c.txt\x02"
            "3");
  ASSERT_TRUE(AliceWindow(0));
  EXPECT_EQ(AliceWindow(0)->Usr.Caption(), "bob");
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Waiting...");
}

// The picker of a file to send starts in the user's home, then where the user last picked one:
// never in the program's current folder.
TEST_F(FileTransfers, TheSendFilePickerStartsAtHomeThenWhereTheLastFileWas) {
  std::ofstream(dir_ / "alice" / "c.txt") << "abc";
  std::filesystem::current_path(dir_);
  TheSession().CurUser = "bob";
  std::vector<std::string> startedIn;
  for (int i = 0; i < 2; ++i) {
    Script().AnswerModal([&](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      startedIn.push_back(picker.SD.Path());
      picker.SD.setPath((dir_ / "alice").string());
      picker.Fle.setFileName("c.txt");
      Click(picker.GO);
    });
    SendFileFromMenu();
    ASSERT_EQ(BobGets(),
              "$FILE.c.txt\x02"
              "3");
    q_->FTWin[0].Unload();
    PumpPosted();
  }
  EXPECT_EQ(startedIn, (std::vector<std::string>{getenv("HOME"), (dir_ / "alice").string()}));
}

TEST_F(FileTransfers, WithThreeTransfersGoingNoOfferGoesOut) {
  std::ofstream(dir_ / "alice" / "a.txt") << "abc";
  for (auto& holder : q_->FTWin) holder->Show();
  TheSession().CurUser = "bob";
  Pick((dir_ / "alice" / "a.txt").string());
  Script().AnswerMsgBox(vbOK);
  SendFileFromMenu();
  EXPECT_EQ(Script().Asked().back().prompt, "Too many sessions going on.");
  Flush(alice_);
  EXPECT_EQ(Sent(alice_, SvcPM), 0);
}

TEST_F(FileTransfers, AnOfferNobodyAnswersIsGivenUp) {
  std::ofstream(dir_ / "alice" / "a.txt") << "abc";
  ASSERT_EQ(AliceOffers(dir_ / "alice" / "a.txt"),
            "$FILE.a.txt\x02"
            "3");
  ASSERT_TRUE(AliceWindow(0));
  ASSERT_TRUE(AliceWindow(0)->AnswerLimit.Enabled());
  // bob never answers (his client drops offers unseen); the wait, running, is made short here.
  Script().AnswerMsgBox(vbOK);
  AliceWindow(0)->AnswerLimit.setInterval(20);
  ASSERT_TRUE(PumpUntil([&] { return !q_->FTWin[0].Loaded(); }));
  EXPECT_EQ(Script().Asked().back().prompt,
            "No answer came from bob to the offer of the file; it was given up.");
  // The slot is free again: the next offer takes the first window.
  Pick((dir_ / "alice" / "a.txt").string());
  SendFileFromMenu();
  EXPECT_EQ(BobGets(),
            "$FILE.a.txt\x02"
            "3");
  ASSERT_TRUE(AliceWindow(0));
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Waiting...");
}

TEST_F(FileTransfers, TheQuestionShowsTheNameTheFileIsSavedUnder) {
  struct Row {
    std::string offered, shown, saved;
  };
  const std::string longName = std::string(100, 'n') + ".pdf";
  const Row rows[] = {
      {"notes.txt", "notes.txt", "notes.txt"},
      // A name a desktop would hide is never saved hidden (nor as a settings file).
      {".bashrc", "_bashrc", "_bashrc"},
      {".hidden.tar.gz", "_hidden.tar.gz", "_hidden.tar.gz"},
      // A long name shows its end, the kind of file.
      {longName, std::string(24, 'n') + "..." + std::string(29, 'n') + ".pdf", longName},
      // What a desktop passes over at the end of a name never hides its ending.
      {"x.desktop ", "x.desktop_", "x.desktop_"},
      {"x.sh.", "x.sh_", "x.sh_"},
      {"run.py. \xA0", "run.py___", "run.py___"},
      // The code page's undefined bytes would reach the system as invisible control characters.
      {"r\x81\x8D\x8F\x90\x9Dm.txt", "r_____m.txt", "r_____m.txt"},
  };
  const std::string folder = (dir_ / "alice").string() + "/";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offered);
    Script().AnswerMsgBox(vbYes);
    Pick(folder);
    BobSends("$FILE." + row.offered + "\x02" + "5");
    ASSERT_EQ(BobGets().substr(0, 4), "$FGO");
    EXPECT_EQ(Script().Asked()[0].prompt,
              "Request from bob to send you a file.  Be sure bob is someone you trust!\rFile: " + row.shown +
                  "\rSize: 5b\rAccept it?");
    ASSERT_TRUE(AliceWindow(0));
    EXPECT_EQ(AliceWindow(0)->FL.Caption(), folder + row.saved);
    q_->FTWin[0].Unload();
    PumpPosted();
    Script().Reset();
  }
}

TEST_F(FileTransfers, TheReceiveFolderStartsInTheDownloadFolderThenInTheLastOneUsed) {
  const std::string downloads = std::string(getenv("HOME")) + "/Downloads";
  const std::string chosen = (dir_ / "alice").string();
  std::vector<std::string> startedIn;
  for (const std::string& moveTo : {std::string(), chosen, std::string()}) {
    Script().AnswerMsgBox(vbYes);
    Script().AnswerModal([&](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      startedIn.push_back(picker.SD.Path());
      if (!moveTo.empty()) picker.SD.setPath(moveTo);
      Click(picker.GO);  // OK, the folder shown untouched or the one moved to
    });
    BobSends(
        "$FILE.a.txt\x02"
        "5");
    ASSERT_EQ(BobGets().substr(0, 4), "$FGO");
    ASSERT_TRUE(AliceWindow(0));
    EXPECT_EQ(AliceWindow(0)->FL.Caption(), (moveTo.empty() ? startedIn.back() : moveTo) + "/a.txt");
    q_->FTWin[0].Unload();
    PumpPosted();
    Script().Reset();
  }
  EXPECT_EQ(startedIn, (std::vector<std::string>{downloads, downloads, chosen}));
}

TEST_F(FileTransfers, AccentedFolderAndFileNamesAreOfferedReceivedAndOpened) {
  // Folders and files as the system names them (UTF-8), and as the program does (8-bit).
  const std::string folder8 =
                        "T\xE9l\xE9"
                        "chargements",
                    file8 = "r\xE9sum\xE9.pdf";
  const std::string folder =
                        "T\xC3\xA9l\xC3\xA9"
                        "chargements",
                    file = "r\xC3\xA9sum\xC3\xA9.pdf";
  std::filesystem::create_directories(dir_ / "alice" / folder);
  std::filesystem::create_directories(dir_ / "bob" / folder);
  const std::string content = Content(5000);

  // alice offers a file from her "Téléchargements": its length is found, the offer goes out.
  std::ofstream(dir_ / "alice" / folder / file, std::ios::binary) << content;
  TheSession().CurUser = "bob";
  Pick((dir_ / "alice").string() + "/" + folder8 + "/" + file8);
  SendFileFromMenu();
  EXPECT_EQ(BobGets(), "$FILE." + file8 +
                           "\x02"
                           "5000");
  ASSERT_TRUE(AliceWindow(0));
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Waiting...");
  q_->FTWin[0].Unload();

  // bob offers "résumé.pdf"; alice saves it into her "Téléchargements" and opens it.
  std::ofstream(dir_ / "bob" / folder / file, std::ios::binary) << content;
  std::filesystem::remove(dir_ / "alice" / folder / file);
  std::string opened;
  SetUrlOpenerForTests([&](const std::string& url) {
    opened = url;
    return true;
  });
  Script().AnswerMsgBox(vbYes);
  Pick((dir_ / "alice").string() + "/" + folder8 + "/");
  BobSends("$FILE." + file8 +
           "\x02"
           "5000");
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  FileTWindow& b = *bobWindow_;
  b.FL.setCaption((dir_ / "bob").string() + "/" + folder8 + "/" + file8);
  b.FS.setCaption("5000");
  b.Usr.setCaption("alice");
  b.Show();
  Script().AnswerMsgBox(vbYes);  // alice: open the file
  Script().AnswerMsgBox(vbOK);   // bob: "File sent."
  b.CMD.setCaption("RS" + DecodeAddress(answer.substr(4)));
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(0); }));
  SetUrlOpenerForTests({});
  // On disk under its proper name, nothing under the 8-bit bytes, and what is opened is there.
  EXPECT_TRUE(ReadAll(dir_ / "alice" / folder / file) == content);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "alice" / folder),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(opened, "file://" + (dir_ / "alice").string() + "/" + folder8 + "/" + file8);
  EXPECT_TRUE(FileExists(opened.substr(7)));
}

}  // namespace
}  // namespace quilm::test
