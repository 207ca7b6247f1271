#pragma once
// Framing of the chat protocol as the service side sees it: the 16-byte packet header, the
// separators, the wire text encoding and a strict reader of what a client sends. Written apart
// from the client's own reader on purpose, so that a test peer does not share its faults.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::loopback {

// Service codes the client sends.
inline constexpr uint8_t kSvcLogin = 0x01;
inline constexpr uint8_t kSvcJoin = 0x11;
inline constexpr uint8_t kSvcAway = 0x21;
inline constexpr uint8_t kSvcTalk = 0x41;
inline constexpr uint8_t kSvcEmotion = 0x42;
inline constexpr uint8_t kSvcEmote = 0x43;
inline constexpr uint8_t kSvcPM = 0x45;
inline constexpr uint8_t kSvcPing = 0x62;
inline constexpr uint8_t kSvcCommand = 0x71;
inline constexpr uint8_t kSvcGraffiti = 0x80;
// Service codes only the service sends.
inline constexpr uint8_t kSvcNotice02 = 0x02;
inline constexpr uint8_t kSvcLeave = 0x12;
inline constexpr uint8_t kSvcInvite = 0x17;
inline constexpr uint8_t kSvcNotice25 = 0x25;
inline constexpr uint8_t kSvcGameMsg = 0x47;
inline constexpr uint8_t kSvcNotice64 = 0x64;
inline constexpr uint8_t kSvcBuddyStatus = 0x68;
inline constexpr uint8_t kSvcMailCount = 0x69;
inline constexpr uint8_t kSvcNotice7A = 0x7A;
inline constexpr uint8_t kSvcEventQA = 0x7C;

// Status values of the header.
inline constexpr uint16_t kStatusOK = 0x0000;
inline constexpr uint16_t kStatusFail = 0x0001;  // room offer, or a failure text in a field
inline constexpr uint16_t kStatusAlreadyIn = 0x0010;
inline constexpr uint16_t kStatusRoomFull = 0xFFDE;
inline constexpr uint16_t kStatusRoomPrivate = 0xFFDF;
inline constexpr uint16_t kStatusCannotJoin = 0xFFE0;
inline constexpr uint16_t kStatusBadUser = 0xFFF1;
inline constexpr uint16_t kStatusRoomNameTooLong = 0xFFF3;
inline constexpr uint16_t kStatusYouAreNotInRoom = 0xFFF4;
inline constexpr uint16_t kStatusNotOnline = 0xFFF5;
inline constexpr uint16_t kStatusNotInRoom = 0xFFF9;
inline constexpr uint16_t kStatusNoSuchRoom = 0xFFFA;
inline constexpr uint16_t kStatusBadRoom = 0xFFFB;
inline constexpr uint16_t kStatusRefused = 0xFFFC;
inline constexpr uint16_t kStatusBadFormat = 0xFFFE;

// Separators: between the fields of every body the service sends; between the fields of the
// client's log-in, talk, emotion, emote and private-message bodies (and list items); between
// a user name and its attribute character.
inline constexpr std::string_view kWireSep{"\xC0\x80", 2};
inline constexpr std::string_view kListSep{"\x01", 1};
inline constexpr std::string_view kAttrSep{"\x02", 1};

inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kMaxBody = 65535;

// One packet as received or built: the header's service code and status and the body.
struct Packet {
  uint8_t service = 0;
  uint16_t status = 0;
  std::string body;
};

// The complete "YCHT" packet for a body; empty when the body does not fit the two length bytes.
std::string MakePacket(uint8_t service, std::string_view body, uint16_t status = kStatusOK);

// The event-room hello a client sends on the event port ("YAUD" header, body "2", the event id).
std::string MakeEventHello(std::string_view eventId);

// Wire text encoding: bytes of 128 and more become two bytes; the reverse turns two- and
// three-byte sequences back into bytes, code points of 256 and more into "?".
std::string WireEncode(std::string_view text);
std::string WireDecode(std::string_view wire);

// Fields of a body split at every `sep`; an empty body gives one empty field.
std::vector<std::string> Fields(std::string_view body, std::string_view sep = kWireSep);
// Fields joined with `sep`.
std::string JoinFields(const std::vector<std::string>& fields, std::string_view sep = kWireSep);

// Reads what one client sends, strictly: every packet must start with the marker "YCHT" 00 00
// and its declared length must end where the next packet starts. Anything else is an error
// after which the connection is to be closed; the reader stays in error from then on.
class PacketReader {
 public:
  enum class Result { kPacket, kNeedMore, kError };

  void Feed(std::string_view bytes);
  // Takes the next complete packet out of the buffer.
  Result Next(Packet& packet);
  // Bytes of an incomplete packet still waiting for the rest.
  size_t Pending() const { return buffer_.size() - start_; }
  const std::string& Error() const { return error_; }
  // Bytes moved or searched so far: what reading costs, which grows with the bytes fed, not
  // with their square.
  size_t Work() const { return work_; }

 private:
  Result Fail(std::string why);

  std::string buffer_;
  size_t start_ = 0;    // where the next packet begins; the bytes before it are read
  size_t checked_ = 0;  // body bytes of that packet already searched for a marker
  size_t work_ = 0;
  std::string error_;
};

// The event id of an event-room hello, or nothing when `bytes` (complete) is not one.
// `consumed` receives the length of the hello; `needMore` tells an incomplete one apart.
std::optional<std::string> ParseEventHello(std::string_view bytes, size_t& consumed, bool& needMore);

// A byte string made readable for a log line: separators shown as " | ", "^A", "^B",
// other control bytes as <xx>, cut after `limit` bytes.
std::string Printable(std::string_view bytes, size_t limit = 160);

}  // namespace quilm::loopback
