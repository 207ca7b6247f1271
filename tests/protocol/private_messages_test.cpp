#include "protocol/private_messages.h"

#include "core/strings.h"
#include "tests/protocol/rules_fixture.h"

namespace quilm {
namespace {

using test::Received;

std::string S(int n) {
  return StyleCode(n);
}

TEST(SimpCode, ShiftsEachCharacterByItsPosition) {
  struct Case {
    std::string plain, coded;
  } cases[] = {
      {"", ""},
      {"A", std::string(1, 'A' + 12)},
      {"AAA", std::string{'A' + 12, 'A' + 14, 'A' + 16}},
      {"127X0X0X1",
       std::string{'1' + 12, '2' + 14, '7' + 16, 'X' + 18, '0' + 20, 'X' + 22, '0' + 24, 'X' + 26, '1' + 28}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SimpCode(c.plain), c.coded) << c.plain;
    EXPECT_EQ(SimpDeCode(c.coded), c.plain) << c.plain;
  }
  // Every address of up to 15 characters of digits and "X" stays below 128 once coded.
  const std::string longest = EncodeAddress("255.255.255.255");
  for (const char ch : longest) EXPECT_LT(static_cast<unsigned char>(ch), 128);
  EXPECT_EQ(DecodeAddress(longest), "255.255.255.255");
  // Any text comes back, also where a code wraps around the byte.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(SimpDeCode(SimpCode(all)), all);
}

TEST(PMBodies, ControlCodesAndTypingGoOutRaw) {
  const std::string marker(1, '\0');
  EXPECT_EQ(CtlPMBody("me", "\x1B[1mbob", "$SGO"), marker + "me\x01" + "bob\x01\xC0\x80$SGO");
  EXPECT_EQ(TypingBody("me", "bob smith", true), marker + "me\x01" + "bob+smith\x01\xC0\x80 \xC0\x80T1");
  EXPECT_EQ(TypingBody("me", "bob", false), marker + "me\x01" + "bob\x01\xC0\x80 \xC0\x80T0");
  EXPECT_EQ(PMBody("me", "bob smith", "hi"), "me\x01" + std::string("bob+smith\x01hi"));
}

class PMHandler : public test::RulesTest {
 protected:
  PMPlan Pm(std::string_view sender, std::string_view text, std::string_view code = "",
            std::string_view flag = "", int status = 0) {
    return PrivateMessage(Received(SvcPM, {sender, "me", text, code, flag}, status), context_);
  }
  PMContext context_;
};

TEST_F(PMHandler, MessageToTranscriptOrWindow) {
  PMPlan p = Pm("bob", "hi <b>there");
  EXPECT_TRUE(p.finish);
  EXPECT_FALSE(p.toWindow);
  EXPECT_EQ(p.values.speaker, "bob");
  EXPECT_EQ(p.values.displayLine,
            S(1) + "bob" + S(0) + " tells you, \"" + S(5) + "hi <b>there" + S(0) + "\"");
  EXPECT_EQ(p.values.linkMessage, "PMbob\x01hi <b>there");
  EXPECT_EQ(p.values.soundSlot, 5);

  TheSettings().OptB |= 0x80;  // pop-up conversation windows
  TheSettings().HiliteList =
      "\x01"
      "BOB\x01";
  p = Pm("bob", "hi <b>there");
  EXPECT_TRUE(p.toWindow);
  EXPECT_EQ(p.windowLine,
            S(9) + "bob" + S(0) + ", \"" + S(5) + "hi " + test::E("1") + "there" + S(0) + "\"\r\n");
  EXPECT_EQ(p.windowLink, "PMbob\x01hi <b>there");
  EXPECT_FALSE(p.typing.has_value());
}

TEST_F(PMHandler, WhatEndsTheHandlingEarly) {
  TheSettings().IgnoreList = "*EVE*";
  PMPlan p = Pm("eve", "hi", "$SURF");
  EXPECT_TRUE(p.finish);  // the finishing step drops it
  EXPECT_FALSE(p.question);
  EXPECT_EQ(p.soundNow, -1);

  p = Pm("", "hi");
  EXPECT_FALSE(p.finish);

  TheSettings().OptC |= 0x1000;
  p = Pm("spam", "Click http://x.example");
  EXPECT_FALSE(p.finish);
  ASSERT_EQ(p.ignores.size(), 1u);
  EXPECT_EQ(p.ignores[0].link, "I1spam");

  // Buddies only: control codes come before the test, the message after it.
  TheSettings().OptD |= 0x1;
  TheSession().BuddyNames[0] = "Ann";
  EXPECT_TRUE(Pm("stranger", "", "$SURF").question.has_value());
  EXPECT_FALSE(Pm("stranger", "hi").finish);
  EXPECT_TRUE(Pm("ANN", "hi").finish);
}

TEST_F(PMHandler, ControlCodes) {
  PMPlan p = Pm("bob", "", "$SURF");
  ASSERT_TRUE(p.question);
  EXPECT_EQ(p.question->kind, PMQuestion::Surf);
  EXPECT_EQ(p.question->text, "Request from bob to surf the Web with you, Accept?");
  EXPECT_EQ(p.soundNow, 7);
  EXPECT_EQ(p.linkNow, "SS$SURF");
  EXPECT_FALSE(p.finish);

  // An acceptance counts only from a user this client invited, while the window is up.
  context_.surfWindowVisible = true;
  EXPECT_EQ(Pm("bob", "", "$SGO").surfCommand, "");
  context_.surfInvited = {"BOB"};
  EXPECT_EQ(Pm("bob", "", "$SGO").surfCommand, "+bob");
  EXPECT_EQ(Pm("bob", "", "$SURL.http://x/").surfCommand, "~bob,.http://x/");
  EXPECT_EQ(Pm("bob", "", "$SURX").surfCommand, "-bob");
  context_.surfWindowVisible = false;
  EXPECT_EQ(Pm("bob", "", "$SURX").surfCommand, "");
  EXPECT_EQ(Pm("bob", "", "$SNO").question->text, "Web surf was denied");

  // File offers, acceptances and refusals (OptB 0x1000 clear).
  p = Pm("bob", "", "$FILE.notes.txt\x02 123 ");
  ASSERT_TRUE(p.question);
  EXPECT_EQ(p.question->kind, PMQuestion::File);
  EXPECT_EQ(p.question->fileName, "notes.txt");
  EXPECT_EQ(p.question->fileSize, "123");
  EXPECT_EQ(p.question->text,
            "Request from bob to send you a file.  Be sure bob is someone you trust!\rFile: notes.txt\rSize: "
            "123b\rAccept it?");
  p = Pm("bob", "", "$FNO");
  EXPECT_TRUE(p.unloadTransfer);
  EXPECT_EQ(p.question->text, "File transfer was denied");
  EXPECT_EQ(Pm("bob", "", "$FGO" + EncodeAddress("10.0.0.7")).transferCommand, "RS10.0.0.7");

  // The two options switch each group off; the answers to this user's own file offers still
  // count with "Ignore File transfers".
  TheSettings().OptB |= 0x40 | 0x1000;
  for (const char* code : {"$SURF", "$SNO",
                           "$FILE.a\x02"
                           "1"}) {
    p = Pm("bob", "", code);
    EXPECT_FALSE(p.question) << code;
    EXPECT_EQ(p.transferCommand, "") << code;
  }
  EXPECT_TRUE(Pm("bob", "", "$FNO").unloadTransfer);
  EXPECT_EQ(Pm("bob", "", "$FGO" + EncodeAddress("10.0.0.7")).transferCommand, "RS10.0.0.7");
}

TEST_F(PMHandler, TypingNotices) {
  EXPECT_EQ(Pm("bob", "", " ", "T1").typing, std::optional<bool>(true));
  EXPECT_EQ(Pm("bob", "", " ", "T0").typing, std::optional<bool>(false));
  EXPECT_EQ(Pm("bob", "", " ", "Tx").typing, std::optional<bool>(false));
  const PMPlan p = Pm("bob", "", " ", "X1");
  EXPECT_FALSE(p.typing);
  EXPECT_FALSE(p.finish);
}

TEST_F(PMHandler, VersionQueryAndAwayReplies) {
  TheSession().VerLine = "Quilm 9";
  PMPlan p = Pm("OrvanWildRun", "VERSION");
  EXPECT_EQ(p.replyTo, "OrvanWildRun");
  EXPECT_EQ(p.replyText, "\x02Quilm 9");
  EXPECT_FALSE(p.finish);
  EXPECT_TRUE(Pm("orvanwildrun", "version").finish);  // shown like any message
  EXPECT_EQ(Pm("bob", "VERSION").replyTo, "");

  context_.available = false;
  TheSettings().AwayMsg = "gone";
  p = Pm("bob", "hello");
  EXPECT_EQ(p.replyTo, "bob");
  EXPECT_EQ(p.replyText, "\x02gone");
  EXPECT_TRUE(p.finish);
  EXPECT_EQ(p.values.displayLine, "");
  EXPECT_EQ(p.values.linkMessage, "PMbob\x01hello");
  // Never an answer to an automatic reply, to one's own message or with no away text.
  EXPECT_EQ(Pm("bob", "\x02I'm away").replyTo, "");
  EXPECT_EQ(Pm("bob", "\x01plain").replyTo, "");
  EXPECT_EQ(Pm("ME", "hi").replyTo, "");
  // A name of more than one word gets no answer.
  EXPECT_EQ(Pm("bob smith", "hi").replyTo, "");
  TheSettings().AwayMsg.clear();
  EXPECT_EQ(Pm("bob", "hi").replyTo, "");
}

TEST_F(PMHandler, AutomaticReplyMarkerAndFailures) {
  PMPlan p = Pm("bob",
                "\x02"
                "away now");
  EXPECT_EQ(p.values.text, "away now");
  p = Pm("bob", "User is offline", "", "", 0x0001);
  EXPECT_EQ(p.values.displayLine, "User is offline");
  EXPECT_EQ(p.values.linkMessage, "MSUser is offline");
  EXPECT_FALSE(Pm("bob", "   ").finish);
}

// The second status byte 01 reports a failure, whatever the first: the text alone, no sound.
TEST_F(PMHandler, FailureReportsBySecondStatusByte) {
  for (const int status : {0x0101, 0x1201, 0xFF01}) {
    const PMPlan p = Pm("bob", "gone", "", "", status);
    EXPECT_EQ(p.values.displayLine, "gone") << status;
    EXPECT_EQ(p.values.linkMessage, "MSgone") << status;
    EXPECT_EQ(p.values.soundSlot, -1) << status;
    EXPECT_TRUE(p.finish) << status;
  }
  for (const int status : {0x0100, 0x0002, 0x0110}) {
    const PMPlan p = Pm("bob", "here", "", "", status);
    EXPECT_EQ(p.values.linkMessage, "PMbob\x01here") << status;
    EXPECT_EQ(p.values.soundSlot, 5) << status;
  }
}

TEST(PMPool, SlotChoice) {
  std::vector<PMSlotView> slots(10);
  slots[0] = {true, "ann"};
  slots[1] = {false, ""};
  slots[3] = {true, "Bob"};
  EXPECT_EQ(IncomingSlot(slots, "ANN"), 0);
  EXPECT_EQ(IncomingSlot(slots, "cy"), 1);  // the lower free slot wins
  EXPECT_EQ(PartnerSlot(slots, "bob"), 3);
  EXPECT_EQ(PartnerSlot(slots, "cy"), -1);
  for (int i = 0; i < 10; ++i) slots[static_cast<size_t>(i)] = {true, "u" + std::to_string(i)};
  EXPECT_EQ(IncomingSlot(slots, "eleventh"), -1);
  EXPECT_EQ(IncomingSlot(slots, "U7"), 7);
}

// Where bob's message (and his typing notice) goes: to his own window wherever it stands, else to
// the first free window that the user has not opened for someone else or typed in, else nowhere.
TEST(PMPool, SlotChoiceByPartnerThenFreeThenNone) {
  const PMSlotView mine{true, "ann"};                 // ann's conversation
  const PMSlotView openedForAnn{false, "ann", true};  // the user opened it for ann; no reply yet
  const PMSlotView bobs{true, "BOB"};
  const PMSlotView openedForBob{false, "bob", true};
  const PMSlotView leftover{false, "ann", false};  // a hidden window nobody is writing in
  const PMSlotView choosing{false, "", true};      // opened for a name still to be typed
  const PMSlotView draft{false, "", true, true};   // ... with a message typed in it
  struct Case {
    const char* what;
    std::vector<std::pair<int, PMSlotView>> windows;  // the rest are free and never loaded
    int incoming;
    int typing;
  };
  const Case cases[] = {
      {"nothing open", {}, 0, -1},
      {"his conversation above a free slot", {{0, mine}, {5, bobs}}, 5, 5},
      {"a window the user opened for ann", {{0, openedForAnn}}, 1, -1},
      {"a window the user opened for bob", {{3, openedForBob}}, 3, 3},
      {"his conversation before a window opened for him", {{2, openedForBob}, {6, bobs}}, 6, 6},
      {"a draft without a name", {{0, draft}}, 1, -1},
      {"a window still waiting for a name", {{0, choosing}}, 0, -1},
      {"a hidden leftover", {{0, leftover}}, 0, -1},
      {"in use with others", {{0, mine}, {1, {true, "cy"}}}, 2, -1},
  };
  for (const Case& c : cases) {
    std::vector<PMSlotView> slots(10);
    for (const auto& [at, view] : c.windows) slots[static_cast<size_t>(at)] = view;
    EXPECT_EQ(IncomingSlot(slots, "bob"), c.incoming) << c.what;
    EXPECT_EQ(PartnerSlot(slots, "bob"), c.typing) << c.what;
  }
  // Nine conversations with others and ann's window the user opened: nothing is left for bob.
  std::vector<PMSlotView> full(10);
  for (int i = 0; i < 9; ++i) full[static_cast<size_t>(i)] = {true, "u" + std::to_string(i)};
  full[9] = openedForAnn;
  EXPECT_EQ(IncomingSlot(full, "bob"), -1);
  EXPECT_EQ(IncomingSlot(full, "ANN"), 9);
}

}  // namespace
}  // namespace quilm
