// Another user's name and text as the main window (logged in as alice) shows them, received
// from the loopback chat service: a name is text wherever it shows, and every text another user
// controls goes on under its speaker's name after a line break.
#include <QWidget>

#include "core/cp1252.h"
#include "core/options.h"
#include "core/strings.h"
#include "loopback/notices.h"
#include "platform/prompts.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

// The lines of a box's text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find("\r\n", from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The transcript's line that holds `text` (received text marks where its lines start with ":").
std::string LineWith(const std::string& box, const std::string& text) {
  for (std::string line : Lines(box)) {
    if (line.find(text) == std::string::npos) continue;
    if (line.rfind(":", 0) == 0) line.erase(0, 1);
    return line;
  }
  return {};
}

class ReceivedNames : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    TheSettings().OptB = optB::kTwoWayPm;
    TheSettings().OptD = 0;
    alice_ = LogIn();
  }
  PMEnWindow* Window(int slot) { return q_->PMs.PMWin[static_cast<size_t>(slot)].IfLoaded(); }

  ConnectionId alice_ = 0;
};

// The name as it goes on the wire, and what the transcript, the room's user list and the title
// of the conversation window show for it.
TEST_F(ReceivedNames, ANameShowsAsTypedWithWhatCannotBeSeenMarked) {
  const struct {
    std::string wire;
    std::string shown;
  } names[] = {
      {"<red>bob</red>", "<red>bob</red>"},
      {"<b></b>bob", "<b></b>bob"},
      {"bo<i></i>b", "bo<i></i>b"},
      {"<font face=\"x\" size=\"30\">bob", "<font face=\"x\" size=\"30\">bob"},
      {"<#ff0000>bob</#>", "<#ff0000>bob</#>"},
      {"b\xC2\xADob", "b?ob"},      // a soft hyphen
      {"al\xC2\xADice", "al?ice"},  // passing for the user himself
      {"bob\xC2\xA0", "bob?"},      // a no-break space
      {"\xC2\x81"
       "bob",
       "?bob"},  // a byte the code page leaves undefined
      {"\xE2\x80\xAE"
       "bob",
       "?bob"},                                // a bidi control, beyond the code page
      {"\x1B[31mbob", "?[31mbob"},             // a display code of its own
      {"bob:)", "bob:)"},                      // no smiley
      {"www.bob.example", "www.bob.example"},  // no link
      {"mailto:bob", "mailto:bob"},
      {"b\xC3\xA9"
       "b\xC3\xA9",
       "b\xE9"
       "b\xE9"},  // a letter of the code page stays itself
  };
  TheSettings().OptB |= optB::kSmileyPictures;
  int slot = 0, row = 0;
  for (const auto& n : names) {
    SCOPED_TRACE(n.shown);
    const std::string said = "hi number " + std::to_string(++row) + "!";
    service_->Inject(alice_, Talk(n.wire, said));
    ASSERT_TRUE(PumpUntil([&] { return Shows(said); }));
    EXPECT_EQ(LineWith(Shown(), said), n.shown + " says, \"" + said + "\"");

    const std::string name = FromUTF8(n.wire);
    int entry = -1;
    for (int i = 0; i < q_->Users.ListCount(); ++i)
      if (q_->Users.List(i) == name) entry = i;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(q_->Users.ShownText(entry), n.shown);

    service_->Inject(alice_, loopback::PrivateMessage(n.wire, "alice", "pm " + said));
    ASSERT_TRUE(
        PumpUntil([&] { return Window(slot) && Window(slot)->TXT.Text().find(said) != std::string::npos; }));
    EXPECT_EQ(Window(slot)->Widget()->windowTitle().toStdString(),
              Cp1252ToUtf8(std::string(kPMBaseCaption) + " - " + n.shown));
    EXPECT_EQ(LineWith(Window(slot)->TXT.Text(), said), n.shown + ", \"pm " + said + "\"");
    // The window holds the partner it answers.
    EXPECT_EQ(Window(slot)->Users.Text(), name);
    ++slot;
    if (slot == 10) {
      for (int i = 0; i < 10; ++i) q_->PMs.PMWin[static_cast<size_t>(i)].Unload(), q_->PMs.Free(i);
      slot = 0;
    }
  }
  EXPECT_EQ(q_->URLs.ListCount(), 0);  // no name became a link
}

