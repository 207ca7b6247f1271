// Fuzzes the file-transfer link's framing and dispatch with the bytes a hostile peer may send,
// at both ends. The first byte picks the end, the offered size and how the bytes are cut; the
// rest is what the peer sends. Whatever arrives: the receiving end never writes past the offered
// size, sends only its own messages and never takes fewer bytes than offered for a whole file;
// the sending end never sends anything but its file's bytes in its own messages, never counts
// more bytes than its file has and never takes anything but OK after DONE for a success. Then
// the peer falls silent for as long as the ends wait.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/activities/rules/link_pair.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quilm;
  using namespace quilm::test;
  if (size < 1) return 0;
  const unsigned pick = data[0];
  const std::string_view peer(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool receiving = pick & 1;
  const std::size_t step = 1 + (pick >> 4) * 97;
  const std::int64_t offered = (pick >> 1 & 7) * 700;

  MemDisk disk;
  const std::string content(static_cast<std::size_t>(offered), 'f');
  disk.files["/f"] = receiving ? "" : content;
  LinkEnd end(disk);
  end.link.SetRole(receiving ? LinkRole::Receiver : LinkRole::Sender);
  end.link.path = "/f";
  end.link.SetSize(std::to_string(offered), 0);
  end.host.existingAnswers = {pick & 8 ? 1 : 0};
  if (receiving)
    end.link.Accepted();
  else
    end.link.Connected(0);
  for (std::size_t at = 0; at < peer.size(); at += step) {
    end.link.Arrived(peer.substr(at, step), 0);
    if (pick & 2) end.link.Settle(0);
  }
  end.link.Settle(0);
  const std::int64_t counted = end.link.progress.xBytes;
  for (int i = 0; i <= kStallTicks; ++i) end.link.Tick();
  end.link.PeerClosed();

  const bool completed = !end.host.messages.empty() &&
                         end.host.messages[0] == "File tranfer completed!\rDo you want to run/open the file?";
  if (receiving) {
    Check(static_cast<std::int64_t>(disk.files["/f"].size()) <= offered);
    Check(!completed || static_cast<std::int64_t>(disk.files["/f"].size()) == offered);
    for (const std::string& m : end.socket.sent)
      Check(m == kMsgData || m == kMsgOk || m == kMsgAbort || m.rfind(kMsgReady, 0) == 0);
  } else {
    for (const std::string& m : end.socket.sent) {
      if (m.rfind(kChunkHead, 0) == 0) {
        Check(m.size() > 4 && m.size() <= 4 + kChunkBytes && content.find(m.substr(4)) != std::string::npos);
        continue;
      }
      Check(m == kMsgStart || m == kMsgDone || m == kMsgAbort);
    }
    bool sentDone = false;
    for (const std::string& m : end.socket.sent) sentDone = sentDone || m == kMsgDone;
    for (const std::string& m : end.host.messages) Check(m != "File sent." || sentDone);
    Check(counted <= offered);
  }
  for (const std::string& m : end.host.messages)
    Check(m != "File tranfer completed!\rDo you want to run/open the file?" || receiving);
  return 0;
}
