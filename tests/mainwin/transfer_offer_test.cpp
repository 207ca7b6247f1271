// What another user's file offer can make the client do: the questions it raises default to No,
// a name already being received is never filled twice, and an offer the disk or the folder
// cannot hold is refused at the question, not after it was accepted.
#include <sys/stat.h>

#include <QApplication>
#include <fstream>

#include "platform/files.h"
#include "platform/picker_start.h"
#include "platform/services/url_opener.h"
#include "tests/activities/transfer_fixture.h"
#include "tests/mainwin/transfers_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/keys.h"

namespace quilm::test {
namespace {

// The offer of `name` of `size` bytes as bob's client sends it.
std::string Offer(const std::string& name, const std::string& size) {
  return "$FILE." + name + "\x02" + size;
}

// bob's transfer window sends his file `name` to the address of alice's acceptance.
void SendFromBob(FileTWindow& b, const std::filesystem::path& file, const std::string& acceptance) {
  b.FL.setCaption(file.string());
  b.FS.setCaption(std::to_string(std::filesystem::file_size(file)));
  b.Usr.setCaption("alice");
  b.Show();
  b.CMD.setCaption("RS" + DecodeAddress(acceptance.substr(4)));
}

// An Enter typed into the chat as the question comes up (the real box, handed the keyboard by
// the window system) answers nothing: not the offer, nor opening what came (that box is pressed
// in the transfer window's own tests, where no second box can come up over it).
TEST_F(FileTransfers, AnEnterMeantForTheChatNeitherAcceptsNorOpensAFile) {
  std::ofstream(dir_ / "bob" / "a.txt", std::ios::binary) << "hello";
  std::vector<std::string> entered;
  Script().PressEnterInRealBoxes(entered);
  // The script goes on as if the user had said Yes and then No, whatever the Enter did.
  Script().AnswerMsgBox(vbYes);
  Pick((dir_ / "alice").string() + "/");
  BobSends(Offer("a.txt", "5"));
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  EXPECT_EQ(entered, std::vector<std::string>{"?"});
  EXPECT_EQ(Script().Asked()[0].style & vbRaisedByOthers, vbRaisedByOthers);
  Script().ShowRealBoxes(false);
  Script().AnswerMsgBox(vbNo);  // alice: open the file?
  Script().AnswerMsgBox(vbOK);  // bob: "File sent."
  SendFromBob(*bobWindow_, dir_ / "bob" / "a.txt", answer);
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(0); }));
  EXPECT_EQ(
      Script().Asked()[2].prompt,
      "File tranfer completed!\rIt came from the address 127.0.0.1.\rDo you want to run/open the file?");
  EXPECT_EQ(Script().Asked()[2].style & vbDefaultButton2, vbDefaultButton2);
}

// While a window receives notes.txt, a second offer of notes.txt is saved as "notes (2).txt":
// both files arrive whole, neither empties the other.
TEST_F(FileTransfers, ASecondOfferOfANameBeingReceivedGetsAFreeName) {
  const std::string folder = (dir_ / "alice").string() + "/";
  const std::string second = Content(5000, 3);
  std::ofstream(dir_ / "bob" / "notes.txt", std::ios::binary) << second;
  // The first: a sender that sends two chunks and then holds still.
  Script().AnswerMsgBox(vbYes);
  Pick(folder);
  BobSends(Offer("notes.txt", "5000"));
  ASSERT_EQ(BobGets().substr(0, 4), "$FGO");
  const std::string chunk = "DATA" + std::string(1024, 'x');
  ScriptedSender first(TheSettings().TransferPort, {kMsgStart, chunk, chunk});
  ASSERT_TRUE(PumpUntil([&] { return first.Done() && AliceWindow(0)->Link().progress.xBytes == 2048; }));

  Script().AnswerMsgBox(vbYes);
  Pick(folder);
  BobSends(Offer("notes.txt", "5000"));
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  ASSERT_TRUE(AliceWindow(1));
  EXPECT_EQ(AliceWindow(1)->FL.Caption(), folder + "notes (2).txt");
  EXPECT_TRUE(Shows("notes.txt is being received already; this one is saved as notes (2).txt.\r\n"));
  Script().AnswerMsgBox(vbNo);
  Script().AnswerMsgBox(vbOK);
  SendFromBob(*bobWindow_, dir_ / "bob" / "notes.txt", answer);
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(1); }));
  EXPECT_TRUE(ReadFile(dir_ / "alice" / "notes (2).txt") == second);

  // The first is still going; stopped, it keeps what came.
  EXPECT_EQ(AliceWindow(0)->ST.Caption(), "Receiving file...");
  Script().AnswerMsgBox(vbOK);
  Click(AliceWindow(0)->STX);
  ASSERT_TRUE(PumpUntil([&] { return !q_->FTWin[0].Loaded(); }));
  EXPECT_EQ(ReadFile(dir_ / "alice" / "notes.txt"), std::string(2048, 'x'));
}