// Every kind of text another user controls, with every form of line break: each line that
// holds any of it opens with its speaker's name, and a CR with its LF is one break.
TEST_F(ReceivedNames, ALineBreakInAnyTextGoesOnUnderItsSpeaker) {
  TheSettings().OptB = 0;  // private messages to the transcript
  const std::string forged = "<b><red>carol</red></b> says, \"";
  const std::string shownForged = "carol says, \"";  // the text's own tags do apply
  const struct {
    const char* kind;
    std::string opening;  // how a line that continues the text starts
    std::function<void(const std::string& text)> send;
  } kinds[] = {
      {"talk", "bob says, \"", [&](const std::string& t) { service_->Inject(alice_, Talk("bob", t)); }},
      {"emote", "bob ",
       [&](const std::string& t) {
         service_->Inject(alice_, loopback::TalkLine(SvcEmote, "Lobby", "bob", t));
       }},
      {"private message", "bob tells you, \"",
       [&](const std::string& t) { service_->Inject(alice_, loopback::PrivateMessage("bob", "alice", t)); }},
      {"away message", "bob is away. (",
       [&](const std::string& t) { service_->Inject(alice_, loopback::AwayNotice("bob", "Lobby", "2", t)); }},
      {"game text",
       "bob: ", [&](const std::string& t) { loopback::SendGameMessage(*service_, "alice", "bob", t); }},
      {"event question", "(Question) > bob asked, \"",
       [&](const std::string& t) { loopback::SendEventQA(*service_, "alice", "1", "bob", t); }},
      {"invited room", "Invitation from bob to join ",
       [&](const std::string& t) {
         // A room that may become a command is offered (and refused here), once the sender's
         // pause between questions is over.
         PassSeconds(3600);
         if (CommandArgument(t)) Script().AnswerMsgBox(vbNo);
         service_->Inject(alice_, loopback::InviteNotice("Join me?", t, "bob"));
       }},
  };
  const struct {
    const char* what;
    std::string brk;
  } breaks[] = {{"CR", "\r"},
                {"LF", "\n"},
                {"CR LF", "\r\n"},
                {"CR in two bytes", "\xC0\x8D"},
                {"LF in three bytes", "\xE0\x80\x8A"},
                {"CR, then LF in two bytes", "\r\xC0\x8A"},
                {"CR in three bytes, then LF in two", "\xE0\x80\x8D\xC0\x8A"}};
  int n = 0;
  for (const auto& k : kinds) {
    for (const auto& b : breaks) {
      SCOPED_TRACE(std::string(k.kind) + ", " + b.what);
      const std::string first = "first part " + std::to_string(++n);
      const std::string last = "forged line " + std::to_string(n);
      k.send(first + b.brk + forged + last);
      ASSERT_TRUE(PumpUntil([&] { return Shows(last); }));
      const std::vector<std::string> lines = Lines(Shown());
      std::size_t from = lines.size(), to = lines.size();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(first) != std::string::npos) from = i;
        if (lines[i].find(last) != std::string::npos) to = i;
      }
      ASSERT_LT(from, lines.size());
      EXPECT_EQ(to, from + 1) << "one break makes one more line";
      std::string line = lines[to];
      if (line.rfind(":", 0) == 0) line.erase(0, 1);
      EXPECT_EQ(line.rfind(k.opening + shownForged, 0), 0u) << line;
      // A lone break would show as one too.
      EXPECT_EQ(lines[from].find_first_of("\r\n"), std::string::npos) << lines[from];
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
      ASSERT_TRUE(PumpUntil([] { return Script().Pending() == 0; }));
    }
  }
  for (const std::string& line : Lines(Shown())) EXPECT_NE(line.rfind("carol", 0), 0u) << line;
}

}  // namespace
}  // namespace quilm::test
