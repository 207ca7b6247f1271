/*
 * Checks the preferences file codec byte by byte against a layout spelled out with hand-written
 * encoders, then by reading back whole, cut, legacy and oversized files. WritePrefs turns a
 * PrefsRecord into the file. ReadPrefs fills a record and returns the number of the last field it
 * read whole, so 67 means a complete file and 0 means no header. The later tests write Sample and
 * patch its bytes in place, so they depend on the offsets the first test pins: a 46-byte header,
 * then field 2 at offset 46. Colour boxes, format bits, secrets and window placement are checked
 * by tables of cases.
 */
#include "mainwin/rules/prefs_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "tests/protocol/bytes.h"
#include "web/rules/logon_rules.h"

namespace quilm {
namespace {

using test::Bytes;

// Encodings written out by hand, independently of the codec.
std::string I16(int v) {
  // Low byte first; the cast wraps negatives, so I16(-7200) is 0xE3E0 and gives E0 E3.
  const auto u = static_cast<std::uint16_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
// Four bytes, low first: 70000 is 0x11170, so I32(70000) gives 70 11 01 00.
std::string I32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}
std::string U8(int v) {
  return std::string(1, static_cast<char>(v));
}
// Each byte becomes 255 minus itself, so 'a' (0x61) becomes 0x9E; inverting twice gives the text
// back.
std::string Inverted(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return s;
}
// The length takes a single byte ahead of the text.
std::string S8(std::string_view t) {
  return U8(static_cast<int>(t.size())) + std::string(t);
}
// Only the text is inverted; the length byte stays plain, as field 6 of the layout shows.
std::string S8i(std::string_view t) {
  return U8(static_cast<int>(t.size())) + Inverted(t);
}
// A two-byte little-endian length ahead of the text, for fields whose texts may exceed 255 bytes.
std::string S16(std::string_view t) {
  return I16(static_cast<int>(t.size())) + std::string(t);
}
std::string S16i(std::string_view t) {
  return I16(static_cast<int>(t.size())) + Inverted(t);
}

// A record with a value in every field that differs from the defaults.
PrefsRecord Sample() {
  // Values are picked so a misplaced field shows: height is negative, left's two bytes differ, and
  // sealedPass starts with a NUL, so only its length can bound it.
  PrefsRecord r;
  r.width = 9600;
  r.height = -7200;
  r.top = 300;
  r.left = 0x1234;
  r.ownID = "alice";
  r.roomName = "Lobby:1";
  r.chatHost = "chat.example.net";
  r.chatPort = 8003;
  r.soundDir = "/snd";
  r.defFontName = "Verdana";
  r.defFontSize = 12;
  r.ignoreList = "*bob*";
  r.optA = 0x2014;
  r.pmTargets = {"carol", "dave"};
  r.awayMsg = "gone";
  r.spareText = "BBCBBD";
  // -32766 plus 5 sets bits 0 and 2, which means colour boxes 0 and 2 are checked (see
  // ColourBoxesAndFormatBits).
  r.colorBoxes = -32766 + 5;
  r.formatBits = 0x91;
  r.backBits = 0x03;
  r.colorSpacing = 3;
  r.defaultBlend = "\x01\x02\x03\x04\x05\x06";
  r.dispStyles = {"", std::string("\xC0\x00\x00\x01", 4)};
  r.proxyHost = "proxy";
  r.proxyPort = 3128;
  r.hiliteList =
      "\x01"
      "eve\x01";
  r.optB = static_cast<std::int16_t>(0x9081);
  r.floodLines = 6;
  r.urls = {"http://a.example/", "http://b.example/"};
  r.urlsWidth = 100;
  r.urlsHeight = 101;
  r.emoteWidth = 102;
  r.macrosHeight = 103;
  r.listFontName = "Tahoma";
  r.listFontSize = 9;
  r.floodSecs = 7;
  r.namesBlock = BuildNamesBlock({"alice", "alice2"});
  r.buddyNames = {"bob", "carol"};
  r.blendSel = 1;
  r.blendRows = {{"sunset", std::string("\xFF\x80\x00", 3)}, {"", ""}};
  // Six sound entries, padded with empty ones to 16, so the count byte written in field 44 is 15.
  r.soundEvents = {"\x80/a.wav", "\x80/b.wav", "", "", "", "\x81"};
  r.soundEvents.resize(16);
  r.awayMins = 12.5f;
  r.repeatLines = 3;
  r.roomListHost = "rooms.example";
  r.favRooms = {{"Lobby:1", "The lobby"}, {"Den", "Den"}};
  r.skinFile = "/skin.bmp";
  r.avatarIdx = 7;
  r.windowState = 0;
  r.avatarTag = "me";
  r.optC = 0x0624;
  r.pingMins = 20;
  r.altStep = 2;
  r.fontMin = 8;
  r.fontMax = 16;
  r.fontBoxText = "Courier";
  r.sizeIndex = 4;
  r.chatBackColor = 0x00FFEEDD;
  // 70000 does not fit in 16 bits, and field 61 carries it in four bytes.
  r.trnSize = 70000;
  r.trnCut = 30000;
  r.optD = 0x22;
  r.soundTag = "snd";
  r.timestampFmt = "hh:mm:ss ";
  r.sealedPass = std::string("\x00\x01sealed-pass", 13);
  r.sealedCookie = "sealed-cookie";
  return r;
}

std::string Style(const char* hex) {
  return Bytes(hex);
}

TEST(PrefsFile, EveryFieldHasTheBytesOfTheLayout) {
  struct Row {
    int field;
    std::string bytes;
  };
  // The count byte 19 is one less than the 20 styles that follow; Sample's empty style 0 comes out
  // as four zero bytes.
  std::string styles = U8(19) + Style("00 00 00 00") + Style("C0 00 00 01");
  for (int i = 2; i < 20; ++i) styles += Style("00 00 00 00");
  // Count byte 15 for the 16 slots, then one two-byte-length text per slot.
  std::string sounds =
      U8(15) + S16("\x80/a.wav") + S16("\x80/b.wav") + S16("") + S16("") + S16("") + S16("\x81");
  for (int i = 6; i < 16; ++i) sounds += S16("");
  // Field 45 holds the float's raw four bytes, copied out with memcpy rather than read through a
  // pointer of another type.
  float away = 12.5f;
  std::uint32_t awayBits;
  std::memcpy(&awayBits, &away, 4);
  // Fields 1 to 67 in file order. Counts are written in differing ways: fields 16, 25 and 44 as
  // count minus one, field 41 as the last index, and fields 31, 40, 43 and 48 as the count itself.
  // Inside each row of field 43, an I16 of triples minus one is written: 0 for FF 80 00 and -1 for
  // no colours.
  const std::vector<Row> rows = {
      {1, std::string(kPrefsHeader)},
      {2, Bytes("80 25")},              // 9600 at offset 46
      {3, Bytes("E0 E3")},              // -7200 at 48
      {4, Bytes("2C 01")},              // 300 at 50
      {5, Bytes("34 12")},              // at 52
      {6, Bytes("05 9E 93 96 9C 9A")},  // "alice": plain length, inverted text
      {7, Bytes("00")},                 // the password is never kept here
      {8, S8i("Lobby:1")},
      {9, S8("chat.example.net")},
      {10, I16(8003)},
      {11, S8("/snd")},
      {12, S8("Verdana")},
      {13, I16(12)},
      {14, S16i("*bob*")},
      {15, I16(0x2014)},
      {16, I16(1) + S8i("carol") + S8i("dave")},  // n = count - 1
      {17, S8("gone")},
      {18, S8("BBCBBD")},
      {19, I16(-32761)},
      {20, U8(0x91)},
      {21, U8(0x03)},
      {22, U8(3)},
      {23, I16(0)},
      {24, I16(1) + Bytes("01 02 03 04 05 06")},
      {25, styles},  // an empty style 0 is black and plain
      {26, S8("proxy")},
      {27, I16(3128)},
      {28, S16i("\x01"
                "eve\x01")},
      {29, Bytes("81 90")},
      {30, U8(6)},
      {31, U8(2) + S16("http://a.example/") + S16("http://b.example/")},
      {32, I16(100)},
      {33, I16(101)},
      {34, I16(102)},
      {35, I16(103)},
      {36, S8("Tahoma")},
      {37, I16(9)},
      {38, I16(7)},
      {39, I16(0)},  // the cookie is never kept here
      {40, U8(2) + S8i("alice") + S8i("alice2")},
      {41, I16(1) + S8("bob") + S8("carol")},  // k: the last name's index
      {42, U8(1)},
      {43, U8(2) + S8("sunset") + I16(0) + Bytes("FF 80 00") + S8("") + I16(-1)},
      {44, sounds},
      {45, I32(static_cast<std::int32_t>(awayBits))},
      {46, U8(3)},
      {47, S8("rooms.example")},
      {48, I16(2) + S8("Lobby:1") + S8("The lobby") + S8("Den") + S8("Den")},
      {49, S8("/skin.bmp")},
      {50, U8(7)},
      {51, U8(0)},
      {52, S8("me")},
      {53, I16(0x0624)},
      {54, U8(20)},
      {55, I16(2)},
      {56, U8(8)},
      {57, U8(16)},
      {58, S8("Courier")},
      {59, U8(4)},
      {60, Bytes("DD EE FF 00")},
      {61, I32(70000)},
      {62, I32(30000)},
      {63, I16(0x22)},
      {64, S8("snd")},
      {65, S8("hh:mm:ss ")},
      {66, I32(13) + std::string("\x00\x01sealed-pass", 13)},
      {67, I32(13) + "sealed-cookie"},
  };
  // Walks the file with a running offset, so each row is compared where the rows before it end;
  // one wrong length shifts every later field and fails them all.
  const std::string file = WritePrefs(Sample());
  std::size_t at = 0;
  int expectField = 1;
  for (const Row& row : rows) {
    // Guards the table itself: a skipped or repeated field number fails here.
    ASSERT_EQ(row.field, expectField++);
    ASSERT_LE(at + row.bytes.size(), file.size()) << "field " << row.field;
    EXPECT_EQ(test::Hexed(file.substr(at, row.bytes.size())), test::Hexed(row.bytes))
        << "field " << row.field;
    // 46 is the header's length; field 5 lands at 52 because fields 2 to 4 take two bytes each.
    if (row.field == 2) {
      EXPECT_EQ(at, 46u);
    }
    if (row.field == 5) {
      EXPECT_EQ(at, 52u);
    }
    at += row.bytes.size();
  }
  // Every byte of the file must be covered by the rows, with nothing after field 67.
  EXPECT_EQ(at, file.size()) << "nothing follows field 67";
}

TEST(PrefsFile, EveryFieldReadsBackAsWritten) {
  PrefsRecord written = Sample();
  // WritePrefs writes the whole style table, so the expected record must carry the same
  // zero-filled entries for the record comparison to hold.
  written.dispStyles[0] = std::string(4, '\0');  // an empty style is written black and plain
  written.dispStyles.resize(kPrefsDispStyles, std::string(4, '\0'));  // and every style is written
  PrefsRecord read;
  EXPECT_EQ(ReadPrefs(WritePrefs(written), read), 67);
  EXPECT_EQ(read, written);
  // The names block read back decodes to the same two names BuildNamesBlock was given.
  EXPECT_EQ(NamesFromBlock(read.namesBlock), (std::vector<std::string>{"alice", "alice2"}));
}

TEST(PrefsFile, AFileCutAtAStageBoundaryLeavesTheLaterStagesAtTheirDefaults) {
  const std::string file = WritePrefs(Sample());
  PrefsRecord full;
  ReadPrefs(file, full);
  // The length of the file up to the end of each stage: find it by cutting byte by byte.
  const int stageEnds[] = {31, 40, 65};  // the last field of stages 1 to 3
  // For each stage, growing the prefix one byte at a time finds the shortest file whose last whole
  // field is that stage's last, which is exactly where the stage ends.
  for (int stage = 0; stage < 3; ++stage) {
    const int endField = stageEnds[stage];
    std::size_t cut = 0;
    for (std::size_t n = 0; n <= file.size(); ++n) {
      PrefsRecord r;
      if (ReadPrefs(std::string_view(file).substr(0, n), r) == endField) {
        cut = n;
        break;
      }
    }
    // A cut of 0 means no prefix ended on that field.
    ASSERT_GT(cut, 0u) << "stage " << stage + 1;
    PrefsRecord r;
    EXPECT_EQ(ReadPrefs(file.substr(0, cut), r), endField);
    const PrefsRecord defaults;
    // Cut after field 31: the URLs are read, while fields 36 and 38 of stage 2 keep their
    // defaults.
    if (stage == 0) {
      EXPECT_EQ(r.urls, full.urls);
      EXPECT_EQ(r.listFontName, defaults.listFontName);
      EXPECT_EQ(r.floodSecs, defaults.floodSecs);
    }
    // Up to the end of stage 2, field 29 is read while stage 3 fields stay default; windowState's
    // default is 2, not Sample's 0.
    if (stage <= 1) {
      EXPECT_EQ(r.optB, full.optB);
      EXPECT_EQ(r.buddyNames, defaults.buddyNames);
      EXPECT_EQ(r.soundTag, "sound");
      EXPECT_EQ(r.trnSize, defaults.trnSize);
      EXPECT_EQ(r.windowState, 2) << "maximized stays";
    }
    EXPECT_EQ(r.sealedPass, "") << "stage 4 is not there";
    EXPECT_EQ(r.ownID, "alice");
  }
  // A cut inside a field keeps the fields before it and the defaults after it.
  PrefsRecord r;
  // 46 header bytes, 8 bytes for fields 2 to 5, and 3 of field 6's 6 bytes: field 6 is incomplete,
  // so reading stops after field 5.
  const int last = ReadPrefs(file.substr(0, 46 + 8 + 3), r);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(r.left, 0x1234);
  EXPECT_EQ(r.ownID, "");
  // 45 bytes is one short of the 46-byte header.
  EXPECT_EQ(ReadPrefs(file.substr(0, 45), r), 0) << "not even a header";
}

TEST(PrefsFile, LegacyPasswordAndCookieAreReadAndNeverWrittenAgain) {
  // An older file: the password inverted in field 7, the cookie in field 39, no stage 4.
  PrefsRecord base = Sample();
  // A two-letter ID makes field 6 three bytes, so field 7 sits at 46 + 8 + 3 = 57, which field7
  // below relies on.
  base.ownID = "al";
  std::string file = WritePrefs(base);
  const std::size_t field7 = 46 + 8 + 3;
  ASSERT_EQ(file[field7], '\0');
  file.replace(field7, 1, S8i("secret"));
  // Field 39 follows field 38, which holds 7: find "07 00 00 00" past the list font.
  const std::size_t field38 = file.find(std::string("Tahoma") + I16(9) + I16(7));
  ASSERT_NE(field38, std::string::npos);
  const std::size_t field39 = field38 + 6 + 2 + 2;
  file.replace(field39, 2, S16i("Y=cookie; T=z"));
  // Stage 4 is fields 66 and 67, each a four-byte length plus 13 bytes; dropping these 34 bytes
  // leaves a file that ends at field 65.
  const std::size_t stage4 = file.size() - (4 + 13 + 4 + 13);
  file.resize(stage4);

  PrefsRecord read;
  EXPECT_EQ(ReadPrefs(file, read), 65);
  EXPECT_EQ(read.legacyPass, "secret");
  EXPECT_EQ(read.legacyCookie, "Y=cookie; T=z");
  EXPECT_EQ(read.buddyNames, base.buddyNames) << "later fields stay aligned";
  const AccountFields account = ReadAccountFields(file);
  EXPECT_TRUE(account.isAccountFile);
  EXPECT_EQ(account.ownID, "al");
  // The sealed value is empty, so the legacy password is the result.
  EXPECT_EQ(StoredSecret(account.sealedPass, account.legacyPass, nullptr), "secret");

  // Rewriting the record read from the legacy file must put an empty field 7 back and leave out
  // both legacy texts.
  const std::string again = WritePrefs(read);
  EXPECT_EQ(again.substr(field7, 1), U8(0));
  EXPECT_EQ(again.find(Inverted("secret")), std::string::npos);
  EXPECT_EQ(again.find(Inverted("Y=cookie")), std::string::npos);
}

TEST(PrefsFile, StoredSecretTakesTheProtectedValueOnlyWhenItOpens) {
  // Opens only "good"; any other sealed text yields an empty string.
  auto unprotect = [](std::string_view sealed) {
    return sealed == "good" ? std::string("from-66") : std::string();
  };
  struct Case {
    const char* sealed;
    const char* legacy;
    const char* expected;
  } cases[] = {
      {"good", "from-7", "from-66"},
      {"", "from-7", "from-7"},
      {"another user's", "from-7", "from-7"},
      {"another user's", "", ""},
  };
  // The sealed value wins only when unprotect gives a non-empty text; otherwise the legacy value
  // is used, which may itself be empty.
  for (const Case& c : cases) EXPECT_EQ(StoredSecret(c.sealed, c.legacy, unprotect), c.expected) << c.sealed;
  // The text is long enough for a header, so its rejection comes from its content, not its length.
  EXPECT_FALSE(
      ReadAccountFields("not a preferences file at all, but long enough to have 46 bytes").isAccountFile);
}

TEST(PrefsFile, LongTextsAreCutAndTheFieldsAfterThemStayAligned) {
  PrefsRecord r = Sample();
  r.chatHost = std::string(300, 'h');
  r.ignoreList = std::string(40000, 'i');
  r.pmTargets = {std::string(300, 'p')};
  PrefsRecord read;
  EXPECT_EQ(ReadPrefs(WritePrefs(r), read), 67);
  // Field 9's one-byte length caps 300 bytes at 255, field 14's two-byte length caps 40000 at
  // 32767, and each name in field 16 is capped at 255.
  EXPECT_EQ(read.chatHost, std::string(255, 'h'));
  EXPECT_EQ(read.ignoreList, std::string(32767, 'i'));
  EXPECT_EQ(read.pmTargets, std::vector<std::string>{std::string(255, 'p')});
  // Fields 10 and 67 still read right, so each written length matches the bytes actually written.
  EXPECT_EQ(read.chatPort, 8003);
  EXPECT_EQ(read.sealedCookie, "sealed-cookie");
}

TEST(PrefsFile, ListsAtTheirLimitsAndEmptyLists) {
  PrefsRecord r = Sample();
  r.buddyNames.clear();
  // 256 names make k = 255, which still fits field 41's two-byte index.
  for (int i = 0; i < 256; ++i) r.buddyNames.push_back("b" + std::to_string(i));
  r.pmTargets.clear();
  r.favRooms.clear();
  // Four colour bytes make one whole triple and a spare byte; only the triple comes back. The read
  // record holds kPrefsBlendRows rows whatever number was set.
  r.blendRows.assign(120, {"x", "\x01\x02\x03\x04"});  // a colour text that is not whole triples
  const std::string file = WritePrefs(r);
  EXPECT_NE(file.find(I16(255) + S8("b0")), std::string::npos) << "k = 255 for 256 names";
  PrefsRecord read;
  ASSERT_EQ(ReadPrefs(file, read), 67);
  EXPECT_EQ(read.buddyNames, r.buddyNames);
  EXPECT_TRUE(read.pmTargets.empty());
  EXPECT_TRUE(read.favRooms.empty());
  ASSERT_EQ(read.blendRows.size(), kPrefsBlendRows);
  EXPECT_EQ(read.blendRows[0].colors, "\x01\x02\x03");

  // A gap in the buddy list ends it; the names after it are not kept.
  r.buddyNames = {"a", "", "c"};
  // The empty second name ends the list when read, so "c" is lost.
  ReadPrefs(WritePrefs(r), read);
  EXPECT_EQ(read.buddyNames, std::vector<std::string>{"a"});
  r.buddyNames = {""};
  // A list holding only an empty name is written as k = -1 with no names, so FF FF sits between
  // the names block and field 42.
  EXPECT_NE(WritePrefs(r).find(S8i("alice2") + I16(-1) + U8(1)), std::string::npos)
      << "k = -1, then field 42";
}

TEST(PrefsFile, CountsBeyondTheTablesAreReadAndDropped) {
  // 30 sound entries and 25 styles in a file from elsewhere: the tables keep theirs and the
  // fields after them still read.
  PrefsRecord r = Sample();
  std::string file = WritePrefs(r);
  std::string styles = U8(19);
  for (int i = 0; i < 20; ++i) styles += std::string(4, '\0');
  // Finds field 25 by its count byte, the zero style 0 and Sample's style 1; 1 + 80 below covers
  // the count byte plus 20 four-byte styles.
  const std::size_t at = file.find(styles.substr(0, 1) + std::string(4, '\0') + Bytes("C0 00 00 01"));
  ASSERT_NE(at, std::string::npos);
  std::string more = U8(24) + std::string(4, '\0') + Bytes("C0 00 00 01");
  for (int i = 2; i < 25; ++i) more += Bytes("01 02 03 04");
  file.replace(at, 1 + 80, more);
  std::string sounds = U8(15);
  for (const std::string& sound : r.soundEvents) sounds += S16(sound);
  // Locates field 44 by rebuilding the bytes Sample writes for it.
  const std::size_t soundsAt = file.find(sounds);
  ASSERT_NE(soundsAt, std::string::npos);
  // Count byte 29 announces 30 entries.
  std::string moreSounds = U8(29);
  for (int i = 0; i < 30; ++i) moreSounds += S16("\x80/s" + std::to_string(i) + ".wav");
  file.replace(soundsAt, sounds.size(), moreSounds);
  PrefsRecord read;
  EXPECT_EQ(ReadPrefs(file, read), 67);
  // Both tables keep their own size, while fields 26 and 45, just after the enlarged fields, still
  // read; so the extra entries were consumed, not skipped.
  EXPECT_EQ(read.dispStyles.size(), kPrefsDispStyles);
  EXPECT_EQ(read.proxyHost, "proxy");
  ASSERT_EQ(read.soundEvents.size(), kPrefsSoundSlots);
  // The last slot kept holds s19, so the entries dropped are the ones past the table's size.
  EXPECT_EQ(read.soundEvents.back(), "\x80/s19.wav");
  EXPECT_EQ(read.awayMins, r.awayMins);
  EXPECT_EQ(read.sealedCookie, "sealed-cookie");
}

TEST(PrefsFile, ColourBoxesAndFormatBits) {
  struct BoxCase {
    std::vector<int> checked;
    int field;
  } cases[] = {
      {{}, -32766}, {{0}, -32765}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 1}, {{15}, -32766}};
  for (const BoxCase& c : cases) {
    bool boxes[16] = {};
    for (int i : c.checked) boxes[i] = true;
    EXPECT_EQ(ColorBoxesField(boxes), c.field);
    bool back[16];
    ColorBoxesFromField(ColorBoxesField(boxes), back);
    // Box 15 never survives the round trip; the others come back as set.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i], boxes[i] && i < 15) << "box " << i;
  }
  // Only -32766 to 1 are stored values; anything else clears every box.
  for (std::int16_t outside : {2, 32767, -32767, -32768}) {
    bool boxes[16];
    std::fill(std::begin(boxes), std::end(boxes), true);
    ColorBoxesFromField(outside, boxes);
    for (bool b : boxes) EXPECT_FALSE(b) << outside << " is no stored value: every box ends clear";
  }

