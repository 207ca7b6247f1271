// What entering a room and the room's notices do to the main window, against the loopback chat
// service: the entry sound, the facts an "already in" reply brings, the away mark of one row and
// names with bytes of 128 and more.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/services/sound_device.h"
#include "tests/mainwin/session_fixture.h"

namespace quilm::test {
namespace {

// A short wave file the sound device accepts.
std::string WriteWave(const QTemporaryDir& dir) {
  const std::string path = dir.filePath("entered.wav").toStdString();
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  const auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  const QByteArray samples(800, '\x80');
  file.write("RIFF" + u32(36 + samples.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
             u32(8000) + u16(1) + u16(8) + "data" + u32(samples.size()) + samples);
  return path;
}

TEST_F(SessionTest, EnteringARoomPlaysTheEnteredRoomSound) {
  QTemporaryDir dir;
  const std::string wave = WriteWave(dir);
  TheSettings().SoundEvents[2] = "\x80" + wave;
  SoundDevice::Instance().Stop();
  LogIn();
  EXPECT_EQ(SoundDevice::Instance().CurrentFile(), wave);
  SoundDevice::Instance().Stop();
}

TEST_F(SessionTest, AnAlreadyInReplyBringsTheVoiceAndEventFacts) {
  service_->AddRoom(loopback::Room{"Den", "Voices", ".rmspace=R7&.vc=1&.vcauth=V9", "", "", 0, false});
  const ConnectionId id = LogIn();
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("Welcome to Den!"); }));
  const std::string marker = q_->CLC[3].Tag();
  EXPECT_NE(marker, "0");
  // Forget what the join set; the "already in" reply must bring it back.
  TheSession().VoiceAuth.clear();
  q_->CLC[3].setTag("0");
  q_->ProcInput("/join Den");
  ASSERT_TRUE(PumpUntil([&] { return Shows("You are already in Den"); }));
  ASSERT_TRUE(PumpUntil([&] { return TheSession().VoiceAuth == "R7\x01V9"; }));
  EXPECT_EQ(q_->CLC[3].Tag(), marker);
  EXPECT_EQ(service_->RoomOf(id), "Den");
}

TEST_F(SessionTest, AnAwayNoticeMarksTheFirstMatchingRowOnly) {
  const ConnectionId id = LogIn();
  q_->Users.AddItem("Bob");
  q_->Users.AddItem("BOB");
  const int first = q_->Users.ListCount() - 2;
  ASSERT_TRUE(service_->Inject(id, loopback::AwayNotice("bob", "Lobby", "2", "out")));
  ASSERT_TRUE(PumpUntil([&] { return Shows("bob is away."); }));
  EXPECT_TRUE(q_->Users.ItemFontItalic(first));
  EXPECT_FALSE(q_->Users.ItemFontItalic(first + 1));
}

TEST_F(SessionTest, ANameWithHighBytesHasOneRowForItsTalkAndItsEntry) {
  const ConnectionId id = LogIn();
  const std::string wire = "J\xC3\xB6rg";  // "Jörg" as the service writes it
  ASSERT_TRUE(service_->Inject(
      id, loopback::EnterNotice({"Lobby", "", ".rmspace=0&.vc=0", "", ""}, loopback::UserItem(wire, "0"))));
  ASSERT_TRUE(service_->Inject(id, loopback::TalkLine(SvcTalk, "Lobby", wire, "hallo")));
  ASSERT_TRUE(PumpUntil([&] { return Shows("says, \"hallo\""); }));
  int rows = 0;
  for (int i = 0; i < q_->Users.ListCount(); ++i) rows += EqualsCI(q_->Users.List(i), "J\xF6rg") ? 1 : 0;
  EXPECT_EQ(rows, 1);
}

}  // namespace
}  // namespace quilm::test
