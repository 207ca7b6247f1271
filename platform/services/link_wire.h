#pragma once
// Frames of the inter-program link: what travels between two programs of the same user over
// their local sockets. Pure bytes in and out, so the reader can be tested on any input.
//
// A frame: length (4 bytes, big-endian, counting what follows), kind (1 byte), request id
// (4 bytes), operation (1 byte), field count (2 bytes), then each field as a 4-byte length and
// its bytes. Numbers travel as fields of 4 bytes, big-endian, two's complement.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilm::link {

enum class Kind : std::uint8_t { kRequest = 0, kReply = 1, kNotice = 2 };

enum class Op : std::uint8_t {
  kList = 1,        // -> the program's windows, boxes and DDE endpoints
  kSetText = 2,     // handle, text -> the box's result
  kGetText = 3,     // handle -> found flag, text
  kDdeOpen = 4,     // endpoint name -> accepted flag
  kDdeExecute = 5,  // command -> accepted flag
  kDdeRequest = 6,  // item -> found flag, value
  kDdePoke = 7,     // item, value -> accepted flag
  kDdeAdvise = 8,   // item -> accepted flag (notify link)
  kDdeNotify = 9,   // notice: item
};

struct Frame {
  Kind kind = Kind::kRequest;
  std::uint32_t id = 0;
  Op op = Op::kList;
  std::vector<std::string> fields;
  bool valid = true;  // false: framed correctly, but its body could not be read

  // Field `i` as a number; nullopt when it is missing or not 4 bytes.
  std::optional<std::int32_t> Int(size_t i) const;
  // Field `i` as text; nullopt when missing.
  std::optional<std::string> Text(size_t i) const;
};

constexpr std::uint32_t kMaxFrame = 4 * 1024 * 1024;
constexpr size_t kMaxFields = 65535;

std::string IntField(std::int32_t value);
std::string Encode(const Frame& frame);

// Cuts frames out of a byte stream. A length beyond kMaxFrame (or below the fixed header)
// breaks the stream: nothing more is read from it.
class FrameReader {
 public:
  void Feed(std::string_view bytes);
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }

 private:
  std::string buffer_;
  size_t start_ = 0;
  bool broken_ = false;
};

// What one program publishes: its top-level windows with their child boxes, and the names
// ("application|topic") under which its DDE sources answer.
struct BoxInfo {
  int handle = 0;
  std::string className;
  std::string text;
};
struct WindowInfo {
  int handle = 0;
  std::string caption;
  std::string className;
  std::vector<BoxInfo> boxes;
};
struct ProgramInfo {
  std::vector<WindowInfo> windows;
  std::vector<std::string> endpoints;
};

std::vector<std::string> EncodeProgram(const ProgramInfo& info);
std::optional<ProgramInfo> DecodeProgram(const std::vector<std::string>& fields);

}  // namespace quilm::link