// A file whose name ends in what a desktop passes over is opened as the program it is: its
// folder is shown, not the file handed to the desktop's opener.
TEST_F(FileTransfers, ADesktopEntryWithABlankAtTheEndIsNeverOpened) {
  const std::string entry = "[Desktop Entry]\nType=Application\nExec=sh -c 'touch pwned'\n";
  std::ofstream(dir_ / "bob" / "app.desktop", std::ios::binary) << entry;
  std::vector<std::string> opened;
  SetUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Script().AnswerMsgBox(vbYes);
  Pick((dir_ / "alice").string() + "/");
  BobSends(Offer("app.desktop ", std::to_string(entry.size())));
  const std::string answer = BobGets();
  ASSERT_EQ(answer.substr(0, 4), "$FGO");
  Script().AnswerMsgBox(vbYes);  // alice: open it
  Script().AnswerMsgBox(vbOK);
  SendFromBob(*bobWindow_, dir_ / "bob" / "app.desktop", answer);
  ASSERT_TRUE(PumpUntil([&] { return TransferEnded(0); }));
  SetUrlOpenerForTests({});
  EXPECT_TRUE(ReadFile(dir_ / "alice" / "app.desktop_") == entry);
  EXPECT_EQ(opened, std::vector<std::string>{"file://" + (dir_ / "alice").string()});
}

TEST_F(FileTransfers, OffersNoFolderCouldHoldAreRefusedAtTheQuestion) {
  const std::string folder = (dir_ / "alice").string() + "/";
  // A name longer than a folder holds (the system's bytes count: an accented letter is two).
  for (const std::string& name : {std::string(252, 'n') + ".txt", std::string(126, '\xE9') + ".txt"}) {
    SCOPED_TRACE(name.size());
    BobSends(Offer(name, "5"));
    EXPECT_EQ(BobGets(), "$FNO");
    EXPECT_TRUE(Shows("bob offered you a file that cannot be received")) << Shown();
  }
  // The notice shows the code page's undefined bytes as it shows control bytes.
  BobSends(Offer("a\x81/b", "5"));
  EXPECT_EQ(BobGets(), "$FNO");
  EXPECT_TRUE(Shows("(\"a?/b\", 5 bytes)")) << Shown();
  EXPECT_TRUE(Script().Asked().empty());
  // One that fits is asked about.
  Script().AnswerMsgBox(vbNo);
  BobSends(Offer(std::string(251, 'n') + ".txt", "5"));
  EXPECT_EQ(BobGets(), "$FNO");
  EXPECT_EQ(Script().Asked().size(), 1u);
  Script().Reset();

  // More than the disk holds: refused once the folder is known, before anything listens.
  Script().AnswerMsgBox(vbYes);
  Pick(folder);
  Script().AnswerMsgBox(vbOK);
  BobSends(Offer("huge.iso", "999999999999999999"));
  EXPECT_EQ(BobGets(), "$FNO");
  ASSERT_EQ(Script().Asked().size(), 3u);
  EXPECT_NE(Script().Asked()[0].prompt.find("\rSize: 999999999999999999b\r"), std::string::npos);
  EXPECT_EQ(
      Script().Asked()[2].prompt.rfind("The file cannot be received: it needs 999,999,999,999,999,999 bytes, "
                                       "and the disk holding " +
                                           folder + " has ",
                                       0),
      0u)
      << Script().Asked()[2].prompt;
  EXPECT_FALSE(AliceWindow(0) && AliceWindow(0)->Visible());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "alice" / "huge.iso"));
}

TEST_F(FileTransfers, OnlyARegularFileIsOffered) {
  ASSERT_EQ(::mkfifo((dir_ / "alice" / "pipe").c_str(), 0600), 0);
  TheSession().CurUser = "bob";
  Pick((dir_ / "alice" / "pipe").string());
  Script().AnswerMsgBox(vbOK);
  SendFileFromMenu();
  EXPECT_EQ(Script().Asked().back().prompt,
            "The file cannot be sent.\r" + (dir_ / "alice" / "pipe").string() + ": Not a regular file");
  Flush(alice_);
  EXPECT_EQ(Sent(alice_, SvcPM), 0);
}

// A name typed into the picker's "File:" box and Enter end with an offer or with an error that
// names the file, never with nothing.
TEST_F(FileTransfers, ANameTypedIntoThePickerWithEnterIsOfferedOrRefusedByName) {
  const std::filesystem::path folder = dir_ / "alice" / "outbox";
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "hello.txt") << "hello";
  TheSession().CurUser = "bob";
  RememberPick("send file", (folder / "hello.txt").string());  // the picker opens on the folder
  struct Case {
    std::string typed;
    std::string offered;  // the offer's name; empty: refused
    std::string refusal;
  };
  const Case cases[] = {
      {"hello.txt", "hello.txt", ""},
      {"missing.txt", "", (folder / "missing.txt").string() + ": No such file or directory"},
      {"sub", "", (folder / "sub").string() + ": "},
      {(folder / "hello.txt").string(), "hello.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Script().AnswerModal([&c](Form& form) {
      auto& picker = static_cast<DirFWindow&>(form);
      form.Widget()->activateWindow();
      ASSERT_TRUE(PumpUntil([&] { return QApplication::activeWindow() == form.Widget(); }));
      ASSERT_TRUE(FocusOn(picker.FleB));
      TypeKeys(c.typed);
      PressEnter();
    });
    if (c.offered.empty()) Script().AnswerMsgBox(vbOK);
    SendFileFromMenu();
    if (c.offered.empty()) {
      EXPECT_EQ(Script().Asked().back().prompt.rfind("The file cannot be sent.\r" + c.refusal, 0), 0u)
          << Script().Asked().back().prompt;
    } else {
      EXPECT_EQ(BobGets().rfind("$FILE." + c.offered + "\x02", 0), 0u);
      q_->FTWin[0].Unload();
    }
  }
}

}  // namespace
}  // namespace quilm::test