  FormatBits noFmt;
  noFmt.noFmt = true;
  // noFmt sets both 0x01 and 0x80, as 0x81 shows.
  EXPECT_EQ(FormatBitsField(noFmt), 0x81);
  FormatBits all{true, true, true, true, true, true};
  EXPECT_EQ(FormatBitsField(all), 0xFB) << "0x04 is never set";
  // Either of those bits alone reads back as noFmt.
  for (std::uint8_t bit : {0x01, 0x80}) {
    FormatBits b;
    FormatBitsFromField(bit, b);
    EXPECT_TRUE(b.noFmt);
  }
  FormatBits kept;
  kept.bold = true;
  // FormatBitsFromField only sets the boxes whose bits are set. Here 0x20 turns italic on, and
  // bold stays as it was.
  FormatBitsFromField(0x20, kept);
  EXPECT_TRUE(kept.bold) << "a clear bit leaves its box as it was";
  EXPECT_TRUE(kept.italic);
}

TEST(PrefsFile, WindowBoundsFitSixteenBitsAndComeBackOnScreen) {
  struct ClampCase {
    double twips;
    int field;
  } clamps[] = {{1234.4, 1234}, {40000, 32767}, {-40000, -32768}, {-15.5, -16}};
  // BoundField rounds to a whole number and clamps to 16 bits: 1234.4 gives 1234, -15.5 gives -16,
  // and ±40000 give 32767 and -32768.
  for (const ClampCase& c : clamps) EXPECT_EQ(BoundField(c.twips), c.field) << c.twips;

  // Bounds are left, top, width and height.
  const std::vector<WindowBounds> one{{0, 0, 19800, 15000}};
  // A second screen to the right of the primary one.
  const std::vector<WindowBounds> two{{0, 0, 19800, 15000}, {19800, 0, 19800, 15000}};
  struct PlaceCase {
    WindowBounds stored, placed;
    const std::vector<WindowBounds>& screens;
  } places[] = {
      {{600, 600, 9000, 6000}, {600, 600, 9000, 6000}, one},      // on the screen: unchanged
      {{600, 600, 2250, 1500}, {600, 600, 2250, 1500}, one},      // small but usable: unchanged
      {{-8000, 0, 9000, 6000}, {-8000, 0, 9000, 6000}, one},      // mostly off, but its title is reachable
      {{32000, 600, 9000, 6000}, {5400, 4500, 9000, 6000}, one},  // on a screen that is gone
      {{32000, 600, 9000, 6000}, {32000, 600, 9000, 6000}, two},  // on the second screen
      {{600, -9000, 9000, 6000}, {5400, 4500, 9000, 6000}, one},  // above the screen
      {{40000, 40000, 30000, 30000}, {4650, 3900, 10500, 7200}, one},  // larger than the screen
      {{600, 600, 30000, 6000}, {600, 600, 30000, 6000}, two},         // as wide as both screens show
  };
  // A window with no reachable part is centred on the primary screen: (19800 - 9000) / 2 = 5400
  // and (15000 - 6000) / 2 = 4500. One larger than the screen takes the first start's 10500 x
  // 7200, centred at 4650, 3900.
  for (const PlaceCase& c : places)
    EXPECT_EQ(PlaceOnScreen(c.stored, c.screens), c.placed) << c.stored.left << "," << c.stored.top;

  // No usable size: the first start's size where the window was, or centred when that is off.
  struct SizeCase {
    WindowBounds stored, placed;
  } sizes[] = {
      {{1200, 900, 0, 7200}, {1200, 900, 10500, 7200}},
      {{1200, 900, 9600, 0}, {1200, 900, 10500, 7200}},
      {{1200, 900, -9600, 7200}, {1200, 900, 10500, 7200}},
      {{1200, 900, 2249, 7200}, {1200, 900, 10500, 7200}},
      {{1200, 900, 9600, 1499}, {1200, 900, 10500, 7200}},
      {{0, 0, 0, 0}, {0, 0, 10500, 7200}},
      {{-32768, -32768, -32768, -32768}, {4650, 3900, 10500, 7200}},
      {{1200, 900, 32767, 32767}, {1200, 900, 10500, 7200}},
  };
  // Widths under 2250, heights under 1500, non-positive sizes and sizes too large for the screen
  // all become 10500 x 7200 at the stored position. The all -32768 case is also off screen, so it
  // is centred.
  for (const SizeCase& c : sizes)
    EXPECT_EQ(PlaceOnScreen(c.stored, one), c.placed) << c.stored.width << "x" << c.stored.height;
  // A primary screen smaller than the first start's size holds the whole window.
  EXPECT_EQ(PlaceOnScreen({0, 0, 0, 0}, {{0, 0, 9000, 6000}}), (WindowBounds{0, 0, 9000, 6000}));
}

}  // namespace
}  // namespace quilm
