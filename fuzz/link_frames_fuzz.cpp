// Fuzzes the reader of the inter-program link's frames with the bytes another program may send:
// however the bytes are cut, the same frames come out, every field reads without fault, and a
// frame that reads back whole encodes to what it was read from. The fields of every frame are
// also read as another program's list of windows, which encodes back to the same fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/link_wire.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::vector<quilm::link::Frame> ReadAll(std::string_view stream, size_t step, bool& broken) {
  quilm::link::FrameReader reader;
  std::vector<quilm::link::Frame> frames;
  for (size_t at = 0; at < stream.size(); at += step) {
    reader.Feed(stream.substr(at, step));
    while (auto frame = reader.Next()) frames.push_back(std::move(*frame));
  }
  broken = reader.Broken();
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = data[0] % 32 + 1;  // the first byte chooses the size of the reads
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
  bool brokenWhole = false, brokenPieces = false;
  const auto whole = ReadAll(stream, stream.size() + 1, brokenWhole);
  const auto pieces = ReadAll(stream, step, brokenPieces);
  Check(whole.size() == pieces.size());
  Check(brokenWhole == brokenPieces);
  for (size_t i = 0; i < whole.size(); ++i) {
    const auto& f = whole[i];
    Check(f.fields == pieces[i].fields && f.id == pieces[i].id && f.valid == pieces[i].valid);
    for (size_t k = 0; k <= f.fields.size(); ++k) {
      (void)f.Int(k);
      (void)f.Text(k);
    }
    if (!f.valid) continue;
    if (const auto program = quilm::link::DecodeProgram(f.fields)) {
      Check(program->windows.size() <= f.fields.size() && program->endpoints.size() <= f.fields.size());
      Check(quilm::link::EncodeProgram(*program) == f.fields);
    }
    bool broken = false;
    const auto again = ReadAll(quilm::link::Encode(f), 7, broken);
    Check(!broken && again.size() == 1 && again[0].fields == f.fields && again[0].op == f.op &&
          again[0].kind == f.kind && again[0].id == f.id);
  }
  return 0;
}
