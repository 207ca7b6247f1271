// The offers around a transfer: their code, the windows answers go to, the address an
// acceptance carries, and what "open" may hand to the desktop.
#include <gtest/gtest.h>

#include "activities/rules/transfer_offer.h"

namespace quilm {
namespace {

TEST(TransferOffer, CodeSlotsAndAddresses) {
  EXPECT_EQ(FileOfferCode("/home/a/notes.txt", 1234),
            "$FILE.notes.txt\x02"
            "1234");
  EXPECT_EQ(FileOfferCode("notes.txt", 0),
            "$FILE.notes.txt\x02"
            "0");
  EXPECT_EQ(FileOfferCode("/a/b/big.iso", 5'000'000'000),
            "$FILE.big.iso\x02"
            "5000000000");

  const std::vector<TransferSlotView> slots = {{true, false, "bob"}, {true, true, "Bob"}, {false, false, ""}};
  EXPECT_EQ(FreeTransferSlot(slots), 2);
  EXPECT_EQ(FreeTransferSlot({{true, true, "a"}, {true, false, "b"}, {true, false, "c"}}), -1);
  // A window kept only to show a completed transfer gives way, after every empty place.
  const TransferSlotView done{true, false, "d", true}, busy{true, false, "b"};
  EXPECT_EQ(FreeTransferSlot({done, busy, {}}), 2);
  EXPECT_EQ(FreeTransferSlot({busy, done, done}), 1);
  // Only a window still waiting for an answer, from the user it was offered to, in any case.
  EXPECT_EQ(AnsweredTransferSlot(slots, "BOB"), 1);
  EXPECT_EQ(AnsweredTransferSlot(slots, "carol"), -1);
  EXPECT_EQ(AnsweredTransferSlot({{false, true, "bob"}}, "bob"), -1);

  for (const char* good : {"127.0.0.1", "10.255.0.9"}) EXPECT_TRUE(IsDottedAddress(good)) << good;
  for (const char* bad :
       {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1..2.3", "1.2.3.4 ", "0001.2.3.4"})
    EXPECT_FALSE(IsDottedAddress(bad)) << bad;
  EXPECT_TRUE(IsOfferedSize("0"));
  EXPECT_TRUE(IsOfferedSize("5000000000"));
  for (const char* bad : {"", "-1", "12b", " 1", "9999999999999999999"})
    EXPECT_FALSE(IsOfferedSize(bad)) << bad;
}

TEST(TransferOffer, OpeningAReceivedFileNeverRunsIt) {
  struct Row {
    const char* path;
    const char* head;
    const char* target;
  };
  const Row rows[] = {
      {"/d/photo.jpg", "\xff\xd8\xff\xe0", "/d/photo.jpg"},
      {"/d/notes", "hell", "/d/notes"},
      {"/d/setup.EXE", "", "/d"},
      {"/d/run.sh", "echo", "/d"},
      {"/d/app.desktop", "[Des", "/d"},
      {"/d/readme.txt", "#!/b", "/d"},  // a script whatever its name says
      {"/d/tool",
       "\x7f"
       "ELF",
       "/d"},
      {"/tool.py", "", "/"},
      {"/d/app", "[Des", "/d"},  // a desktop entry whatever its name says
      // Read past what a desktop passes over at the end of a name.
      {"/d/x.desktop ", "", "/d"},
      {"/d/x.sh.", "", "/d"},
      {"/d/run.PY \xA0.", "", "/d"},
      {"/d/notes.txt.", "", "/d/notes.txt."},
  };
  for (const Row& row : rows) EXPECT_EQ(ReceivedFileTarget(row.path, row.head), row.target) << row.path;
}

}  // namespace
}  // namespace quilm
