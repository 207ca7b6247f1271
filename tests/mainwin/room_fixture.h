#pragma once
// A logged-in main window in the room "Lobby" of the loopback service, with helpers to type
// lines, bring other users in and read the user list and the transcript's formats.
#include <filesystem>
#include <fstream>

#include "platform/services/avatar_library.h"
#include "tests/mainwin/session_fixture.h"
#include "tests/support/keys.h"

namespace quilm::test {

class RoomTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = std::filesystem::path(std::getenv("HOME")) /
           ("room-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_ / "Avatars");
    TheSession().AppDir = dir_.string() + "/";
    id_ = LogIn();
  }

  // Types a line into the input line as the user does, over what it holds, and presses Enter:
  // the window is made the active one and the line given the focus first.
  void Type(const std::string& line) {
    ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_End));
    PressKey(Qt::Key_Home, Qt::ShiftModifier);
    TypeKeys(line);
    bool reached = true;
    ASSERT_TRUE(PressKeyIn(q_->IPt, Qt::Key_Return, &reached));
    EXPECT_FALSE(reached);  // Enter never reaches the box
  }

  static loopback::RoomFields Lobby() { return {"Lobby", "", "", "", ""}; }
  void Enter(const std::string& name) {
    service_->Inject(id_, loopback::EnterNotice(Lobby(), loopback::UserItem(name, "0")));
    ASSERT_TRUE(PumpUntil([&] { return Shows(name + " enters."); }));
  }
  // Lines from another user: talk (0x41), emotion (0x42) or emote (0x43), with their tag block.
  void Line(const std::string& speaker, const std::string& text, uint8_t service = SvcTalk,
            const std::string& tagBlock = "") {
    std::string data = text;
    if (!tagBlock.empty()) data += std::string("\xC0\x80", 2) + tagBlock;
    service_->Inject(id_, loopback::TalkLine(service, "Lobby", speaker, data));
  }
  // Something everybody's client shows, to know that the lines before it were handled.
  void Marker(const std::string& text) {
    service_->Inject(id_, loopback::Notice(0x25, text));
    ASSERT_TRUE(PumpUntil([&] { return Shows(text); }));
  }

  int Row(const std::string& name) const {
    for (int i = 0; i < q_->Users.ListCount(); ++i)
      if (q_->Users.List(i) == name) return i;
    return -1;
  }
  int Icon(const std::string& name) const { return q_->Users.ItemIcon(Row(name)); }
  int Status(int back) const { return TheSession().AvatarCount - back; }

  // The packets of one service the client sent, bodies only.
  std::vector<std::string> SentBodies(uint8_t service) const {
    std::vector<std::string> bodies;
    for (const auto& p : service_->Received(id_))
      if (p.service == service) bodies.push_back(p.body);
    return bodies;
  }

  // The colour (red + 256 green + 65536 blue) and boldness of the last shown `text`.
  std::optional<long> ColorOf(const std::string& text) {
    Select(text);
    return q_->TXT.SelColor();
  }
  std::optional<bool> BoldOf(const std::string& text) {
    Select(text);
    return q_->TXT.SelBold();
  }
  static long StyleColor(int n) {
    int r = 0, g = 0, b = 0, bold = 0, italic = 0, underline = 0;
    GetStyle(TheSettings().DispStyles[static_cast<size_t>(n)], r, g, b, bold, italic, underline);
    return r + 256L * g + 65536L * b;
  }

  void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A 24-bit picture of w x h pixels.
  static std::string Bitmap(int w, int h) {
    const int row = (w * 3 + 3) / 4 * 4;
    const int size = 54 + row * h;
    std::string b(static_cast<size_t>(size), '\0');
    auto put = [&b](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, static_cast<uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < b.size(); ++i) b[i] = '\x7F';
    return b;
  }

  std::filesystem::path dir_;
  ConnectionId id_ = 0;

 private:
  void Select(const std::string& text) {
    const std::string shown = Shown();
    const size_t at = shown.rfind(text);
    ASSERT_NE(at, std::string::npos) << text;
    q_->TXT.setSelStart(static_cast<long>(at));
    q_->TXT.setSelLength(static_cast<long>(text.size()));
  }
};

}  // namespace quilm::test
