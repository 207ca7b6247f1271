// The preferences dialog driven through its handlers: what OK stores (the option words over many
// values, carried bits included), what Cancel leaves, the field checks, the pages, the picture
// and colour choosers and the windows it opens.
#include "prefs/preferences_dialog.h"

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "contacts/ignore_list_window.h"
#include "core/options.h"
#include "prefs/about_box.h"
#include "prefs/sound_settings_window.h"
#include "render/controls/file_picker.h"
#include "tests/prefs/prefs_fixture.h"
#include "tests/support/activation.h"
#include "tests/support/keys.h"
#include "tests/support/user.h"
#include "web/private_room_dialog.h"
#include "web/proxy_settings_window.h"

namespace quilm::test {
namespace {

// Adds nothing to PrefsTest; it groups the preferences-dialog cases under one name.
class OptsTest : public PrefsTest {};

// Every value setting, to compare before and after.
struct Values {
  std::string away, stamp, host;
  int flood, secs, repeat, ping, fontMin, fontMax;
  double awayMins;
  long trnSize, trnCut, back;
  friend bool operator==(const Values&, const Values&) = default;
};

// The brace list must follow the member order of Values; each setting lands in the field at its
// position.
Values Now() {
  const Settings& s = TheSettings();
  return {s.AwayMsg, s.TimestampFmt, s.RoomListHost, s.FloodLines, s.FloodSecs, s.RepeatLines,  s.PingMins,
          s.FontMin, s.FontMax,      s.AwayMins,     s.TrnSize,    s.TrnCut,    s.ChatBackColor};
}

TEST_F(OptsTest, OkUntouchedGivesTheWordsOfTheTablesAndKeepsEveryValue) {
  struct Words {
    long a, b, c, d;
  };
  // Hand-picked patterns: a typical set, all clear, all set, mixed words and alternating bits.
  std::vector<Words> table = {{0x2014, 0x1081, 0x0624, 0x0002}, {0, 0, 0, 0},
                              {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0x4010, 0x0030, 0x2110, 0x01A8},
                              {0x1800, 0x4000, 0x0001, 0x0200}, {0x5555, 0xAAAA, 0x5555, 0xAAAA},
                              {0xAAAA, 0x5555, 0xAAAA, 0x5555}};
  // Adds one row per bit from 0 to 15, so the effect of each bit is seen alone.
  for (int bit = 0; bit < 16; ++bit) table.push_back({1L << bit, 1L << bit, 1L << bit, 1L << bit});
  Settings& set = TheSettings();
  set.AwayMsg = "gone fishing";
  set.TrnSize = 64000;
  set.TrnCut = 10000;
  set.AwayMins = 7.25;
  set.ChatBackColor = 0x336699;
  // Each row is stored, the dialog opened and confirmed unchanged, and the words OK writes back
  // are compared with the masks below.
  for (const Words& w : table) {
    set.OptA = w.a;
    set.OptB = w.b;
    set.OptC = w.c;
    set.OptD = w.d;
    const Values before = Now();
    link_.calls.clear();
    Click(Shown(*Opts()).GO);
    EXPECT_FALSE(Opts().Loaded());
    // OK never keeps the top bit of A. Example: 0xFFFF becomes 0x7FFF, and since both 0x1800 bits
    // are set, the next step gives 0x77FF.
    long a = w.a & 0x7FFF;
    if ((a & 0x1800) == 0x1800) a &= ~0x0800L;  // "Female" is the one selected
    EXPECT_EQ(set.OptA, a) << std::hex << w.a;
    EXPECT_EQ(set.OptB, w.b & 0x7FFF) << std::hex << w.b;
    // C loses 0x8000 and 0x0400: 0xFFFF becomes 0x7BFF, and 0x0624 becomes 0x0224.
    EXPECT_EQ(set.OptC, w.c & ~0x8400L) << std::hex << w.c;
    // D keeps only its low nine bits, so a row of 0x0200 comes back as 0.
    EXPECT_EQ(set.OptD, w.d & 0x01FF) << std::hex << w.d;
    EXPECT_EQ(Now(), before) << std::hex << w.a;
    std::vector<std::string> want;
    // "OPTR" comes before "OPTA", and only when the row sets kRemoveIgnored.
    if (w.d & optD::kRemoveIgnored) want.push_back("OPTR");
    want.push_back("OPTA");
    EXPECT_EQ(Calls("command"), want) << std::hex << w.d;
    // Runs the events OK posted before the next row opens the dialog again.
    PumpPosted();
  }
  // Across every row, OK untouched never raises a message.
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OptsTest, ChangesAreStoredOnOkAndCancelLeavesEverything) {
  Settings& set = TheSettings();
  // A full copy of the settings, so Cancel can be compared with the state before any change.
  const Settings saved = set;
  auto change = [](OptsWindow& w) {
    w.PMO.setValue(vbChecked);
    w.RemP.setValue(vbChecked);
    w.FWW.setValue(vbChecked);
    w.MF[0].setValue(true);
    w.PMm.setText("brb");
    w.AIG.setValue(vbUnchecked);
    w.AIGLC.setText("1");  // not reachable while auto-ignore is off: raised to 2
    // Beyond the range, so OK stores 32767, the largest 16-bit value.
    w.AIGM.setText("99999");
    // The buffer field is in k: 62.5 × 1024 gives the 64000 expected below, and the cutoff's 16
    // gives 16384.
    w.TRSZ.setText("62.5");
    w.TRCO.setText("16");
    // A range of 4 to 2 is stored as 6 and 7, the same correction the dialog applies at opening.
    w.KFSS.setText("4");
    w.KFSE.setText("2");
    w.TimS.setValue(vbChecked);
    w.TimSF.setText("hh:mm:ss ");
    w.RDH.setText("rooms.elsewhere.example");
  };
  change(*Opts());
  Click(Shown(*Opts()).Cncl);
  EXPECT_EQ(set.OptA, saved.OptA);
  EXPECT_EQ(set.OptB, saved.OptB);
  EXPECT_EQ(set.OptC, saved.OptC);
  EXPECT_EQ(set.OptD, saved.OptD);
  EXPECT_EQ(set.AwayMsg, saved.AwayMsg);
  EXPECT_EQ(set.TrnSize, saved.TrnSize);
  EXPECT_EQ(set.RoomListHost, saved.RoomListHost);
  // Cancel sends nothing to the main window either.
  EXPECT_TRUE(Calls("command").empty());
  PumpPosted();

  change(*Opts());
  Click(Shown(*Opts()).GO);
  // The expectations start from 0x2014, 0x1081, 0x0624 and 0x0002, the table's first row. 0x0224
  // is 0x0624 without the 0x0400 bit that OK drops.
  EXPECT_EQ(set.OptA, 0x2014 | optA::kMale);
  EXPECT_EQ(set.OptB, (0x1081 | optB::kPmsOff) & ~optB::kAutoIgnore & ~optB::kForgetPassword);
  EXPECT_EQ(set.OptC, (0x0224 | optC::kPingServer) & ~optC::kSystemBackColor);
  EXPECT_EQ(set.OptD, 0x0002 | optD::kTimestamp);
  EXPECT_EQ(set.AwayMsg, "brb");
  EXPECT_EQ(set.RepeatLines, 2);
  EXPECT_EQ(set.FloodSecs, 32767);
  EXPECT_EQ(set.TrnSize, 64000);
  EXPECT_EQ(set.TrnCut, 16384);
  EXPECT_EQ(set.FontMin, 6);
  EXPECT_EQ(set.FontMax, 7);
  EXPECT_EQ(set.TimestampFmt, "hh:mm:ss ");
  EXPECT_EQ(set.RoomListHost, "rooms.elsewhere.example");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OptsTest, OpeningAppliesTheFontRangeAndShowsPresetZeroForNoHost) {
  Settings& set = TheSettings();
  set.FontMin = 4;
  set.FontMax = 2;
  set.RoomListHost.clear();
  OptsWindow& w = *Opts();
  EXPECT_EQ(w.KFSS.Text(), "6");
  EXPECT_EQ(w.KFSE.Text(), "7");
  // An empty host shows the first of the ten presets.
  EXPECT_EQ(w.RDH.ListCount(), 10);
  EXPECT_EQ(w.RDH.Text(), w.RDH.List(0));
  EXPECT_EQ(w.TRSZ.Text(), "64");
  EXPECT_TRUE(w.FRM[0].Visible());
  EXPECT_FALSE(w.FRM[1].Visible());
  const std::string preset = w.RDH.List(0);
  // The host field accepts at most 255 characters.
  w.RDH.setText(std::string(300, 'h'));
  EXPECT_EQ(w.RDH.Text(), std::string(255, 'h'));
  Click(Shown(w).Cncl);
  EXPECT_EQ(set.FontMin, 6) << "the opening's correction stays";
  EXPECT_EQ(set.FontMax, 7);
  PumpPosted();

  // OK stores the preset and closes the room-creation window, which fetches from the old host.
  (void)*CRoom();
  Click(Shown(*Opts()).GO);
  EXPECT_EQ(set.RoomListHost, preset);
  EXPECT_FALSE(CRoom().Loaded());
  PumpPosted();

  // An emptied field keeps the host and closes nothing.
  (void)*CRoom();
  Opts()->RDH.setText("");
  Click(Shown(*Opts()).GO);
  EXPECT_EQ(set.RoomListHost, preset);
  EXPECT_TRUE(CRoom().Loaded());
}

// Each case types a value and calls the field's leave handler directly. It then compares the text
// the field keeps and the messages shown.
TEST_F(OptsTest, FieldChecksWhenLeavingAFieldAndAgainOnOk) {
  OptsWindow& w = *Opts();
  struct Case {
    TextBox* field;
    bool (OptsWindow::*check)();
    const char* typed;
    const char* after;
    std::vector<std::string> messages;
  } cases[] = {
      {&w.PSV, &OptsWindow::PSV_LostFocus, "0", "15", {"The server can be pinged every 1 to 255 minutes."}},
      {&w.PSV, &OptsWindow::PSV_LostFocus, "300", "15", {"The server can be pinged every 1 to 255 minutes."}},
      {&w.PSV, &OptsWindow::PSV_LostFocus, "255", "255", {}},
      {&w.TRCO, &OptsWindow::TRCO_LostFocus, "1", "2", {"Cutoff cannot be below 2k"}},
      {&w.TRCO, &OptsWindow::TRCO_LostFocus, "80", "80", {"Cutoff cannot be larger then the buffer"}},
      {&w.TRSZ, &OptsWindow::TRSZ_LostFocus, "5", "10", {"Transcript buffers cannot be below 10k"}},
      {&w.AIGV, &OptsWindow::AIGV_LostFocus, "300", "300", {"Auto-ignore count must be between 2 and 255."}},
      {&w.AIGLC, &OptsWindow::AIGLC_LostFocus, "1", "1", {"Anything lower than 2 is not permitted!"}},
  };
  // The cutoff cases are checked against a 64k buffer, so 80 is refused but left standing.
  w.TRSZ.setText("64");
  for (Case& c : cases) {
    // Clears the queue and the record, so each case's messages are its own.
    Script().Reset();
    // One OK per expected message; an extra message would fail the test as an unscripted prompt.
    for (std::size_t i = 0; i < c.messages.size(); ++i) Script().AnswerMsgBox(vbOK);
    c.field->setText(c.typed);
    (w.*c.check)();
    EXPECT_EQ(c.field->Text(), c.after) << c.typed;
    EXPECT_EQ(Messages(), c.messages) << c.typed;
    // Puts the buffer back at 64 after its own case left it at 10.
    if (c.field == &w.TRSZ) c.field->setText("64");
  }
  // Enter on OK skips leaving the field: OK checks it and stays open.
  Script().Reset();
  // Checking auto-ignore makes the count field count, so OK must check it again.
  w.AIG.setValue(vbChecked);
  w.AIGV.setText("1");
  Script().AnswerMsgBox(vbOK);
  Click(Shown(w).GO);
  EXPECT_TRUE(Opts().Loaded());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Auto-ignore count must be between 2 and 255."});
  // The refused OK left FloodLines at 5.
  EXPECT_EQ(TheSettings().FloodLines, 5);
}

TEST_F(OptsTest, PagesAndDependentFields) {
  OptsWindow& w = *Opts();
  w.Show();
  // Clicking a page tab shows only that page and marks its tab bold.
  Click(w.SHF[2]);
  EXPECT_EQ(w.FRM[2].Caption(), "Display");
  EXPECT_TRUE(w.FRM[2].Visible());
  EXPECT_FALSE(w.FRM[0].Visible());
  EXPECT_TRUE(w.SHF[2].FontBold());
  EXPECT_FALSE(w.SHF[0].FontBold());
  struct Case {
    CheckBox* box;
    std::vector<Control*> fields;
    bool enabledWhenChecked;
  } cases[] = {{&w.PS, {&w.PSV}, true},
               {&w.AAW, {&w.AIS}, true},
               {&w.AIG, {&w.AIGV, &w.AIGM, &w.AIGLC}, true},
               {&w.IRF, {&w.IRFN}, true},
               {&w.PMO, {&w.OBPM}, false},
               {&w.PPB, {&w.FPB}, true},
               {&w.KFSW, {&w.KFSS, &w.KFSE}, true},
               {&w.TimS, {&w.TimSF}, true}};
  // Each box is set both ways. Its fields follow it, except under PMO, where checking disables
  // them.
  for (Case& c : cases) {
    for (int v : {vbChecked, vbUnchecked}) {
      c.box->setValue(v);
      for (Control* f : c.fields)
        EXPECT_EQ(f->Enabled(), (v == vbChecked) == c.enabledWhenChecked) << c.box->Caption();
    }
  }
}

// The flood rule's line says what its time window does: 0 counts lines at any speed, which
// "within 0 seconds" would say the other way round.
TEST_F(OptsTest, TheFloodWindowOfNoneReadsAtAnySpeed) {
  // Joins the rule's two labels around the bracketed field text, as the user reads the line.
  const auto line = [](OptsWindow& w) {
    return w.LBL[3].Caption() + " [" + w.AIGM.Text() + "] " + w.LBL[4].Caption();
  };
  // Auto-ignore is on, so the flood fields can be typed into.
  TheSettings().OptB = optB::kAutoIgnore;
  TheSettings().FloodSecs = 0;
  OptsWindow& w = Shown(*Opts());
  ASSERT_TRUE(Click(w.SHF[1]));
  EXPECT_EQ(line(w), "lines in a row [0] at any speed.");
  // The user types a window of ten seconds over the 0, and then takes it away again.
  ASSERT_TRUE(PressKeyIn(w.AIGM, Qt::Key_End));
  ASSERT_TRUE(PressKey(Qt::Key_Backspace));
  TypeKeys("10");
  EXPECT_EQ(line(w), "lines in a row within [10] seconds.");
  // Emptying the field reads like 0: at any speed.
  ASSERT_TRUE(PressKey(Qt::Key_Backspace));
  ASSERT_TRUE(PressKey(Qt::Key_Backspace));
  EXPECT_EQ(line(w), "lines in a row [] at any speed.");
  Click(w.Cncl);

  // Opened with a window of ten seconds, the line reads as the number says.
  TheSettings().FloodSecs = 10;
  EXPECT_EQ(line(Shown(*Opts())), "lines in a row within [10] seconds.");
}

TEST_F(OptsTest, BackgroundPictureAppliesAtOnceAndACancelledChooserKeepsIt) {
  Settings& set = TheSettings();
  set.SkinFile = "/pics/old.bmp";
  OptsWindow& w = *Opts();
  ASSERT_TRUE(ShowActivated(w));
  Click(w.SHF[2]);
  // Entering and leaving the field without a change reloads nothing.
  ASSERT_TRUE(FocusOn(w.BKP));
  ASSERT_TRUE(FocusOn(w.FNP));
  EXPECT_TRUE(Calls("command").empty()) << "unchanged: nothing reloads";
  ASSERT_TRUE(FocusOn(w.BKP));
  // A changed path is stored and applied as soon as the field is left, with no OK.
  w.BKP.setText("/pics/new.bmp");
  ASSERT_TRUE(FocusOn(w.FNP));
  EXPECT_EQ(set.SkinFile, "/pics/new.bmp");
  EXPECT_EQ(Calls("command"), std::vector<std::string>{"SKN"});

  // The chooser opens with the picture patterns; cancelling it must leave the typed path.
  Script().AnswerModal([](Form& f) {
    auto& picker = static_cast<DirFWindow&>(f);
    EXPECT_EQ(picker.MD.Caption(), "A");
    EXPECT_EQ(picker.Fle.Pattern(), "*.BMP;*.JPG;*.GIF;*.RLE");
    Click(picker.Cncl);
  });
  Click(w.FNP);
  EXPECT_EQ(set.SkinFile, "/pics/new.bmp");
  EXPECT_EQ(w.BKP.Text(), "/pics/new.bmp");
  Click(Shown(w).Cncl);
  EXPECT_EQ(set.SkinFile, "/pics/new.bmp") << "Cancel does not undo it";
}

TEST_F(OptsTest, ANewBackgroundPictureReachesTheOpenAboutBox) {
  const std::string picture = std::string(std::getenv("HOME")) + "/skin.bmp";
  // A real 8 by 8 picture, so the about box's background has a width to check.
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
  AboutBoxWindow& about = *AboutBox();
  about.Show();
  ASSERT_TRUE(about.Skin.BK().Empty());
  OptsWindow& w = *Opts();
  w.Show();
  Click(w.SHF[2]);
  // The user types the picture's name and leaves the field.
  w.BKP.SetFocus();
  // Focus moves through the event loop, so the test waits until the field really holds it before
  // leaving.
  ASSERT_TRUE(PumpUntil([&] { return w.BKP.Widget()->hasFocus(); }));
  w.BKP.setText(picture);
  w.FNP.SetFocus();
  // Waits for the leave to store the path; the open about box must then carry the new picture.
  ASSERT_TRUE(PumpUntil([&] { return TheSettings().SkinFile == picture; }));
  EXPECT_EQ(about.Skin.BK().Width(), 8);
}

TEST_F(OptsTest, TranscriptColourRefusesBlack) {
  TheSettings().ChatBackColor = 0xFFFFFF;
  TheSettings().OptC |= optC::kSystemBackColor;
  OptsWindow& w = *Opts();
  w.Show();
  Click(w.SHF[2]);  // the "Display" page holds the swatch
  EXPECT_EQ(w.FWW.Value(), vbUnchecked);
  // Black is refused with a message, and neither the swatch nor the box changes.
  Script().AnswerColor(0);
  Script().AnswerMsgBox(vbOK);
  Click(w.CCLR);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The back color cannot be black."});
  EXPECT_EQ(w.CCLR.BackColor(), 0xFFFFFF);
  EXPECT_EQ(w.FWW.Value(), vbUnchecked);
  // A cancelled colour chooser changes nothing.
  Script().AnswerColor(std::nullopt);
  Click(w.CCLR);
  Script().AnswerColor(0x123456);
  Click(w.CCLR);
  EXPECT_EQ(w.CCLR.BackColor(), 0x123456);
  // An accepted colour checks the box at once, but reaches the settings only through OK.
  EXPECT_EQ(w.FWW.Value(), vbChecked);
  EXPECT_EQ(TheSettings().ChatBackColor, 0xFFFFFF) << "only OK stores it";
  Click(Shown(w).GO);
  EXPECT_EQ(TheSettings().ChatBackColor, 0x123456);
  // Choosing a colour also drops the system-colour bit.
  EXPECT_FALSE(TheSettings().OptC & optC::kSystemBackColor);
}

TEST_F(OptsTest, WindowsOpenedFromTheDialogKeepTheirBitsThroughItsOk) {
  Settings& set = TheSettings();
  OptsWindow& w = *Opts();
  w.Show();
  // The sound settings change the two bits the dialog carries from its opening.
  Script().AnswerModal([](Form& f) {
    auto& sounds = static_cast<SoundSetWindow&>(f);
    sounds.PSS.setValue(vbUnchecked);
    sounds.PSB.setValue(vbChecked);
    Click(sounds.GO);
  });
  Click(Shown(w).SSP);
  // The proxy window changes a bit taken live at OK.
  Script().AnswerModal([](Form& f) {
    auto& proxy = static_cast<ProxyWindow&>(f);
    proxy.UseProxy.setValue(true);
    proxy.PHT.setText("proxy.example");
    Click(proxy.GO);
  });
  Click(Shown(w).Prox);
  Script().AnswerModal([](Form& f) { Click(static_cast<IgnoreWindow&>(f).Ok); });
  Click(Shown(w).Ignr);
  // Forgets the earlier windows' commands, so only the editor's and OK's remain.
  link_.calls.clear();
  // The editor opens on the program folder; both its files are there.
  const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "opts-editor";
  std::filesystem::create_directories(folder);
  // The editor needs both of its files in the program folder before it will open.
  for (const char* file : {"Emotions.dat", "Macros.dat"}) std::ofstream(folder / file) << "%START%\r\n";
  TheSession().AppDir = folder.string() + "/";
  Script().AnswerModal([](Form& editor) {
    EXPECT_EQ(editor.Caption(), "Quilm DAT editor");
    editor.Unload();
  });
  Click(Shown(w).EME);
  // The editor's closing sends "IME" to the main window.
  EXPECT_EQ(Calls("command"), std::vector<std::string>{"IME"});
  // A change of a carried bit by any other window is undone.
  set.OptB |= optB::kBlend;
  Click(Shown(w).GO);
  EXPECT_FALSE(set.OptA & optA::kPlaySentSounds);
  EXPECT_TRUE(set.OptB & optB::kBeepMissingSounds);
  EXPECT_TRUE(set.OptA & optA::kUseProxy);
  EXPECT_FALSE(set.OptB & optB::kBlend);
  // OK adds only "OPTA"; the editor's "IME" is the one sent before it.
  EXPECT_EQ(Calls("command"), (std::vector<std::string>{"IME", "OPTA"}));
}

}  // namespace
}  // namespace quilm::test
